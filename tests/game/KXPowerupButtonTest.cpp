/*
 * Checks one KXPowerupButton in a menu, stepping time through its two timed modes. A renewing
 * button, the default, turns its cover through a cool-down and stays in place. After
 * startWithTypeTwo it is a single-use offer, whose window is opened by startTypeTwoPowerups and
 * ends by hiding the button and telling the delegate its type. Both modes run in two equal halves,
 * with the layers' z-orders swapped in the middle, so the tests look just before and just after
 * each boundary.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HudFixture.h"
#include "engine/scene/Menu.h"
#include "game/KXPowerupButton.h"

namespace {

// Keeps the types of the offers that ran out, in order; an empty list means that no window has
// ended by itself.
struct RecordingButtonDelegate : KXpowerupButtonDelegate {
    void deactivatePowerUp(int type) override { expired.push_back(type); }
    std::vector<int> expired;
};

/// One button in a menu on the running scene, with the HUD's frames.
class PowerupButtonTest : public HudFixture {
protected:
    void SetUp() override {
        // The base set-up goes first, because the menu is added to its scene_ below.
        HudFixture::SetUp();
        auto button = KXPowerupButton::create([this](engine::MenuItem*) { ++taps_; });
        button->setDelegate(&delegate_);
        button->setPosition(200, 200);
        menu_ = engine::Menu::create(button);
        scene_->addChild(menu_.get());
        // A plain pointer is enough here, since the menu holds the button; a test that takes the
        // button out of the menu has to keep its own reference.
        button_ = button.get();
    }

    KXPowerupButton* button_ = nullptr;
    engine::RefPtr<engine::Menu> menu_;
    RecordingButtonDelegate delegate_;
    int taps_ = 0;
};

TEST_F(PowerupButtonTest, IsItsBackgroundsSizeWithTheLayersStackedOnItsCentre) {
    EXPECT_EQ(button_->getContentSize(), (engine::Size{kButton, kButton}));
    EXPECT_EQ(button_->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    struct Layer {
        engine::Sprite* sprite;
        const char* frame;
        int z;
    };
    const Layer layers[] = {{button_->getBackground(), "PowerupButtonBG.png", 0},
                            {button_->getHalfCover(), "PowerupHalfBG.png", 1},
                            {button_->getRightGlow(), "PowerupGlow.png", 2},
                            {button_->getLeftGlow(), "PowerupGlow.png", 2},
                            {button_->getForeground(), "PowerupButtonFG.png", 10}};
    for (const auto& l : layers) {
        SCOPED_TRACE(l.frame);
        EXPECT_EQ(l.sprite->getDisplayName(), l.frame);
        EXPECT_EQ(l.sprite->getLocalZOrder(), l.z);
        EXPECT_EQ(l.sprite->getPosition(), (engine::Vec2{kButton / 2, kButton / 2}));
    }
    // Both glows use the same frame, and the left one is mirrored by a negative x scale.
    EXPECT_FLOAT_EQ(button_->getLeftGlow()->getScaleX(), -1);
    EXPECT_FLOAT_EQ(button_->getRightGlow()->getScaleX(), 1);
}

TEST_F(PowerupButtonTest, CoolDownTurnsTheHalfCoverInTwoHalvesAndStaysTappable) {
    auto* cover = button_->getHalfCover();
    // Ten seconds make two halves of 5 s, each turning the cover by 180 degrees. The cover goes
    // from z 1 to 3 to lie over both glows, which are at 2.
    button_->deactivatePowerup(10);
    EXPECT_EQ(cover->getLocalZOrder(), 3);
    EXPECT_FALSE(button_->getLeftGlow()->isVisible());

    h.stepSeconds(4.9);
    EXPECT_NEAR(cover->getRotation(), 180 * 4.9 / 5, 0.5);
    EXPECT_FALSE(button_->getLeftGlow()->isVisible());
    // 5.05 s in, the second half has begun: the left glow is back, and the right glow has risen to
    // 4, above the cover at 3.
    h.stepSeconds(0.15);
    EXPECT_TRUE(button_->getLeftGlow()->isVisible());
    EXPECT_EQ(button_->getRightGlow()->getLocalZOrder(), 4);
    h.tap(button_);
    EXPECT_EQ(taps_, 1) << "the HUD decides whether a tap during the cool-down counts";

    // 10.1 s in all, so the full turn is done and the z-orders are back at their starting values,
    // ready for another cool-down.
    h.stepSeconds(5.05);
    EXPECT_NEAR(cover->getRotation(), 360, 0.01);
    EXPECT_EQ(cover->getLocalZOrder(), 1);
    EXPECT_EQ(button_->getRightGlow()->getLocalZOrder(), 2);
    EXPECT_TRUE(button_->isVisible());
    EXPECT_TRUE(delegate_.expired.empty());
}

TEST_F(PowerupButtonTest, RenewingButtonHasNoOfferWindow) {
    // Without startWithTypeTwo before it this call changes nothing: no pulse, no turning glow and
    // no expiry.
    button_->startTypeTwoPowerups();
    h.stepSeconds(11);
    EXPECT_TRUE(button_->isVisible());
    EXPECT_FLOAT_EQ(button_->getScale(), 1);
    EXPECT_FLOAT_EQ(button_->getRightGlow()->getRotation(), 0);
    EXPECT_TRUE(delegate_.expired.empty());
}

TEST_F(PowerupButtonTest, OfferWindowPulsesForTenSecondsThenRetiresTheButton) {
    button_->startWithTypeTwo(6);
    button_->startTypeTwoPowerups();
    EXPECT_FLOAT_EQ(button_->getDuration(), 10);
    // One pulse takes 0.4 s: up to 1.15 in 0.2 s and back to 1 in the next 0.2 s.
    h.stepSeconds(0.2);
    EXPECT_NEAR(button_->getScale(), 1.15f, 0.01);
    h.stepSeconds(0.2);
    EXPECT_NEAR(button_->getScale(), 1.0f, 0.01);

    // 5.05 s in, the second half has just begun. The right glow is about 1.8 degrees past 180,
    // hence the tolerance of 2.
    h.stepSeconds(4.65);
    EXPECT_EQ(button_->getLeftGlow(), nullptr);
    EXPECT_EQ(button_->getHalfCover()->getLocalZOrder(), 4);
    EXPECT_NEAR(button_->getRightGlow()->getRotation(), 180, 2);
    EXPECT_TRUE(button_->isVisible());
    EXPECT_TRUE(delegate_.expired.empty());

    h.stepSeconds(5);
    EXPECT_NEAR(button_->getRightGlow()->getRotation(), 360, 0.01);
    EXPECT_FALSE(button_->isVisible());
    EXPECT_FALSE(button_->isEnabled());
    EXPECT_EQ(delegate_.expired, (std::vector<int>{6}));
}

TEST_F(PowerupButtonTest, AnOfferedButtonsRimEmptiesOverItsWindow) {
    EXPECT_EQ(button_->getOfferRing(), nullptr) << "a renewing button keeps its gold rim";
    button_->startWithTypeTwo(7);
    KXOfferRing* rim = button_->getOfferRing();
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(rim->getParent(), button_);
    EXPECT_GT(rim->getLocalZOrder(), button_->getForeground()->getLocalZOrder());
    EXPECT_EQ(rim->getPosition(), (engine::Vec2{kButton / 2, kButton / 2}));
    h.stepSeconds(3);
    EXPECT_FLOAT_EQ(rim->getShare(), 1) << "full until the window opens";

    button_->startTypeTwoPowerups();
    // The rim empties evenly: 2.5 of 10 s leaves 0.75, 7.5 s leaves 0.25, and 10.1 s leaves
    // nothing.
    h.stepSeconds(2.5);
    EXPECT_NEAR(rim->getShare(), 0.75f, 0.01);
    h.stepSeconds(5);
    EXPECT_NEAR(rim->getShare(), 0.25f, 0.01);
    EXPECT_TRUE(button_->isVisible());
    h.stepSeconds(2.6);
    EXPECT_FLOAT_EQ(rim->getShare(), 0);
    EXPECT_FALSE(button_->isVisible());
}

TEST_F(PowerupButtonTest, UsedSingleUseButtonLeavesAtOnceAndNeverExpires) {
    button_->startWithTypeTwo(5);
    button_->startTypeTwoPowerups();
    h.stepSeconds(2);
    // Using the button removes it from the menu, which may hold the last reference; without this
    // one button_ could dangle in the checks below.
    engine::RefPtr<KXPowerupButton> keep(button_);
    button_->deactivatePowerup(10);
    EXPECT_EQ(button_->getParent(), nullptr);
    EXPECT_FALSE(button_->isVisible());
    EXPECT_FALSE(button_->isEnabled());
    // The window's actions must be stopped too, or the offer would still report its end at 10 s.
    // The wait below goes on to 12 s to show that it doesn't.
    EXPECT_EQ(button_->getNumberOfRunningActions(), 0u);
    h.stepSeconds(10);
    EXPECT_TRUE(delegate_.expired.empty());
}

}  // namespace
