#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "game/KXGameLayer.h"
#include "game/KXGameLayerShared.h"
#include "game/KXParagraph.h"
#include "game/PlayLevel.h"

namespace {

constexpr const char* kCaptionFont = "QuillFont_2.TTF";
constexpr float kCaptionSize = 35;
const engine::Color3B kCaptionColor{60, 42, 33};
constexpr int kPopupZ = 99999;
constexpr std::uint8_t kGreyedOpacity = 128;

}  // namespace

void KXGameLayer::showPausePopup() {
    if (pausePopup_ || over_) return;
    KXSoundController::getSharedInstance()->playTapSound();
    // The level's own clock and shaking stop; its children (HUD, presentations, jail) run on.
    pause();
    textField_->detachWithIME();
    menu_->setEnabled(false);
    hudEnabledBeforePause_ = hud_->isHudEnabled();
    hud_->dissabelHudLayer();

    auto popup = engine::ColorLayer::create({0, 0, 0, 128});
    pausePopup_ = popup.get();
    addChild(pausePopup_, kPopupZ, kPausePopupTag);

    const float W = winSize_.width, H = winSize_.height;
    auto panel = engine::Sprite::createWithSpriteFrameName("pause_popup_background.png");
    panel->setPosition(W / 2, H / 2);
    pausePopup_->addChild(panel.get());
    const float B = panel->getContentSize().height * panel->getScaleY();
    const float b = panel->getPositionY() - B / 2;

    const bool canReplay = KXDBController::sharedInstence()->getUserLives() >= 1;
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    addPauseButton(pausePopup_, menu.get(), kPauseResume, "pause_resume_button.png", "Resume",
                   b + 0.75f * B, b + 0.67f * B, true);
    addPauseButton(pausePopup_, menu.get(), kPauseReplay, "pause_replay_button.png", "Replay",
                   b + 0.5f * B, b + 0.41f * B, canReplay);
    addPauseButton(pausePopup_, menu.get(), kPauseHome, "pause_home_button.png", "Home",
                   b + 0.25f * B, b + 0.17f * B, true);
    pausePopup_->addChild(menu.get());
}

void KXGameLayer::addPauseButton(engine::Node* popup, engine::Menu* menu, int choice,
                                 const char* frame, const char* caption, float captionY,
                                 float buttonY, bool enabled) {
    const float x = winSize_.width / 2;
    auto label = engine::Label::create(caption, kCaptionFont, kCaptionSize);
    label->setColor(kCaptionColor);
    label->setPosition(x, captionY);
    popup->addChild(label.get(), 1);

    auto item = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(frame).get(),
        engine::Sprite::createWithSpriteFrameName(frame).get(),
        [this, choice](engine::MenuItem*) { pauseMenuCallback(choice); });
    item->setPosition(x, buttonY);
    item->setTag(choice);
    if (!enabled) {
        item->setEnabled(false);
        item->setCascadeOpacityEnabled(true);
        item->setOpacity(kGreyedOpacity);
        label->setOpacity(kGreyedOpacity);
    }
    menu->addChild(item.get());
}

void KXGameLayer::closePausePopup() {
    // Resuming goes back to where the pause was taken: a HUD still off before "GO!" stays off.
    if (hudEnabledBeforePause_) hud_->enableHudLayer();
    menu_->setEnabled(true);
    pausePopup_->removeFromParentAndCleanup(true);
    pausePopup_ = nullptr;
    resume();
}

void KXGameLayer::pauseMenuCallback(int choice) {
    auto* sound = KXSoundController::getSharedInstance();
    switch (choice) {
        case kPauseResume:
            if (!pausePopup_) return;
            sound->playBackSound();
            closePausePopup();
            break;
        case kPauseReplay: {
            if (KXDBController::sharedInstence()->getUserLives() < 1) return;
            sound->playTapSound();
            // The next level takes the shared paragraph; this one must be gone from the scene
            // (and let go of the paragraph) before that level is built.
            engine::RefPtr<KXGameLayer> keep(this);
            engine::NotificationCenter::getInstance()->removeAllObservers(this);
            // This level's effects go before the next level starts its own.
            KXSoundController::getSharedInstance()->stopAllEffects();
            over_ = true;
            removeFromParentAndCleanup(true);
            if (level_detail::paragraphOwner() == this) {
                KXParagraph::releaseParagraph();
                level_detail::paragraphOwner() = nullptr;
            }
            playCurrentLevel();
            break;
        }
        case kPauseHome:
            sound->playBackSound();
            quill::Navigation::open(quill::screen::kStageSelection);
            break;
        default:
            break;
    }
}

void KXGameLayer::backButtonPressed() {
    if (countdownRunning_ || over_) return;
    KXSoundController::getSharedInstance()->playBackSound();
    if (pausePopup_)
        closePausePopup();
    else
        showPausePopup();
}
