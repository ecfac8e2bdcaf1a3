#include "game/KXGameLayer.h"
#include "game/KXLevelPowerups.h"
#include "game/KXParagraph.h"
#include "game/PowerupType.h"

namespace {

constexpr int kBoosterWords = 5;

}  // namespace

void KXGameLayer::applyPowerUp(int type) {
    switch (type) {
        case 0:
            showPausePopup();
            break;
        case kPowerupAutofill:
            if (!started_) startTypingClock();
            score_.wordTypedForThePlayer();
            textField_->setString("");
            paragraph_->applyPowerUp(kPowerupAutofill);
            // The last word ends the level inside the paragraph call.
            if (!over_) showProgress();
            break;
        case kPowerupScissor:
        case kPowerupHammer:
        case kPowerupWater:
            paragraph_->applyPowerUp(type);
            break;
        case kPowerupWordBooster:
            applyWordBooster(kBoosterWords);
            break;
        case kPowerupBomb:
            applyBombBooster();
            break;
        case kPowerupFreeze:
            applyTimeFreezer();
            break;
        default:
            break;
    }
}

// The effects live in KXLevelPowerups; the level answers for them by name.
void KXGameLayer::applyWordBooster(int count) {
    powerups_->applyWordBooster(count);
}
void KXGameLayer::updateAnimationForbooster() {
    powerups_->updateAnimationForbooster();
}
void KXGameLayer::applyBombBooster() {
    powerups_->applyBombBooster();
}
void KXGameLayer::boosterCompleted() {
    powerups_->boosterCompleted();
}
void KXGameLayer::applyTimeFreezer() {
    powerups_->applyTimeFreezer();
}
void KXGameLayer::removeTimeFreezer() {
    powerups_->removeTimeFreezer();
}

void KXGameLayer::boosterTypedWord() {
    score_.wordTypedForThePlayer();
    showProgress();
}

void KXGameLayer::freezeClock(bool frozen, float seconds) {
    if (!frozen) {
        schedule([this](float) { updateWPM(); }, "updateWPM", 1.0f);
        return;
    }
    unschedule("updateWPM");
    startSecond_ += static_cast<long long>(seconds);
}
