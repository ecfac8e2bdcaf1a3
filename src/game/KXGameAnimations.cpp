#include "game/KXGameAnimations.h"

#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/service/SettingsStore.h"

namespace {

constexpr float kSlideSeconds = 0.5f;
constexpr float kHoldSeconds = 2.0f;
constexpr float kLifeSeconds = 3.0f;

// "CHARACTER" stores 1 for the male and 2 for the female character (the character selection
// screen writes it), so 1 shows the male side view and 2 the female one. Any other value is
// not a choice the player can make; it shows the default character, the male one.
const char* characterFrame() {
    const int character = engine::SettingsStore::getInstance()->getIntegerForKey("CHARACTER", 1);
    return character == 2 ? "side_female_character.png" : "side_male_character.png";
}

}  // namespace

engine::RefPtr<KXGameAnimations> KXGameAnimations::create() {
    engine::RefPtr<KXGameAnimations> layer(new KXGameAnimations);
    if (!layer->init()) return nullptr;
    return layer;
}

KXGameAnimations::~KXGameAnimations() = default;

bool KXGameAnimations::init() {
    if (!engine::Layer::init()) return false;
    winSize_ = engine::Director::getInstance()->getWinSize();
    return true;
}

void KXGameAnimations::presentCharacterWithText(const char* text) {
    const float W = winSize_.width, H = winSize_.height;
    auto character = engine::Sprite::createWithSpriteFrameName(characterFrame());
    auto bubble = engine::Sprite::createWithSpriteFrameName("popup_bubble.png");
    auto label = engine::Label::create(text ? text : "", "QuillFont_2.TTF", 28);
    label->setColor(engine::Color3B::BLACK);

    const engine::Size c = character->getContentSize();
    const engine::Size b = bubble->getContentSize();
    // Everything starts just beyond the right edge; the layer itself slides in.
    character->setPosition(W + b.width, H / 2);
    bubble->setPosition(W + b.width / 2, H / 2 + c.height / 2 + b.height / 2 - 10);
    label->setPosition(bubble->getPosition());
    addChild(character.get());
    addChild(bubble.get());
    addChild(label.get());

    auto slideIn = engine::MoveBy::create(kSlideSeconds, {-c.width / 2 - b.width, 0});
    runAction(engine::Sequence::create(slideIn, engine::DelayTime::create(kHoldSeconds),
                                       slideIn->reverse()));
    scheduleOnce([this](float) { destroyAnimationLayer(); }, "destroyAnimationLayer", kLifeSeconds);
}

void KXGameAnimations::destroyAnimationLayer() {
    removeFromParentAndCleanup(true);
}
