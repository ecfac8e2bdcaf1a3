#include "app/FirstScene.h"

#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"

namespace quill {

namespace {

constexpr const char* kTitleFont = "QuillFont_1.TTF";
constexpr const char* kTextFont = "QuillFont_2.TTF";

}  // namespace

// Stand-in until the splash screen lands: this function then returns the splash's scene.
engine::RefPtr<engine::Scene> makeFirstScene() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float w = visible.width;

    auto scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create({40, 28, 22, 255}).get());

    auto title = engine::Label::create("Quillmoor", kTitleFont, 96);
    title->setColor({207, 151, 74});
    title->setPosition(w / 2, origin.y + visible.height * 0.6f);
    scene->addChild(title.get(), 1);

    auto next =
        engine::Label::create("Coming in the next build: the loading screen, then the main menu.",
                              kTextFont, 28, {w * 0.8f, 0});
    next->setColor({237, 231, 197});
    next->setPosition(w / 2, origin.y + visible.height * 0.45f);
    scene->addChild(next.get(), 1);
    return scene;
}

}  // namespace quill
