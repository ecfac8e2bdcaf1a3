/*
 * Checks how coins, diamonds, lives and powerup units are earned and spent: a purchase takes its
 * whole price and delivers, or returns false and takes nothing. Each fixture test writes the
 * starting balances straight into the database, calls the static `Ledger` functions and reads the
 * balances back. Amounts just below a price, at a ceiling and far outside the valid range are used
 * on purpose, since stored values may be damaged. Gifts take two stages, first noted as out and
 * later credited or dropped.
 */
#include <climits>

#include "AppFixture.h"
#include "app/Ledger.h"

namespace {

using quill::Ledger;
using quill::LedgerCeilings;

using LedgerTest = AppFixture;

// Covers both ends of the range. A negative start is raised to 0 before the delta is added, so
// INT_MIN + 1 gives 1, while 3 - 10 is cut to 0 afterwards. INT_MAX + 500 would overflow an int,
// so the sum has to be formed in a wider type before it is cut to the ceiling.
TEST(LedgerSums, AddsSaturateAtTheirCeilingAndNeverGoBelowZero) {
    const struct {
        int value;
        long long delta;
        int ceiling, sum;
    } cases[] = {
        {10, 5, 100, 15},
        {INT_MAX, 500, LedgerCeilings::kDiamonds, LedgerCeilings::kDiamonds},
        {LedgerCeilings::kCoins - 1, 500000, LedgerCeilings::kCoins, LedgerCeilings::kCoins},
        {3, -10, 100, 0},
        {INT_MIN, 1, 100, 1},  // a damaged negative value counts as none
        {5, LLONG_MAX / 2, LedgerCeilings::kUnits, LedgerCeilings::kUnits},
        {2147483647, 1, LedgerCeilings::kUnits, LedgerCeilings::kUnits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " + " + std::to_string(c.delta));
        EXPECT_EQ(Ledger::saturatingAdd(c.value, c.delta, c.ceiling), c.sum);
    }
}

TEST_F(LedgerTest, SpendsTakeThePriceOrNothing) {
    const int bomb = 1;
    constexpr int kLife = quill::PriceTable::kLife, kUnit = quill::PriceTable::kUnit;
    // Wraps a call that is checked only by its effect, so that it fits the table's `bool (*)()`
    // column. It must capture nothing, or it would not convert to a plain function pointer.
    const auto giveBack = [] {
        Ledger::giveBackLevelLife();
        return true;
    };
    // Every row sets and checks all three counts, so a spend that touches the wrong one fails too.
    // A refused purchase leaves an oversized count at INT_MAX, whereas a negative count ends as 0
    // even though the spend is refused.
    const struct {
        const char* what;
        int diamonds, lives, units;
        bool (*spend)();
        bool done;
        int diamondsAfter, livesAfter, unitsAfter;
    } cases[] = {
        {"a life", kLife, 4, 0, [] { return Ledger::buyLife(); }, true, 0, 5, 0},
        {"a life, too few diamonds", kLife - 1, 4, 0, [] { return Ledger::buyLife(); }, false,
         kLife - 1, 4, 0},
        {"a life, lives full", 50, 5, 0, [] { return Ledger::buyLife(); }, false, 50, 5, 0},
        {"a unit", kUnit, 1, 2, [] { return Ledger::buyUnit(1); }, true, 0, 1, 3},
        {"a unit, too few diamonds", kUnit - 1, 1, 2, [] { return Ledger::buyUnit(1); }, false,
         kUnit - 1, 1, 2},
        {"a unit at the ceiling", 50, 1, LedgerCeilings::kUnits, [] { return Ledger::buyUnit(1); },
         false, 50, 1, LedgerCeilings::kUnits},
        {"a unit over the ceiling, as read back", 50, 1, INT_MAX, [] { return Ledger::buyUnit(1); },
         false, 50, 1, INT_MAX},
        {"a unit spent in play", 0, 1, 3, [] { return Ledger::spendUnit(1); }, true, 0, 1, 2},
        {"no unit to spend", 0, 1, 0, [] { return Ledger::spendUnit(1); }, false, 0, 1, 0},
        {"a negative count read back", 0, 1, -4, [] { return Ledger::spendUnit(1); }, false, 0, 1,
         0},
        // A level's start and a won level's end: a life spent and earned back, for nothing.
        {"a level's life", 0, 3, 0, [] { return Ledger::takeLevelLife(); }, true, 0, 2, 0},
        {"no life for a level", 0, 0, 0, [] { return Ledger::takeLevelLife(); }, false, 0, 0, 0},
        {"a negative count of lives read back", 0, -3, 0, [] { return Ledger::takeLevelLife(); },
         false, 0, 0, 0},
        {"a level's life given back", 0, 2, 0, giveBack, true, 0, 3, 0},
        {"given back with lives full", 0, 5, 0, giveBack, true, 0, 5, 0},
        {"given back above full (gifts)", 0, 7, 0, giveBack, true, 0, 7, 0},
        {"given back over the ceiling, as read back", 0, INT_MAX, 0, giveBack, true, 0,
         LedgerCeilings::kLives, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All balances are written anew for each row, so no row depends on what an earlier one
        // left.
        db().updateDiamonds(c.diamonds);
        db().updateLives(c.lives);
        db().updatePowerupStatus(bomb, c.units);
        EXPECT_EQ(c.spend(), c.done);
        EXPECT_EQ(db().getUserDiamonds(), c.diamondsAfter);
        EXPECT_EQ(db().getUserLives(), c.livesAfter);
        EXPECT_EQ(db().getPowerupStatus(bomb), c.unitsAfter);
    }
}

TEST_F(LedgerTest, UpgradesAreSoldAtTheTablesPricesUntilThePowerupIsFull) {
    const int hammer = 3;
    // `made` is the number of upgrades already sold, and each successful purchase moves the
    // powerup on to the next price. The rounds must therefore run in order from a powerup with no
    // upgrades.
    for (int made = 0; made < static_cast<int>(quill::PriceTable::kUpgrades.size()); ++made) {
        SCOPED_TRACE(made);
        const int price = quill::PriceTable::upgrade(made);
        // Read before the refused attempt, so the later comparison also shows that the refusal did
        // not shorten the renew time.
        const float renew = db().getPowerupRenewTime(hammer);
        db().updateUserCoins(price - 1);
        EXPECT_FALSE(Ledger::buyUpgrade(hammer));
        EXPECT_EQ(db().getUserCoins(), price - 1);
        db().updateUserCoins(price + 7);
        EXPECT_TRUE(Ledger::buyUpgrade(hammer));
        EXPECT_EQ(db().getUserCoins(), 7);
        EXPECT_FLOAT_EQ(db().getPowerupRenewTime(hammer), renew - Ledger::kRenewTimeSaved);
    }
    // With the most coins a player can hold, a refusal can only come from the powerup being full,
    // not from the price.
    db().updateUserCoins(LedgerCeilings::kCoins);
    EXPECT_FALSE(Ledger::buyUpgrade(hammer)) << "a full powerup is not sold more";
    EXPECT_EQ(db().getUserCoins(), LedgerCeilings::kCoins);
}

TEST_F(LedgerTest, ALevelsCoinsStopAtTheCeiling) {
    // 10 below the ceiling plus 35 would pass it by 25, so only 10 of the coins are kept. The
    // second case starts above the ceiling and adds INT_MAX, which must neither wrap round nor
    // stay above it.
    db().updateUserCoins(LedgerCeilings::kCoins - 10);
    Ledger::earnCoins(35);
    EXPECT_EQ(db().getUserCoins(), LedgerCeilings::kCoins);
    db().updateUserCoins(INT_MAX);
    Ledger::earnCoins(INT_MAX);
    EXPECT_EQ(db().getUserCoins(), LedgerCeilings::kCoins);
}

TEST_F(LedgerTest, AStageIsBoughtOnceAtItsOnePrice) {
    EXPECT_EQ(Ledger::stageStars(1), 28);
    EXPECT_EQ(Ledger::stagePrice(Ledger::stageStars(1)), quill::PriceTable::stage(28));
    db().updateStageStatus(1, 0);
    // One diamond short: the price is 56, as the later 120 - 64 shows. The second unlock returns
    // false and the balance stays at 64, so an open stage costs nothing more.
    db().updateDiamonds(55);
    EXPECT_FALSE(Ledger::unlockStage(1));
    EXPECT_EQ(db().getStageStatus(1), 0);
    db().updateDiamonds(120);
    EXPECT_TRUE(Ledger::unlockStage(1));
    EXPECT_FALSE(Ledger::unlockStage(1)) << "an open stage is not sold again";
    EXPECT_EQ(db().getUserDiamonds(), 64);
    EXPECT_EQ(db().getStageStatus(1), 1);
}

TEST_F(LedgerTest, GiftsOutAreCreditedOnceUpToTheMaximum) {
    db().updateLives(3);
    ASSERT_TRUE(Ledger::startGifts("sb-1"));
    // Appends to the comma-separated list instead of replacing it, so all three gifts are credited
    // in one go. Crediting empties the list, which is what keeps a repeated call from adding lives
    // twice.
    ASSERT_TRUE(Ledger::startGifts("sb-2,sb-3"));  // the earlier ones are still owed
    EXPECT_EQ(Ledger::giftsOut(), "sb-1,sb-2,sb-3");
    EXPECT_TRUE(Ledger::creditGifts());
    EXPECT_EQ(db().getUserLives(), KXZSessionController::kMaxLives);
    EXPECT_EQ(Ledger::giftsOut(), "");
    EXPECT_FALSE(Ledger::creditGifts()) << "nothing out: nothing credited";
    EXPECT_EQ(db().getUserLives(), KXZSessionController::kMaxLives);

    ASSERT_TRUE(Ledger::startGifts("sb-4"));
    // Drops the gifts that are out, so there is nothing left for the next credit to find.
    Ledger::giftsFailed();
    EXPECT_FALSE(Ledger::creditGifts());
}

}  // namespace
