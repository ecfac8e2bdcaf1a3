#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The root of what is shown; the Director runs one at a time. Covers the design canvas
/// with its bottom-left corner at the origin.
class Scene : public Node {
public:
    static RefPtr<Scene> create();

protected:
    Scene();
};

}  // namespace engine
