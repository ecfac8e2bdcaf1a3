/*
 * Checks which powerup ids applyPowerupLoadout() leaves in the session for a given stage and given
 * owned counts in the database. The lists are compared whole, so order and repeats matter too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../app/AppFixture.h"
#include "game/PowerupLoadout.h"

namespace {

using LoadoutTest = AppFixture;

// The session may return null for its entries; that reads as an empty list.
std::vector<int> sessionPowerups() {
    auto* session = KXZSessionController::sharedInstence();
    const int* entries = session->getPowerUpInCurrentSession();
    if (!entries) return {};
    return {entries, entries + session->getNumberOfPowerUpsinCurrentSession()};
}

TEST_F(LoadoutTest, AutofillThenTheStagesRemoversThenOwnedSingleUsePowerups) {
    struct Case {
        int stage;
        int boosters, bombs, freezers;
        std::vector<int> expected;
    };
    // In the row for stage 3, three owned boosters still add 5 just once, while zero bombs and
    // freezers keep 6 and 7 out.
    const Case cases[] = {
        {0, 1, 1, 1, {1, 2, 5, 6, 7}},  // the seeded installation owns one of each
        {1, 0, 0, 0, {1, 3}},          {2, 0, 0, 2, {1, 4, 7}}, {3, 3, 0, 0, {1, 2, 3, 5}},
        {4, 0, 1, 0, {1, 3, 4, 6}},    {5, 0, 0, 0, {1, 2, 4}}, {6, 1, 0, 1, {1, 2, 3, 4, 5, 7}},
    };
    // The session is not cleared between cases, so each also relies on the loadout dropping the
    // previous list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        session().setCurrentStage(c.stage);
        db().updatePowerupStatus(5, c.boosters);
        db().updatePowerupStatus(6, c.bombs);
        db().updatePowerupStatus(7, c.freezers);
        applyPowerupLoadout();
        EXPECT_EQ(sessionPowerups(), c.expected);
    }
}

TEST_F(LoadoutTest, ReplacesWhateverTheLastLevelLeft) {
    session().addPowerUpInCurrentSession(6);
    session().addPowerUpInCurrentSession(6);
    db().updatePowerupStatus(5, 0);
    db().updatePowerupStatus(6, 0);
    db().updatePowerupStatus(7, 0);
    applyPowerupLoadout();
    applyPowerupLoadout();
    EXPECT_EQ(sessionPowerups(), (std::vector<int>{1, 2}));
}

}  // namespace
