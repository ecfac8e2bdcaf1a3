#include "ScreenFixture.h"
#include "game/KXGameLayer.h"
#include "screens/KXZSignin.h"
#include "screens/KXZStages.h"

// The loop a player goes round: map -> level -> results -> next, replay or back to the map.
// The level's own play is driven elsewhere; here finishLevel stores a run's outcome as the
// level does when it ends.
namespace {

class CoreLoopTest : public ScreenFixture {
protected:
    /// Touches the level's tile on the map and its start popup's play.
    void startFromMap(int level) {
        h.tap(tile(level));
        ASSERT_NE(button("popup_play_button.png"), nullptr) << "level " << level << " has no popup";
        h.tap(button("popup_play_button.png"));
        h.step();
        ASSERT_NE(shown<KXGameLayer>(), nullptr) << "level " << level << " did not start";
    }
    void tapFrame(const std::string& frame) {
        const auto found = framesNamed(frame);
        ASSERT_FALSE(found.empty()) << frame;
        h.tap(found.front());
        h.step();
    }
    /// From the results back to the map: home to the main menu (its first-run card tapped
    /// away), play to the stage selection (its first tutorial tapped away), the first stage.
    void backToTheMap() {
        tapFrame("home_button.png");
        ASSERT_EQ(shownSceneName(), "MainMenu");
        if (shown<KXZSignin>()->isTutorialShowing()) h.tap({384, 512});
        h.tap(h.findByTag(KXZSignin::kPlayTag));
        h.step();
        if (shown<KXZStages>()->isTutorialShowing()) h.tap({384, 600});
        h.tap(h.findByTag(KXZStages::kStageTagBase));
        h.step();
        ASSERT_NE(shown<KXZMapLayer>(), nullptr);
    }
};

TEST_F(CoreLoopTest, WinningALevelOpensTheNextTileWithTheStarsOnTheMap) {
    openMap(0);
    startFromMap(0);
    finishLevel(3, 42.5f, 1.0f, 325);
    EXPECT_EQ(framesNamed("popup_star_icon.png").size(), 3u);
    EXPECT_FALSE(framesNamed("end_next_button.png").empty());

    backToTheMap();
    EXPECT_NE(h.findLabel("2"), nullptr) << "level 2 is open";
    EXPECT_EQ(framesNamed("lockIcon_1.png").size(), 10u);
    EXPECT_EQ(framesNamed("star_gold.png").size(), 3u);
    EXPECT_NE(h.findLabel("3"), nullptr) << "the stage's star count";
    EXPECT_EQ(db().getUserLives(), 5);

    startFromMap(1);
    EXPECT_EQ(session().getCurrentLevelNum(), 1);
}

TEST_F(CoreLoopTest, LosingALevelCostsItsLifeAndStartsTheRefill) {
    openMap(0);
    startFromMap(0);
    EXPECT_EQ(db().getUserLives(), 4) << "a level takes a life when it starts";
    finishLevel(0, 12.0f, 0.5f, 25);
    EXPECT_EQ(db().getUserLives(), 4);
    EXPECT_TRUE(session().isUpdatingLives());
    EXPECT_EQ(engine::SettingsStore::getInstance()->getIntegerForKey("Life_Down_Time", 0),
              engine::testing::Harness::kWallClockStart);
    EXPECT_TRUE(framesNamed("end_next_button.png").empty());

    // The refill keeps counting on the results screen and the map after it.
    h.advanceWallClock(30 * 60);
    h.stepSeconds(1.5);
    EXPECT_EQ(db().getUserLives(), 5);
}

TEST_F(CoreLoopTest, ReplayWithNoLivesBuysALifeForExactlyFiveDiamondsThenPlays) {
    db().updateLives(1);
    db().updateDiamonds(5);
    openMap(0);
    startFromMap(0);
    finishLevel(0, 10.0f, 0.4f, 25);
    ASSERT_EQ(db().getUserLives(), 0);

    tapFrame("end_replay_button.png");
    ASSERT_NE(shown<KXZLevelEnd>(), nullptr);
    tapFrame("unlockButton.png");
    EXPECT_EQ(db().getUserDiamonds(), 0);
    EXPECT_EQ(db().getUserLives(), 1);
    EXPECT_TRUE(framesNamed("unlockPopupBg.png").empty()) << "the popup closed";
    EXPECT_NE(h.findLabel("Bought a life for 5 diamonds."), nullptr);

    tapFrame("end_replay_button.png");
    EXPECT_NE(shown<KXGameLayer>(), nullptr);
}

TEST_F(CoreLoopTest, NextWithNoLivesOffersALifeInsteadOfAFreeLevel) {
    db().updateLevelStars(0, 0, 2);  // won before, so next leads on even after a loss
    db().updateLevelStatus(0, 1, 1);
    db().updateLives(1);
    db().updateDiamonds(5);
    openMap(0);
    startFromMap(0);
    finishLevel(0, 10.0f, 0.4f, 25);
    ASSERT_EQ(db().getUserLives(), 0);

    tapFrame("end_next_button.png");
    ASSERT_NE(shown<KXZLevelEnd>(), nullptr) << "no level starts without a life";
    EXPECT_NE(h.findLabel("You are left with 0 lives"), nullptr);
    EXPECT_EQ(session().getCurrentLevelNum(), 0);
    tapFrame("unlockButton.png");
    ASSERT_EQ(db().getUserLives(), 1);

    tapFrame("end_next_button.png");
    EXPECT_NE(shown<KXGameLayer>(), nullptr);
    EXPECT_EQ(session().getCurrentLevelNum(), 1);
    EXPECT_EQ(db().getUserLives(), 0) << "the bought life is spent on the next level";
}

TEST_F(CoreLoopTest, NextAfterTheStagesLastLevelStartsTheNextStagesFirst) {
    db().updateLevelStatus(0, 11, 1);
    db().updateStageStatus(1, 1);  // open: a locked one offers its lock (the level end's test)
    openMap(0);
    startFromMap(11);
    finishLevel(2, 30.0f, 0.9f, 100);
    tapFrame("end_next_button.png");
    EXPECT_NE(shown<KXGameLayer>(), nullptr);
    EXPECT_EQ(session().getCurrentStage(), 1);
    EXPECT_EQ(session().getCurrentLevelNum(), 0);
}

}  // namespace
