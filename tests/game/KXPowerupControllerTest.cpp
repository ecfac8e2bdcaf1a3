/*
 * Checks when a used powerup becomes available again and which types ever do. The fixture adds the
 * controller to a running scene, because its renewals advance with the harness clock, and records
 * each activation the delegate hears of. A test deactivates a type, steps time to either side of
 * the renew time kept in the database, and compares the availability flag with the recorded calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../app/AppFixture.h"
#include "engine/scene/Scene.h"
#include "game/KXPowerupController.h"

namespace {

struct RecordingControllerDelegate : KXPowerupControllerDelegate {
    void powerupDidActivate(int type) override { activated.push_back(type); }
    std::vector<int> activated;
};

class PowerupControllerTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        auto scene = engine::Scene::create();
        auto controller = KXPowerupController::create();
        controller->setDelegate(&delegate_);
        scene->addChild(controller.get());
        controller_ = controller.get();
        h.runScene(scene);
    }

    RecordingControllerDelegate delegate_;
    KXPowerupController* controller_ = nullptr;
};

TEST_F(PowerupControllerTest, AutofillComesBackOnceAfterItsRenewTime) {
    db().updatePowerupRenewTime(1, 13.5f);
    controller_->deactivatePowerup(1);
    EXPECT_FALSE(controller_->isPowerupActivated(1));
    // Just short of the 13.5 s set above; the 0.2 s step below brings it to 13.6 s.
    h.stepSeconds(13.4);
    EXPECT_FALSE(controller_->isPowerupActivated(1));
    EXPECT_TRUE(delegate_.activated.empty());
    h.stepSeconds(0.2);
    EXPECT_TRUE(controller_->isPowerupActivated(1));
    // Long enough for two more periods of 13.5 s, so a timer that repeated would add entries to
    // the vector.
    h.stepSeconds(30);
    EXPECT_EQ(delegate_.activated, (std::vector<int>{1}));
}

TEST_F(PowerupControllerTest, RenewTimeIsReadAtEachUse) {
    controller_->deactivatePowerup(4);
    h.stepSeconds(15.1);  // the seeded time
    EXPECT_TRUE(controller_->isPowerupActivated(4));

    db().updatePowerupRenewTime(4, 12.0f);  // an upgrade bought meanwhile
    controller_->deactivatePowerup(4);
    // Enough for the new 12 s but not for the seeded time, so this passes only if the second use
    // read the database again.
    h.stepSeconds(12.1);
    EXPECT_TRUE(controller_->isPowerupActivated(4));
    EXPECT_EQ(delegate_.activated, (std::vector<int>{4, 4}));
}

TEST_F(PowerupControllerTest, EachRenewingTypeReportsItself) {
    // All four wait at once, so one type's renewal must not replace another's.
    for (int type = 1; type <= 4; ++type) controller_->deactivatePowerup(type);
    h.stepSeconds(15.1);
    EXPECT_EQ(delegate_.activated, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(PowerupControllerTest, SingleUseTypesNeverComeBack) {
    for (int type = 5; type <= 7; ++type) controller_->deactivatePowerup(type);
    h.stepSeconds(100);
    for (int type = 5; type <= 7; ++type) EXPECT_FALSE(controller_->isPowerupActivated(type));
    EXPECT_TRUE(delegate_.activated.empty());
}

TEST_F(PowerupControllerTest, PausedLevelHoldsTheRenewal) {
    controller_->deactivatePowerup(2);
    h.stepSeconds(10);
    controller_->pause();
    h.stepSeconds(10);
    EXPECT_FALSE(controller_->isPowerupActivated(2));
    controller_->resume();
    // 10 s before the pause and 5.1 s after it make 15.1 s; the ten paused seconds do not count.
    h.stepSeconds(5.1);
    EXPECT_TRUE(controller_->isPowerupActivated(2));
}

TEST_F(PowerupControllerTest, FlagsOfValuesOutsideTheirRangeStayAsBuilt) {
    struct Case {
        int type;
        bool available;
        bool removable;
    };
    // Types 1 to 7 start available, but only 2 to 4 can be removed for good. Numbers outside the
    // range read as false and ignore the removal.
    const Case cases[] = {{-1, false, false}, {0, false, false}, {1, true, false},
                          {2, true, true},    {3, true, true},   {4, true, true},
                          {5, true, false},   {7, true, false},  {8, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(controller_->isPowerupActivated(c.type), c.available);
        EXPECT_FALSE(controller_->isPowerUpDeactivatedParmanently(c.type));
        controller_->parmanentlyDeactivate(c.type);
        EXPECT_EQ(controller_->isPowerUpDeactivatedParmanently(c.type), c.removable);
        EXPECT_EQ(controller_->isPowerupActivated(c.type), c.available)
            << "removal does not touch availability";
    }
    // Out-of-range types must start no renewal either.
    controller_->deactivatePowerup(0);
    controller_->deactivatePowerup(8);
    h.stepSeconds(20);
    EXPECT_TRUE(delegate_.activated.empty());
}

}  // namespace
