#include "host/SandboxSpinner.h"

#include <cmath>
#include <cstdint>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"

namespace quill {

namespace {

constexpr int kBars = 12;
constexpr engine::Size kBarSize{10, 28};
constexpr float kInnerRadius = 30;
constexpr const char* kTurnKey = "sandbox.spinner.turn";

}  // namespace

engine::RefPtr<SandboxSpinner> SandboxSpinner::create() {
    return engine::createAndInit<SandboxSpinner>();
}

SandboxSpinner::SandboxSpinner() : engine::ColorLayer({0, 0, 0, 110}, 768, 1024) {}

bool SandboxSpinner::init() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    setContentSize(size);
    setPosition(director->getVisibleOrigin());
    setName(kName);
    const engine::Vec2 centre{size.width / 2, size.height / 2};

    // A dark card behind the wheel keeps it readable over a bright screen.
    auto edge = engine::ColorLayer::create({120, 118, 128, 200}, 216, 236);
    edge->setPosition(centre.x - 108, centre.y - 138);
    addChild(edge.get(), 1);
    auto card = engine::ColorLayer::create({24, 24, 30, 235}, 208, 228);
    card->setPosition(centre.x - 104, centre.y - 134);
    addChild(card.get(), 1);

    auto wheel = engine::Node::create();
    wheel->setPosition(centre.x, centre.y + 10);
    // Bar i trails the leading bar by i steps and fades faster near it, so a turn reads as a
    // bright head going round with its tail.
    for (int i = 0; i < kBars; ++i) {
        auto arm = engine::Node::create();
        arm->setRotation(-static_cast<float>(i) * 360.0f / kBars);
        const float left = static_cast<float>(kBars - i) / kBars;
        const auto alpha = static_cast<std::uint8_t>(40 + 215 * left * left);
        auto bar =
            engine::ColorLayer::create({236, 232, 222, alpha}, kBarSize.width, kBarSize.height);
        bar->setPosition(-kBarSize.width / 2, kInnerRadius);
        arm->addChild(bar.get());
        wheel->addChild(arm.get());
    }
    wheel_ = wheel.get();
    addChild(wheel.get(), 2);

    auto caption = engine::Label::create(kCaption, "", 26);
    caption->setColor({236, 232, 222});
    caption->setPosition(centre.x, centre.y - 100);
    addChild(caption.get(), 2);

    // A busy host takes the touches, and the focus keys reach nothing under it; the back key
    // still reaches the game.
    setKeyScope(engine::KeyScope::kModal);
    auto modal = engine::EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(modal, this);
    return true;
}

void SandboxSpinner::onEnter() {
    engine::ColorLayer::onEnter();
    // The scene it left stopped the wheel's timer along with its own.
    engine::Node* wheel = wheel_;
    wheel->schedule(
        [wheel](float) {
            wheel->setRotation(std::fmod(wheel->getRotation() + kStepDegrees, 360.0f));
        },
        kTurnKey, 1.0f / kStepsPerSecond);
}

}  // namespace quill
