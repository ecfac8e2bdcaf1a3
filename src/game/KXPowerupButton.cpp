/*
 * Draws a powerup button from stacked sprites and runs one of two timed sequences on it. An
 * ordinary button goes from deactivatePowerup through halfTime to fullTime; a type-two button
 * needs startWithTypeTwo first, then startTypeTwoPowerups leads through halftTimeTypeTwo to
 * fullTimeTypeTwo, which tells the delegate. Both split duration_ into two half turns and change
 * the sprites' z order between them, because a cover of half the circle cannot show the whole
 * sweep in one layer.
 */
#include "game/KXPowerupButton.h"

#include "engine/action/DelayTime.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/Sequence.h"

namespace {

constexpr int kBackgroundZ = 0;
// The sweep depends on this order: at rest the cover lies under both glows, while turning it lies
// over them, and a sprite at kRaisedZ lies over the turning cover as well.
constexpr int kHalfCoverZ = 1;
constexpr int kGlowZ = 2;
constexpr int kHalfCoverTurningZ = 3;
constexpr int kRaisedZ = 4;
constexpr int kForegroundZ = 10;
constexpr int kOfferRingZ = 11;  // over the gold rim, under the icon

// The offer rim covers the art's gold ring, edges included (radius 36 to 42 of the 86-point
// button), in the pack's orange, the time bar's colour.
constexpr float kOfferRingInner = 36.0f;
constexpr float kOfferRingOuter = 42.0f;
constexpr engine::Color3B kOfferRingColor{240, 146, 40};

// Two swells of four 0.2 s steps and a 1 s rest make a cycle of 1.8 s, so about five and a half
// fit in the 10 s window.
constexpr float kPulseScale = 1.15f;
constexpr float kPulseStep = 0.2f;
constexpr float kPulseRest = 1.0f;

const char* const kHalfTimeKey = "halfTime";
const char* const kFullTimeKey = "fullTime";
const char* const kHalfTimeTypeTwoKey = "halftTimeTypeTwo";
const char* const kFullTimeTypeTwoKey = "fullTimeTypeTwo";

}  // namespace

engine::RefPtr<KXPowerupButton> KXPowerupButton::create(engine::MenuItemCallback callback) {
    engine::RefPtr<KXPowerupButton> button(new KXPowerupButton(std::move(callback)));
    if (!button->init()) return nullptr;
    return button;
}

bool KXPowerupButton::init() {
    auto background = engine::Sprite::createWithSpriteFrameName("PowerupButtonBG.png");
    setContentSize(background->getContentSize());
    setAnchorPoint({0.5f, 0.5f});
    const engine::Vec2 centre{getContentSize().width / 2, getContentSize().height / 2};

    // The raw pointer returned stays valid because the button, as parent, keeps the sprite.
    auto add = [&](const char* frame, int z) {
        auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
        sprite->setPosition(centre);
        addChild(sprite.get(), z);
        return sprite.get();
    };
    background->setPosition(centre);
    addChild(background.get(), kBackgroundZ);
    background_ = background.get();
    halfCover_ = add("PowerupHalfBG.png", kHalfCoverZ);
    rightGlow_ = add("PowerupGlow.png", kGlowZ);
    leftGlow_ = add("PowerupGlow.png", kGlowZ);
    // One glow picture serves both sides; the left one is mirrored.
    leftGlow_->setScaleX(-1);
    foreground_ = add("PowerupButtonFG.png", kForegroundZ);
    return true;
}

void KXPowerupButton::startWithTypeTwo(int type) {
    typeTwo_ = true;
    typeTwoType_ = type;
    // A repeated call changes the type but keeps the ring already there.
    if (offerRing_) return;
    // Full from the start, so the introduction and the countdown already show it.
    auto ring = KXOfferRing::create(kOfferRingInner, kOfferRingOuter);
    ring->setColor(kOfferRingColor);
    ring->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(ring.get(), kOfferRingZ);
    offerRing_ = ring.get();
}

void KXPowerupButton::deactivatePowerup(float duration) {
    // Unscheduling matters here: a pending half-way or final step would still fire and report a
    // used offer to the delegate.
    if (typeTwo_) {
        // Used: the offer is over and the button leaves the row for good.
        unscheduleAllCallbacks();
        stopAllActions();
        if (rightGlow_) rightGlow_->stopAllActions();
        if (halfCover_) halfCover_->stopAllActions();
        setEnabled(false);
        setVisible(false);
        // Comes last, since leaving the parent may release the button.
        removeFromParent();
        return;
    }
    // Same guard as the controller's, so the ring is ready when the powerup is.
    duration_ = duration > 0 ? duration : 0;
    // For 30 s the cover turns 180 degrees in each 15 s half, a full circle in all, so it ends at
    // its starting angle. A zero or negative duration gives two halves of no length.
    const float half = duration_ / 2;
    reorderChild(halfCover_, kHalfCoverTurningZ);
    leftGlow_->setVisible(false);
    halfCover_->runAction(engine::RotateBy::create(half, 180));
    scheduleOnce([this](float) { halfTime(); }, kHalfTimeKey, half);
}

void KXPowerupButton::halfTime() {
    const float half = duration_ / 2;
    leftGlow_->setVisible(true);
    // From here the cover passes under the right glow and over the left one.
    reorderChild(rightGlow_, kRaisedZ);
    halfCover_->runAction(engine::RotateBy::create(half, 180));
    scheduleOnce([this](float) { fullTime(); }, kFullTimeKey, half);
}

// Only the z order needs restoring, as the cover has come full circle. The cool-down is purely
// visual: it never changes whether the button is enabled.
void KXPowerupButton::fullTime() {
    reorderChild(halfCover_, kHalfCoverZ);
    reorderChild(rightGlow_, kGlowZ);
}

void KXPowerupButton::startTypeTwoPowerups() {
    // Also protects offerRing_ below, which exists only once startWithTypeTwo has run.
    if (!typeTwo_) return;
    duration_ = kOfferWindow;
    const float half = duration_ / 2;
    rightGlow_->runAction(engine::RotateBy::create(half, 180));
    scheduleOnce([this](float) { halftTimeTypeTwo(); }, kHalfTimeTypeTwoKey, half);
    offerRing_->drain(duration_);

    auto grow = engine::ScaleBy::create(kPulseStep, kPulseScale);
    auto growAgain = engine::ScaleBy::create(kPulseStep, kPulseScale);
    // Each swell is followed by its reverse, which scales by 1/1.15, so the button returns to its
    // own size and repeats do not add up.
    auto pulse = engine::Sequence::create(grow, grow->reverse(), growAgain, growAgain->reverse(),
                                          engine::DelayTime::create(kPulseRest));
    runAction(engine::RepeatForever::create(pulse));
}

void KXPowerupButton::halftTimeTypeTwo() {
    const float half = duration_ / 2;
    // Removal may destroy the sprite, so the pointer is cleared; getLeftGlow returns null from now
    // on.
    if (leftGlow_) {
        leftGlow_->removeFromParent();
        leftGlow_ = nullptr;
    }
    // The right glow makes its second half turn beneath the raised cover.
    reorderChild(halfCover_, kRaisedZ);
    rightGlow_->runAction(engine::RotateBy::create(half, 180));
    scheduleOnce([this](float) { fullTimeTypeTwo(); }, kFullTimeTypeTwoKey, half);
}

void KXPowerupButton::fullTimeTypeTwo() {
    setEnabled(false);
    setVisible(false);
    // Told last, so the delegate finds the button already hidden and disabled.
    if (delegate_) delegate_->deactivatePowerUp(typeTwoType_);
}
