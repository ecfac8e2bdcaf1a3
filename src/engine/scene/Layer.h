#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A screen-sized container: bottom-left corner at its position, design-canvas size, and its
/// opacity and colour reach its children (fading a layer fades what is on it).
class Layer : public Node {
public:
    static RefPtr<Layer> create();

protected:
    Layer();
};

}  // namespace engine
