#pragma once

#include <string>

#include "app/MemoryReport.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace quill {

/// What every screen's scene factory returns: a new scene holding a new `Screen` from its
/// `create()`; in verbose mode the memory it takes is logged once it runs (MemoryReport.h). A
/// screen that fails to build still yields a scene, only an empty one, since every caller hands the
/// result straight to replaceScene.
///
///     engine::RefPtr<engine::Scene> KXZMapLayer::createScene() { return sceneOf<KXZMapLayer>(); }
template <typename Screen>
engine::RefPtr<engine::Scene> sceneOf() {
    auto scene = engine::Scene::create();
    if (auto screen = Screen::create()) scene->addChild(screen.get());
    reportMemorySoon();
    return scene;
}

/// The same, named `name` (the screen's navigation name, which tests and replays read).
template <typename Screen>
engine::RefPtr<engine::Scene> sceneOf(const std::string& name) {
    auto scene = sceneOf<Screen>();
    scene->setName(name);
    return scene;
}

/// A full-screen picture is scaled on the vertical axis only, so that its height is the
/// screen's; one that did not load (no height) is left as it is.
inline void fitToScreenHeight(engine::Node& picture, float screenHeight) {
    const float height = picture.getContentSize().height;
    if (height > 0) picture.setScaleY(screenHeight / height);
}

/// A screen's background: the picture `file` centred on the visible area at `origin` of
/// `size`, fitted to its height and added to `screen` at `z`. Non-owning; the screen holds it.
///
///     background_ = addScreenBackground(*this, "mainMenuBackground.png", origin_, winSize_);
inline engine::Sprite* addScreenBackground(engine::Node& screen, const std::string& file,
                                           engine::Vec2 origin, engine::Size size, int z = 0) {
    auto background = engine::Sprite::create(file);
    background->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    fitToScreenHeight(*background, size.height);
    screen.addChild(background.get(), z);
    return background.get();
}

}  // namespace quill
