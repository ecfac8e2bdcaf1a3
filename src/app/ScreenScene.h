#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace quill {

/// What every screen's scene factory returns: a new scene holding a new `Screen` from its
/// `create()`. A screen that fails to build still yields a scene, only an empty one, since
/// every caller hands the result straight to replaceScene.
///
///     engine::RefPtr<engine::Scene> KXZMapLayer::createScene() { return sceneOf<KXZMapLayer>(); }
template <typename Screen>
engine::RefPtr<engine::Scene> sceneOf() {
    auto scene = engine::Scene::create();
    if (auto screen = Screen::create()) scene->addChild(screen.get());
    return scene;
}

}  // namespace quill
