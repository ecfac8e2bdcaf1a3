/*
 * Opens and closes the pause popup and carries out the choice made in it. The HUD's pause button
 * and the back button both end in showPausePopup(), and the popup reports back through
 * pauseMenuCallback().
 */
#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "data/KXDBController.h"
#include "engine/runtime/NotificationCenter.h"
#include "game/KXGameLayer.h"
#include "game/KXPausePopup.h"
#include "game/PlayLevel.h"
#include "game/PracticeLevel.h"

// Does nothing once the level is over or while a popup is already open. A replay needs at least
// one life, except in practice, which takes none.
void KXGameLayer::showPausePopup() {
    if (pause_.isOpen() || over_) return;
    KXSoundController::getSharedInstance()->playTapSound();
    const bool canReplay = practice_ || KXDBController::sharedInstence()->getUserLives() >= 1;
    pause_.open({this, powerups_, hud_, &layout_, &coach_}, canReplay,
                [this](int choice) { pauseMenuCallback(choice); }, kPausePopupTag);
}

void KXGameLayer::pauseMenuCallback(int choice) {
    auto* sound = KXSoundController::getSharedInstance();
    switch (choice) {
        case KXPausePopup::kResume:
            if (!pause_.isOpen()) return;
            sound->playBackSound();
            pause_.close();
            break;
        case KXPausePopup::kReplay: {
            // Lives are read again here, since the check in showPausePopup() dates from when the
            // popup opened.
            if (!practice_ && KXDBController::sharedInstence()->getUserLives() < 1) return;
            sound->playTapSound();
            // This level leaves the scene (its clocks, listeners and effects with it) before
            // the next one is built; that one takes a paragraph of its own.
            engine::RefPtr<KXGameLayer> keep(this);
            engine::NotificationCenter::getInstance()->removeAllObservers(this);
            sound->stopAllEffects();
            // From here gameOver(), showPausePopup() and backButtonPressed() return at once, so
            // the departing level stores no results.
            over_ = true;
            // keep still holds the layer after this, so practice_ can be read below.
            removeFromParentAndCleanup(true);
            if (practice_)
                playPracticeLevel();
            else
                playCurrentLevel();
            break;
        }
        case KXPausePopup::kHome:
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
    if (pause_.isOpen())
        pause_.close();
    else
        showPausePopup();
}
