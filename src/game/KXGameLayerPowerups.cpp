#include "engine/action/FadeOut.h"
#include "engine/runtime/Director.h"
#include "game/KXGameLayer.h"
#include "game/KXParagraph.h"
#include "game/LevelEffects.h"
#include "game/PowerupType.h"

namespace {

constexpr int kBoosterWords = 5;
constexpr float kBoosterTick = 0.1f;
constexpr float kBombStep = 0.08f;
constexpr float kFreezeSeconds = 10.0f;
constexpr float kFreezerFadeSeconds = 0.5f;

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

void KXGameLayer::applyWordBooster(int count) {
    const unsigned ticks = KXWordBooster::ticksFor(*paragraph_, count);
    // Nothing left to type (the level is already over): leave the HUD as it is.
    if (ticks == 0) return;
    booster_.restart();
    hud_->dissabelHudLayer();
    // The first letter shows at once; the other ticks - 1 follow one every 0.1 s.
    updateAnimationForbooster();
    schedule([this](float) { updateAnimationForbooster(); }, "updateAnimationForbooster",
             kBoosterTick, ticks - 2, 0);
    scheduleOnce([this](float) { boosterCompleted(); }, "boosterCompleted",
                 static_cast<float>(ticks + 1) * kBoosterTick);
}

void KXGameLayer::updateAnimationForbooster() {
    if (over_) return;
    // The last word ends the level inside the paragraph call, uncounted.
    if (booster_.typeNextLetter(*paragraph_, *textField_) && !over_) {
        score_.wordTypedForThePlayer();
        showProgress();
    }
}

void KXGameLayer::applyBombBooster() {
    hud_->dissabelHudLayer();
    paragraph_->applyBombBooster();
    if (boosterOverlay_) boosterOverlay_->removeFromParentAndCleanup(true);
    boosterOverlay_ = level_effects::shakeAndFlash(this, winSize_, kBombStep, kBoosterOverlayTag);
    scheduleOnce([this](float) { boosterCompleted(); }, "boosterCompleted", 12 * kBombStep);
}

void KXGameLayer::boosterCompleted() {
    hud_->enableHudLayer();
    if (boosterOverlay_) {
        boosterOverlay_->removeFromParentAndCleanup(true);
        boosterOverlay_ = nullptr;
    }
}

void KXGameLayer::applyTimeFreezer() {
    unschedule("updateWPM");
    scheduleOnce([this](float) { removeTimeFreezer(); }, "removeTimeFreezer", kFreezeSeconds);
    if (freezerSprite_) freezerSprite_->removeFromParentAndCleanup(true);
    freezerSprite_ = level_effects::showFrost(this, winSize_, kFreezerTag);
    startSecond_ += static_cast<long long>(kFreezeSeconds);
}

void KXGameLayer::removeTimeFreezer() {
    if (!over_) schedule([this](float) { updateWPM(); }, "updateWPM", 1.0f);
    if (freezerSprite_) freezerSprite_->runAction(engine::FadeOut::create(kFreezerFadeSeconds));
}
