#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

/// The results of the level just played. Placeholder until the screen is written.
class KXZLevelEnd : public engine::Layer {
public:
    /// A scene holding a new level end screen; the level replaces the running scene with it.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXZLevelEnd> create();

protected:
    KXZLevelEnd() = default;
};
