#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

/// The level being played. Placeholder until the level itself is written.
class KXGameLayer : public engine::Layer {
public:
    /// A scene holding a new level for the session's current stage and level.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<KXGameLayer> create();

protected:
    KXGameLayer() = default;
};
