/*
 * Builds a dimmed board with three captioned buttons and turns the first accepted tap into a
 * choice number for the caller's callback. create hands its arguments to the constructor, which
 * only stores them, and init then lays out the board and calls addButton for each choice. The
 * buttons share the chosen_ flag, so one tap settles the whole popup. The popup does not close
 * itself; that is left to whoever receives the choice.
 */
#include "game/KXPausePopup.h"

#include <cstdint>

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kCaptionFont = "QuillFont_2.TTF";
constexpr float kCaptionSize = 35;
const engine::Color3B kCaptionColor{60, 42, 33};
constexpr std::uint8_t kGreyedOpacity = 128;

}  // namespace

engine::RefPtr<KXPausePopup> KXPausePopup::create(engine::Size winSize, bool canReplay,
                                                  std::function<void(int)> onChoice) {
    return engine::createAndInit<KXPausePopup>(winSize, canReplay, std::move(onChoice));
}

KXPausePopup::KXPausePopup(engine::Size winSize, bool canReplay, std::function<void(int)> onChoice)
    : engine::ColorLayer({0, 0, 0, 128}, winSize.width, winSize.height),
      winSize_(winSize),
      canReplay_(canReplay),
      onChoice_(std::move(onChoice)) {}

bool KXPausePopup::init() {
    if (!engine::ColorLayer::init()) return false;
    setKeyScope(engine::KeyScope::kModal);
    const float W = winSize_.width, H = winSize_.height;
    auto panel = engine::Sprite::createWithSpriteFrameName("pause_popup_background.png");
    panel->setPosition(W / 2, H / 2);
    addChild(panel.get());
    // B is the board's drawn height and b its bottom edge, taking the sprite as anchored at its
    // centre. With H = 640 and B = 400, b is 320 - 200 = 120, so the Resume caption sits at 120 +
    // 300 = 420 and its button at 388.
    const float B = panel->getContentSize().height * panel->getScaleY();
    const float b = panel->getPositionY() - B / 2;

    auto menu = engine::Menu::create();
    // Captions are children of the popup, buttons of the menu; with the menu at the origin both
    // can use the same coordinates.
    menu->setPosition(0, 0);
    addButton(menu.get(), kResume, "pause_resume_button.png", "Resume", b + 0.75f * B,
              b + 0.67f * B, true);
    addButton(menu.get(), kReplay, "pause_replay_button.png", "Replay", b + 0.5f * B, b + 0.41f * B,
              canReplay_);
    addButton(menu.get(), kHome, "pause_home_button.png", "Home", b + 0.25f * B, b + 0.17f * B,
              true);
    addChild(menu.get());
    return true;
}

void KXPausePopup::addButton(engine::Menu* menu, int choice, const char* frame, const char* caption,
                             float captionY, float buttonY, bool enabled) {
    const float x = winSize_.width / 2;
    auto label = engine::Label::create(caption, kCaptionFont, kCaptionSize);
    label->setColor(kCaptionColor);
    label->setPosition(x, captionY);
    addChild(label.get(), 1);

    auto item = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(frame).get(),
        engine::Sprite::createWithSpriteFrameName(frame).get(), [this, choice](engine::MenuItem*) {
            // Every choice ends the pause, so a quick second tap that arrives before the next
            // scene swaps in must not build a second one.
            if (chosen_) return;
            // Set before the callback runs, so a tap that arrives while it is still working is
            // already refused.
            chosen_ = true;
            if (onChoice_) onChoice_(choice);
        });
    item->setPosition(x, buttonY);
    item->setTag(choice);
    if (!enabled) {
        item->setEnabled(false);
        // Passes the item's opacity on to its pictures. The caption is not the item's child, so it
        // is dimmed separately.
        item->setCascadeOpacityEnabled(true);
        item->setOpacity(kGreyedOpacity);
        label->setOpacity(kGreyedOpacity);
    }
    menu->addChild(item.get());
}
