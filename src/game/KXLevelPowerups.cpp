/*
 * Carries out a powerup chosen in the level, reaching the paragraph, HUD, clock and backdrop
 * through the host. The scissor, hammer and water are passed straight to the paragraph, while the
 * word booster, bomb and freeze start here and end in a timer callback. The word booster and the
 * bomb both disable the HUD and share boosterCompleted() to enable it again; the freeze leaves the
 * HUD alone and ends in removeTimeFreezer().
 */
#include "game/KXLevelPowerups.h"

#include "engine/action/FadeOut.h"
#include "game/KXHudLayer.h"
#include "game/KXParagraph.h"
#include "game/LevelEffects.h"
#include "game/PowerupType.h"

namespace {

constexpr int kBoosterWords = 5;
constexpr float kBoosterTick = 0.1f;
constexpr float kBombStep = 0.08f;
constexpr float kFreezeSeconds = 10.0f;
constexpr float kFrostFadeSeconds = 0.5f;

}  // namespace

engine::RefPtr<KXLevelPowerups> KXLevelPowerups::create(Host* host) {
    return engine::createAndInit<KXLevelPowerups>(host);
}

void KXLevelPowerups::apply(int type) {
    switch (type) {
        case kPowerupScissor:
        case kPowerupHammer:
        case kPowerupWater:
            host_->levelParagraph().applyPowerUp(type);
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

void KXLevelPowerups::applyWordBooster(int count) {
    const unsigned ticks = KXWordBooster::ticksFor(host_->levelParagraph(), count);
    // Nothing left to type (the level is already over): leave the HUD as it is.
    if (ticks == 0) return;
    booster_.restart();
    host_->levelHud().dissabelHudLayer();
    // The first letter shows at once; the other ticks - 1 follow one every 0.1 s.
    updateAnimationForbooster();
    schedule([this](float) { updateAnimationForbooster(); }, "updateAnimationForbooster",
             kBoosterTick, ticks - 2, 0);
    // Leaves a short pause after the last letter: with 12 ticks the letters appear from 0 to 1.1 s
    // and the HUD returns at 1.3 s.
    scheduleOnce([this](float) { boosterCompleted(); }, "boosterCompleted",
                 static_cast<float>(ticks + 1) * kBoosterTick);
}

void KXLevelPowerups::updateAnimationForbooster() {
    // Letters may still be due when the level ends, so later ticks must do nothing.
    if (host_->isLevelOver()) return;
    // The level counts the word, the last one too, and then ends if it was the last.
    if (booster_.typeNextLetter(host_->levelParagraph(), host_->levelTextField()))
        host_->boosterTypedWord();
}

void KXLevelPowerups::applyBombBooster() {
    host_->levelHud().dissabelHudLayer();
    host_->levelParagraph().applyBombBooster();
    // An overlay from an earlier bomb goes first, since the pointer to it is about to be replaced.
    if (flash_) flash_->removeFromParentAndCleanup(true);
    engine::Node& level = host_->levelNode();
    flash_ = level_effects::shakeAndFlash(&level, &host_->levelBackdrop(), level.getContentSize(),
                                          kBombStep, kBoosterOverlayTag);
    // 12 * 0.08 = 0.96 s after the bomb starts.
    scheduleOnce([this](float) { boosterCompleted(); }, "boosterCompleted", 12 * kBombStep);
}

void KXLevelPowerups::boosterCompleted() {
    host_->levelHud().enableHudLayer();
    // After a word booster there is usually no flash to remove.
    if (flash_) {
        flash_->removeFromParentAndCleanup(true);
        flash_ = nullptr;
    }
}

void KXLevelPowerups::applyTimeFreezer() {
    host_->freezeClock(true, kFreezeSeconds);
    scheduleOnce([this](float) { removeTimeFreezer(); }, "removeTimeFreezer", kFreezeSeconds);
    if (frost_) frost_->removeFromParentAndCleanup(true);
    frost_ = level_effects::showFrost(&host_->levelBackdrop(), host_->levelNode().getContentSize(),
                                      kFreezerTag);
}

void KXLevelPowerups::removeTimeFreezer() {
    // Once the level is over its clock is left as it is.
    if (!host_->isLevelOver()) host_->freezeClock(false, 0);
    // The faded frost stays attached and remembered; the next freeze removes it before showing a
    // new one.
    if (frost_) frost_->runAction(engine::FadeOut::create(kFrostFadeSeconds));
}
