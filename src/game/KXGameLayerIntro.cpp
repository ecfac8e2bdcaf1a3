/*
 * Runs what surrounds the typing itself: the powerup introduction, which the HUD steps through
 * before the countdown starts, the jail effect, and the stage's particles.
 */
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "game/KXGameLayer.h"
#include "game/LevelEffects.h"
#include "game/StageAtmosphere.h"

namespace {

constexpr int kJailZ = 9999999;

}  // namespace

void KXGameLayer::activateJail(float duration) {
    if (jailShown_) return;
    jailShown_ = true;
    KXSoundController::getSharedInstance()->playTimerSound();
    level_effects::dropJail(this, winSize_, duration, kJailZ, kJailTag);
}

void KXGameLayer::showTutorial() {
    introductionIndex_ = hud_->showIntroductionFrom(introductionIndex_);
    if (introductionIndex_ >= KXHudLayer::powerupSetSize()) startCounting();
}

// Only code 0 advances. With three entries and index 2 showing, the next gesture makes it 3,
// showTutorial() removes the last picture and the countdown starts; later gestures then stop at
// the size check.
void KXGameLayer::didRecognizeGesture(int code) {
    if (code != 0 || introductionIndex_ >= KXHudLayer::powerupSetSize() || pause_.isOpen()) return;
    ++introductionIndex_;
    showTutorial();
}

void KXGameLayer::showParticle() {
    auto* session = KXZSessionController::sharedInstence();
    StageAtmosphere::showParticle(this, session->getCurrentStage(), session->getCurrentLevelNum());
}
