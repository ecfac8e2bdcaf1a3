#include "AppFixture.h"
#include "app/SavingBanner.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

constexpr long long kPeriod = 30 * 60;
constexpr const char* kDownTime = KXZSessionController::kLifeDownTimeKey;

/// The lives refill on a running screen that has adopted the session, as every screen does.
class LivesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        start_ = h.clock().nowSeconds();
        showScreen();
    }

    /// Builds a new screen, adopts the session into it and makes it the running scene.
    engine::Layer* showScreen() {
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        scene->addChild(layer.get());
        session().addToScene(layer.get());
        h.runScene(scene);
        return layer.get();
    }

    /// One-second frames: wall clock and frame time move together.
    void passSeconds(long long seconds) {
        for (long long i = 0; i < seconds; ++i) {
            h.clock().advance(1);
            h.director()->stepFrame(1);
        }
    }

    /// A lost level: the life went when it started; the refill is asked to run.
    void loseLevel() {
        db().updateLives(db().getUserLives() - 1);
        session().startUpdatingLives();
    }

    int downTime() { return settings().getIntegerForKey(kDownTime, 0); }
    int at(long long secondsAfterStart) const {
        return static_cast<int>(start_ + secondsAfterStart);
    }

    long long start_ = 0;
};

TEST_F(LivesTest, FullLivesStartNoRefill) {
    for (int lives : {5, 6, 9}) {
        settings().setIntegerForKey(kDownTime, 1234);
        db().updateLives(lives);
        session().startUpdatingLives();
        EXPECT_EQ(db().getUserLives(), 5) << lives;
        EXPECT_FALSE(session().isUpdatingLives()) << lives;
        EXPECT_FALSE(session().isScheduled(KXZSessionController::kRefillKey)) << lives;
        EXPECT_EQ(downTime(), 1234) << lives;
    }
}

TEST_F(LivesTest, TwoLossesInARowRefillOneLifePerPeriodFromTheFirst) {
    loseLevel();
    EXPECT_EQ(downTime(), at(0));
    EXPECT_EQ(session().getRemainingTime(), 0) << "before the first callback";
    passSeconds(600);
    loseLevel();
    EXPECT_EQ(db().getUserLives(), 3);
    EXPECT_EQ(downTime(), at(0)) << "the second loss must not restart the count";
    EXPECT_EQ(session().getRemainingTime(), kPeriod - 600);

    passSeconds(kPeriod - 600 - 1);
    EXPECT_EQ(db().getUserLives(), 3);
    passSeconds(1);
    EXPECT_EQ(db().getUserLives(), 4);
    EXPECT_EQ(downTime(), at(kPeriod));
    EXPECT_TRUE(session().isUpdatingLives());

    passSeconds(kPeriod);
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_EQ(downTime(), 0);
    EXPECT_FALSE(session().isUpdatingLives());
    EXPECT_EQ(session().getRemainingTime(), 0);
    passSeconds(2 * kPeriod);
    EXPECT_EQ(db().getUserLives(), 5);
}

// Lose at 12:00 with 3 left, a life back at 12:30, closed at 12:40, opened at 14:05.
TEST_F(LivesTest, RestartAfterNinetyFiveMinutesFillsUpToFive) {
    db().updateLives(4);
    loseLevel();
    passSeconds(kPeriod);
    ASSERT_EQ(db().getUserLives(), 4);
    passSeconds(600);

    forgetSingletons();
    h.advanceWallClock(85 * 60);
    showScreen();  // the main menu adopts the new session and starts the refill
    EXPECT_FALSE(session().isUpdatingLives());
    EXPECT_EQ(db().getUserLives(), 4);
    session().startUpdatingLives();
    EXPECT_EQ(downTime(), at(kPeriod)) << "a pending refill keeps its moment across restarts";

    passSeconds(1);
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_EQ(downTime(), 0);
    EXPECT_FALSE(session().isUpdatingLives());
}

TEST_F(LivesTest, TimeClosedCountsAndTheServedPartCarriesOver) {
    db().updateLives(2);
    loseLevel();  // 1 life
    forgetSingletons();
    h.advanceWallClock(75 * 60 - 1);
    showScreen();
    session().startUpdatingLives();

    passSeconds(1);  // 75 minutes: two lives, 15 minutes served towards the third
    EXPECT_EQ(db().getUserLives(), 3);
    EXPECT_EQ(downTime(), at(2 * kPeriod));
    passSeconds(1);
    EXPECT_EQ(session().getRemainingTime(), kPeriod - 15 * 60 - 1);
    passSeconds(kPeriod - 15 * 60 - 2);
    EXPECT_EQ(db().getUserLives(), 3);
    passSeconds(1);
    EXPECT_EQ(db().getUserLives(), 4);
}

TEST_F(LivesTest, WinsDuringTheRefillDoNotStopItAndTheNextPeriodCapsAtFive) {
    db().updateLives(4);
    loseLevel();  // 3 lives
    passSeconds(600);
    db().updateLives(db().getUserLives() + 1);  // a won level gives its life back
    passSeconds(600);
    db().updateLives(db().getUserLives() + 1);
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_TRUE(session().isUpdatingLives());

    passSeconds(kPeriod - 1200);
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_FALSE(session().isUpdatingLives());
    EXPECT_EQ(downTime(), 0);
    EXPECT_EQ(session().getRemainingTime(), 0);
}

TEST_F(LivesTest, RefillFollowsTheSessionFromScreenToScreen) {
    db().updateLives(4);
    loseLevel();
    passSeconds(600);

    engine::Layer* next = showScreen();
    // A screen adopting it twice keeps one session, one saving banner and one timer.
    session().addToScene(next);
    EXPECT_EQ(next->getChildrenCount(), 2u);
    EXPECT_EQ(SavingBanner::sharedInstance()->getParent(), next);
    EXPECT_EQ(session().getParent(), next);
    EXPECT_TRUE(session().isScheduled(KXZSessionController::kRefillKey));

    passSeconds(kPeriod - 600);
    EXPECT_EQ(db().getUserLives(), 4);
    EXPECT_EQ(downTime(), at(kPeriod));
}

}  // namespace
