#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace engine::testsupport {

/// A running scene holding one sprite at (100, 200), scale 2, opacity 200: something for
/// actions to change.
struct ActionFixture {
    engine::testing::Harness h;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> node = Sprite::create();
    ActionFixture() {
        node->setPosition(100, 200);
        node->setScale(2);
        node->setOpacity(200);
        scene->addChild(node);
        h.runScene(scene);
    }
};

}  // namespace engine::testsupport
