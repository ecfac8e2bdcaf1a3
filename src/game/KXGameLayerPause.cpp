#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "data/KXDBController.h"
#include "engine/runtime/NotificationCenter.h"
#include "game/KXGameLayer.h"
#include "game/KXPausePopup.h"
#include "game/PlayLevel.h"
#include "game/PracticeLevel.h"

namespace {

constexpr int kPopupZ = 99999;

}  // namespace

void KXGameLayer::showPausePopup() {
    if (pausePopup_ || over_) return;
    KXSoundController::getSharedInstance()->playTapSound();
    // The level's own clock, shaking and powerup timers stop; its other children (HUD,
    // presentations, jail) run on.
    pause();
    powerups_->pause();
    textField_->detachWithIME();
    menu_->setEnabled(false);
    hudEnabledBeforePause_ = hud_->isHudEnabled();
    hud_->dissabelHudLayer();
    // The budget is frozen; with the coach on, so is the paragraph: nothing to read ahead.
    if (fairPause_) {
        paragraphBoard_->setVisible(false);
        paragraphPanel_->setVisible(false);
    }

    const bool canReplay = practice_ || KXDBController::sharedInstence()->getUserLives() >= 1;
    auto popup = KXPausePopup::create(winSize_, canReplay,
                                      [this](int choice) { pauseMenuCallback(choice); });
    pausePopup_ = popup.get();
    addChild(pausePopup_, kPopupZ, kPausePopupTag);
}

void KXGameLayer::closePausePopup() {
    // Resuming goes back to where the pause was taken: a HUD still off before "GO!" stays off.
    if (hudEnabledBeforePause_) hud_->enableHudLayer();
    menu_->setEnabled(true);
    if (fairPause_) {
        paragraphBoard_->setVisible(true);
        paragraphPanel_->setVisible(true);
    }
    pausePopup_->removeFromParentAndCleanup(true);
    pausePopup_ = nullptr;
    resume();
    powerups_->resume();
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
            if (!practice_ && KXDBController::sharedInstence()->getUserLives() < 1) return;
            sound->playTapSound();
            // This level leaves the scene (its clocks, listeners and effects with it) before
            // the next one is built; that one takes a paragraph of its own.
            engine::RefPtr<KXGameLayer> keep(this);
            engine::NotificationCenter::getInstance()->removeAllObservers(this);
            KXSoundController::getSharedInstance()->stopAllEffects();
            over_ = true;
            removeFromParentAndCleanup(true);
            if (practice_)
                playPracticeLevel();
            else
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
