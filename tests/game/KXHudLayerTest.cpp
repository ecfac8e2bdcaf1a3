/*
 * Builds a HUD through the shared fixture, steps simulated frames and taps screen points, then
 * compares what the HUD shows with what it did. Unit counts and settings are stored before
 * buildHud, and startPlay comes before the taps and offer timers that need a running level. A tap
 * that counts ends up in delegate_.applied as the powerup's type, with 0 for the pause button,
 * while the controller's flags and the database counts show the side effects. button(i) and
 * buttonCentre(i) go by position in the row, whereas child tags, controller calls and applyPowerUp
 * go by powerup type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "PackAtlas.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Label.h"
#include "game/PowerupType.h"

namespace {

using HudLayerTest = HudFixture;

TEST_F(HudLayerTest, LaysTheRowUnderThePanelInSetOrderWithHiddenArrowsForNewPowerups) {
    settings().setBoolForKey("3", true);  // the hammer's tutorial was seen
    auto* hud = buildHud({1, 3, 4, 6}, 4);

    ASSERT_EQ(hud->getPowerupButtons().size(), 4u);
    // The panel's left edge is 50 and its bottom 400; 86-point buttons sit 20 apart in a row
    // whose top is 35 under the 84-point input box: 400 - 84 - 35 = 281.
    const int types[] = {1, 3, 4, 6};
    // The first centre is 50 + 86 / 2 = 93 across and 281 - 86 / 2 = 238 up; each next one is 86 +
    // 20 = 106 further right.
    const engine::Vec2 centres[] = {{93, 238}, {199, 238}, {305, 238}, {411, 238}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttonCentre(i), centres[i]);
        EXPECT_EQ(button(i)->isTypeTwo(), types[i] == 6);
        bool hasIcon = false;
        // The icon is found by its frame name, and the flag then takes the result of the z-order
        // check, so a missing icon and one at the wrong depth both fail below.
        for (const auto& child : button(i)->getChildren())
            if (child->getDisplayName() == powerupIconFrame(types[i]))
                hasIcon = child->getLocalZOrder() == 33;
        EXPECT_TRUE(hasIcon);

        // The arrow is a child of the HUD and not of the button, tagged with the powerup's type;
        // that is why the lookup uses types[i] and not i.
        auto* arrow = hud->getChildByTag(types[i]);
        if (types[i] == 3) {
            EXPECT_EQ(arrow, nullptr) << "the hammer's tutorial was already shown";
            continue;
        }
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getDisplayName(), "tutorialArrow.png");
        EXPECT_FALSE(arrow->isVisible());
        EXPECT_EQ(arrow->getLocalZOrder(), KXHudLayer::kTutorialArrowZ);
        // Right under its button: 281 - 86 - 64 / 2.
        EXPECT_EQ(arrow->getPosition(), (engine::Vec2{centres[i].x, 163}));
        ASSERT_EQ(arrow->getChildrenCount(), 1u);
        auto* picture = arrow->getChildren()[0].get();
        EXPECT_EQ(picture->getDisplayName(), powerupTutorialFrame(types[i]));
        // Centred on the screen, its 160-point height hanging from the arrow's foot.
        EXPECT_EQ(picture->getPosition(), (engine::Vec2{384 - centres[i].x, -77}));
    }
}

TEST_F(HudLayerTest, PlacesThePauseButtonAndBothBarsFromThePanel) {
    auto* hud = buildHud({1});
    // 93 % of the 1024-point height; the pause button 40 in from the panel's left edge (50),
    // the bars' background 580 in from its right edge (718), the bars 10 into that.
    EXPECT_EQ(hud->getPauseItem()->getPosition(), (engine::Vec2{90, 952.32f}));
    // 718 - 580 = 138 for the background, and 138 + 10 = 148 for the two bars. The bars are
    // anchored at their left edge, so scaling them in x grows them to the right from that point.
    EXPECT_EQ(hud->getBarBackground()->getPosition(), (engine::Vec2{138, 952.32f}));
    for (auto* bar : {hud->getTimerBar(), hud->getProgressBar()}) {
        EXPECT_EQ(bar->getAnchorPoint(), (engine::Vec2{0, 0.5f}));
        EXPECT_EQ(bar->getPosition(), (engine::Vec2{148, 952.32f}));
        EXPECT_FLOAT_EQ(bar->getScaleX(), 0.01f);
    }
    // The pointers start at 1 % of the 560-point bars, above and below them.
    EXPECT_FLOAT_EQ(hud->getTimerPointer()->getPositionX(), 153.6f);
    // 952.32 + 15 + 20 = 987.32 for the time pointer above its bar, and 952.32 - 6 - 20 = 926.32
    // for the progress pointer below.
    EXPECT_FLOAT_EQ(hud->getTimerPointer()->getPositionY(), 987.32f);
    EXPECT_FLOAT_EQ(hud->getProgressPointer()->getPositionX(), 153.6f);
    EXPECT_FLOAT_EQ(hud->getProgressPointer()->getPositionY(), 926.32f);

    // Drawn in this order, so the progress bar lies over the time bar.
    std::vector<engine::Node*> order;
    for (const auto& child : hud->getChildren()) order.push_back(child.get());
    // A node's index among the HUD's children stands for its turn in the drawing, so a smaller
    // index means drawn earlier and lying underneath.
    auto at = [&](engine::Node* n) {
        return std::find(order.begin(), order.end(), n) - order.begin();
    };
    EXPECT_LT(at(hud->getPauseMenu()), at(hud->getBarBackground()));
    EXPECT_LT(at(hud->getBarBackground()), at(hud->getTimerBar()));
    EXPECT_LT(at(hud->getTimerBar()), at(hud->getTimerPointer()));
    EXPECT_LT(at(hud->getTimerPointer()), at(hud->getProgressBar()));
    EXPECT_LT(at(hud->getProgressBar()), at(hud->getProgressPointer()));
}

TEST_F(HudLayerTest, TimerBarGrowsOverASecondAndProgressBarJumps) {
    auto* hud = buildHud({1});
    auto* bar = hud->getTimerBar();
    // The new share is reached by an action of about a second, so halfway through the scale must
    // lie strictly between the old 0.01 and the new 0.5. The later 0.6 s brings the total to 1.1
    // s, just past the end.
    hud->updateTimer(0.5f);
    h.stepSeconds(0.5);
    EXPECT_GT(bar->getScaleX(), 0.01f);
    EXPECT_LT(bar->getScaleX(), 0.5f);
    h.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 1);
    // The pointer follows the bar's tip: half of the 560-point bar is 280 points from its left
    // edge.
    EXPECT_FLOAT_EQ(hud->getTimerPointer()->getPositionX(), bar->getPositionX() + 280);
    EXPECT_FLOAT_EQ(hud->getTimerPointer()->getPositionY(), bar->getPositionY() + 15 + 20);

    // Next second's step takes over from wherever the bar is.
    hud->updateTimer(0.75f);
    h.stepSeconds(1.1);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 0.75f);

    // No frame is stepped between this call and the checks, so the progress bar and its pointer
    // have to be set at once: 560 x 0.25 = 140 points along.
    hud->updateProgress(0.25f);
    auto* progress = hud->getProgressBar();
    EXPECT_FLOAT_EQ(progress->getScaleX(), 0.25f);
    EXPECT_FLOAT_EQ(hud->getProgressPointer()->getPositionX(), progress->getPositionX() + 140);
    EXPECT_FLOAT_EQ(hud->getProgressPointer()->getPositionY(), progress->getPositionY() - 6 - 20);
}

TEST_F(HudLayerTest, TheTimerPointerNeverLeavesTheBar) {
    auto* hud = buildHud({1});
    auto* bar = hud->getTimerBar();
    // Shares outside 0..1 are clamped: -0.4 shows an empty bar and 1.3 a full one with the pointer
    // 560 points along. The first element spells out std::pair because the list's element type
    // can't be deduced from bare braces.
    for (const auto& [given, shown] : {std::pair{-0.4f, 0.0f}, {1.3f, 1.0f}}) {
        hud->updateTimer(given);
        h.stepSeconds(1.1);
        EXPECT_FLOAT_EQ(bar->getScaleX(), shown) << given;
        EXPECT_FLOAT_EQ(hud->getTimerPointer()->getPositionX(), bar->getPositionX() + 560 * shown)
            << given;
    }
}

TEST_F(HudLayerTest, HammerTappedTwiceWithinItsRenewTimeWorksOnce) {
    buildHud({1, 3}, 1);
    startPlay();
    h.tap(buttonCentre(1));
    // Only 3 of the hammer's 15 s have gone, so the tap below reaches the HUD but must not be
    // applied a second time.
    h.stepSeconds(3);
    h.tap(buttonCentre(1));
    EXPECT_EQ(delegate_.applied, (std::vector<int>{3}));
    EXPECT_FALSE(hud_->getPowerupController()->isPowerupActivated(3));
    EXPECT_EQ(button(1)->getDuration(), 15.0f);

    // 3 + 12.1 = 15.1 s since the first tap, which is enough for the controller to turn the hammer
    // on again.
    h.stepSeconds(12.1);  // the seeded 15 s have passed
    EXPECT_TRUE(hud_->getPowerupController()->isPowerupActivated(3));
    h.tap(buttonCentre(1));
    EXPECT_EQ(delegate_.applied, (std::vector<int>{3, 3}));
}

TEST_F(HudLayerTest, BombSpendsAUnitAndTakesTheHurdleRemoversOutOfTheLevel) {
    db().updatePowerupStatus(6, 2);
    buildHud({1, 2, 3, 4, 6}, 6);
    startPlay();
    // The centres are taken while the row is whole, because the later taps aim at where the
    // removed buttons stood.
    const auto removers =
        std::vector<engine::Vec2>{buttonCentre(1), buttonCentre(2), buttonCentre(3)};
    // Positions 1 to 3 in this row hold types 2 to 4, and position 4 holds the bomb, type 6.
    h.tap(buttonCentre(1));  // scissors first, still cooling when the bomb goes off
    h.tap(buttonCentre(4));
    EXPECT_EQ(delegate_.applied, (std::vector<int>{2, 6}));
    EXPECT_EQ(db().getPowerupStatus(6), 1);
    EXPECT_EQ(button(4)->getParent(), nullptr) << "a used bomb leaves the row";
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_FALSE(button(i)->isVisible());
    EXPECT_TRUE(button(0)->isVisible());

    h.stepSeconds(20);  // the scissor's renewal passes, yet it stays removed
    for (auto point : removers) h.tap(point);
    // Being removed for the level is a separate state from cooling down: a renewal ends a
    // cool-down but must not clear this one.
    for (int type = 2; type <= 4; ++type)
        EXPECT_TRUE(hud_->getPowerupController()->isPowerUpDeactivatedParmanently(type));
    // Calling the HUD directly goes round the hidden button, so this shows that the refusal
    // doesn't rest on the button being out of reach.
    hud_->applyPowerUp(2);
    EXPECT_EQ(delegate_.applied, (std::vector<int>{2, 6}));
    h.tap(buttonCentre(0));
    EXPECT_EQ(delegate_.applied, (std::vector<int>{2, 6, 1}));
}

TEST_F(HudLayerTest, UsingASingleUsePowerupSpendsOneUnitButNeverBelowZero) {
    struct Case {
        int type;
        int stored;
        int after;
    };
    // 3 units become 2 and 1 becomes 0; with none stored the powerup still applies and the count
    // stays at 0 instead of going to -1.
    const Case cases[] = {{5, 3, 2}, {6, 1, 0}, {7, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        db().updatePowerupStatus(c.type, c.stored);
        // The last round's HUD has to leave the scene first, or its row would still lie where the
        // new one is tapped. On the first round there is none yet.
        if (hud_) hud_->removeFromParent();
        buildHud({1, c.type});
        startPlay();
        h.tap(buttonCentre(1));
        EXPECT_EQ(db().getPowerupStatus(c.type), c.after);
        // The delegate lives through all three rounds, so the last entry is the one that belongs
        // to this tap.
        EXPECT_EQ(delegate_.applied.back(), c.type);
        EXPECT_FALSE(hud_->getPowerupController()->isPowerupActivated(c.type));
    }
}

TEST_F(HudLayerTest, UnusedSingleUseOfferEndsAfterTenSecondsWithUnitsKept) {
    db().updatePowerupStatus(7, 2);
    buildHud({1, 2, 7});
    startPlay();
    // 9.9 s is just inside the ten-second window, and the 0.2 s stepped below takes the total to
    // 10.1 s, just past it.
    h.stepSeconds(9.9);
    EXPECT_TRUE(button(2)->isVisible());
    EXPECT_TRUE(hud_->getPowerupController()->isPowerupActivated(7));
    h.stepSeconds(0.2);
    EXPECT_FALSE(button(2)->isVisible());
    EXPECT_FALSE(button(2)->isEnabled());
    EXPECT_FALSE(hud_->getPowerupController()->isPowerupActivated(7));
    EXPECT_TRUE(button(1)->isVisible()) << "renewing buttons have no offer window";

    // Once the offer has ended a direct call is refused too: nothing reaches the delegate, and
    // both stored units are kept for another level.
    hud_->applyPowerUp(7);
    EXPECT_TRUE(delegate_.applied.empty());
    EXPECT_EQ(db().getPowerupStatus(7), 2);
}

TEST_F(HudLayerTest, SingleUseCardsSayHowLongTheyAreOffered) {
    buildHud({1, 5, 6, 7});
    for (int type : {1, 5, 6, 7}) {
        SCOPED_TRACE(type);
        engine::Node* arrow = hud_->getChildByTag(type);
        ASSERT_NE(arrow, nullptr);
        engine::Node* card = arrow->getChildren().front().get();
        auto* line = card->getChildByTag<engine::Label>(KXHudLayer::kOfferLineTag);
        // A renewing powerup such as type 1 has no offer window, so its card must carry no such
        // line.
        if (!isTypeTwoPowerup(type)) {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getString(), "Offered for 10 seconds after GO!");
        // The box is measured in the card's own coordinates, where 0 to kTutorialW is the card's
        // full width.
        const engine::Rect box = line->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), kTutorialW);
        EXPECT_GE(box.getMinY(), 0);
        EXPECT_LE(box.getMaxY(), kTutorialH / 2) << "in the card's lower half, under its text";
    }
}

TEST_F(HudLayerTest, PausedPowerupTimersHoldOffersCoolDownsAndRenewalsButNotTheBars) {
    db().updatePowerupStatus(6, 1);
    buildHud({1, 6});
    startPlay();
    KXPowerupController* controller = hud_->getPowerupController();
    h.tap(buttonCentre(0));  // autofill: a 15 s cool-down and renewal
    h.stepSeconds(2);
    // These three readings are taken 2 s into both timers, and each must be unchanged after the
    // pause. The rim, for one, has about 0.8 of its share left by then.
    const float cover = button(0)->getHalfCover()->getRotation();
    const float rim = button(1)->getOfferRing()->getShare();
    const float glow = button(1)->getRightGlow()->getRotation();

    hud_->pausePowerupTimers(true);
    hud_->updateTimer(0.5f);
    // 30 s is longer than what either timer has left, so one that kept running would end here and
    // be noticed.
    h.stepSeconds(30);
    EXPECT_FLOAT_EQ(hud_->getTimerBar()->getScaleX(), 0.5f) << "the bars run on";
    EXPECT_FLOAT_EQ(button(0)->getHalfCover()->getRotation(), cover);
    EXPECT_FLOAT_EQ(button(1)->getOfferRing()->getShare(), rim);
    EXPECT_FLOAT_EQ(button(1)->getRightGlow()->getRotation(), glow);
    EXPECT_TRUE(button(1)->isVisible());
    EXPECT_TRUE(controller->isPowerupActivated(6));
    EXPECT_FALSE(controller->isPowerupActivated(1));

    // Each goes on where it stopped: 8 s of the bomb's offer and 13 s of the renewal left.
    hud_->pausePowerupTimers(false);
    // The offer has now run 2 + 7.9 = 9.9 s of play, and the step after it makes 10.1 s. The
    // renewal needs 15 s, so it is still off at that point and comes on after 5 s more.
    h.stepSeconds(7.9);
    EXPECT_TRUE(button(1)->isVisible());
    EXPECT_TRUE(controller->isPowerupActivated(6));
    h.stepSeconds(0.2);
    EXPECT_FALSE(button(1)->isVisible());
    EXPECT_FALSE(controller->isPowerupActivated(6));
    EXPECT_FALSE(controller->isPowerupActivated(1));
    h.stepSeconds(5);
    EXPECT_TRUE(controller->isPowerupActivated(1));
    EXPECT_NEAR(button(0)->getHalfCover()->getRotation(), 360, 0.01);
    EXPECT_EQ(db().getPowerupStatus(6), 1);
}

TEST_F(HudLayerTest, DisabledMenusIgnoreEveryTap) {
    db().updatePowerupStatus(6, 1);
    buildHud({1, 2, 6});
    hud_->dissabelHudLayer();  // as during the tutorial and the countdown
    // The direct call must be refused as well as the taps. Had the bomb worked, it would have cost
    // the stored unit and hidden the scissors at position 1, which the checks below rule out.
    hud_->applyPowerUp(6);
    h.tap(buttonCentre(0));
    h.tap(hud_->getPauseItem());
    EXPECT_TRUE(delegate_.applied.empty());
    EXPECT_EQ(db().getPowerupStatus(6), 1);
    EXPECT_TRUE(button(1)->isVisible());
    EXPECT_TRUE(hud_->getPowerupController()->isPowerupActivated(6));

    hud_->enableHudLayer();
    h.tap(hud_->getPauseItem());
    h.tap(buttonCentre(0));
    // The pause tap is recorded as 0 and autofill as 1, and nothing from the disabled spell turns
    // up late.
    EXPECT_EQ(delegate_.applied, (std::vector<int>{0, 1}));
}

TEST_F(HudLayerTest, PowerupSetWithoutValidTypesStillBuildsPauseAndBars) {
    // 0 and 9 lie outside the types 1 to 7, so neither gets a button. The row stays empty, and
    // opening the offer windows below has to cope with that.
    buildHud({0, 9});
    EXPECT_TRUE(hud_->getPowerupButtons().empty());
    EXPECT_TRUE(h.logContains("no powerup of type 9"));
    ASSERT_NE(hud_->getPauseItem(), nullptr);
    ASSERT_NE(hud_->getTimerBar(), nullptr);
    hud_->startDeactivatingTypeTwoPowerups();
    h.tap(hud_->getPauseItem());
    EXPECT_EQ(delegate_.applied, (std::vector<int>{0}));
}

TEST(HudLayerAssets, TheAssetPackHoldsEveryFrameTheHudShows) {
    engine::testing::Harness harness;
    PackAtlas pack("HudItems.plist");
    // The art is optional in a build, so the test is skipped with a reason instead of failing when
    // the pack isn't there.
    if (!pack.loaded()) GTEST_SKIP() << pack.missing();
    auto* cache = engine::SpriteFrameCache::getInstance();
    std::vector<std::string> frames = {
        "PowerupButtonBG.png", "PowerupHalfBG.png", "PowerupGlow.png", "PowerupButtonFG.png",
        "tutorialArrow.png",   "pauseButton.png",   "bar_bg.png",      "bar_1.png",
        "bar_2.png",           "barPtr_1.png",      "barPtr_2.png"};
    // Three more frames for each of the seven types: 11 + 7 x 3 = 32 names to look up.
    for (int type = 1; type <= 7; ++type) {
        frames.push_back(powerupIconFrame(type));
        frames.push_back(powerupTutorialFrame(type));
        frames.push_back("tfBackground_" + std::to_string(type) + ".png");
    }
    for (const auto& frame : frames)
        EXPECT_NE(cache->getSpriteFrameByName(frame), nullptr) << frame;
}

}  // namespace

namespace {

TEST_F(HudLayerTest, PendingTimersDieWithTheLevelScene) {
    db().updatePowerupStatus(5, 1);
    buildHud({1, 2, 5});
    startPlay();
    h.tap(buttonCentre(0));
    h.tap(buttonCentre(1));
    // At this point autofill and the scissors are cooling down and the offer of type 5 is running,
    // all on nodes of the scene being replaced.
    h.runScene(engine::Scene::create());  // the level is left mid cool-down and mid offer
    scene_ = nullptr;
    // 20 s outlasts both the 15 s renewals and the 10 s offer, so a timer that survived its scene
    // would fire during these frames.
    h.stepSeconds(20);
    EXPECT_EQ(delegate_.applied, (std::vector<int>{1, 2}));
    EXPECT_EQ(db().getPowerupStatus(5), 1);
}

}  // namespace
