/*
 * Runs one spend or credit at a time in a child, stops the child at each file boundary in turn,
 * and reads the stores as the next start finds them. An undisturbed run comes first and gives both
 * the number of boundaries and the state after the action. Each interrupted run must then leave
 * exactly the state before or the state after, so a payment without its goods, or goods without
 * their payment, shows up as a third state.
 */
#include <functional>
#include <ostream>
#include <string>

#include "KillFixture.h"
#include "app/Ledger.h"
#include "data/PriceTable.h"
#include "screens/KXUpgradesLayer.h"
#include "screens/PurchaseCredit.h"

namespace {

/// What a start finds of what a spend or a credit changes.
struct Kept {
    int coins = 0;
    int diamonds = 0;
    std::string powerups;
    std::string orders;
    int lives = 0;
    int stage1 = 0;    // stage 1's status
    std::string outs;  // purchases and gifts out
    // Compares all fields together, so new coins beside old powerups equal neither the state
    // before nor the one after.
    bool operator==(const Kept&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Kept& k) {
    return out << k.coins << " coins, " << k.diamonds << " diamonds, powerups " << k.powerups
               << ", orders '" << k.orders << "', " << k.lives << " lives, stage 1 " << k.stage1
               << ", out '" << k.outs << "'";
}

/// A child makes one purchase and is killed at one boundary of the file layer.
class SpendKill : public KillFixture {
protected:
    void SetUp() override {
        KillFixture::SetUp();
        startFrom([this] {
            // The seed has to give each case something to change: enough money for the prices,
            // units of powerup 1 to spend, gifts waiting, and lives that can go down as well as
            // up.
            db().updateUserCoins(500);
            db().updateDiamonds(80);
            db().updateLives(2);
            db().updatePowerupStatus(1, 2);
            quill::Ledger::startGifts("sb-1,sb-2");
            settings().setBoolForKey(KXUpgradesLayer::kFirstTutorialKey, true);
            settings().setBoolForKey(KXUpgradesLayer::kSecondTutorialKey, true);
        });
    }

    Kept startGame() {
        return afterRestart([this] {
            return Kept{db().getUserCoins(),
                        db().getUserDiamonds(),
                        settings().getStringForKey(KXDBController::kPowerupKey),
                        settings().getStringForKey(quill::PurchaseCredit::kOrdersKey),
                        db().getUserLives(),
                        db().getStageStatus(1),
                        settings().getStringForKey(quill::Ledger::kPurchasesOutKey) + "|" +
                            quill::Ledger::giftsOut()};
        });
    }
};

// Calls the row's callback directly instead of sending a tap. If the layer cannot be created
// nothing is bought, and the test notices because the state stays the same.
void tapRow(int tag) {
    if (auto upgrades = KXUpgradesLayer::create()) upgrades->upgradeMenuCallback(tag);
}

TEST_F(SpendKill, WhatIsPaidAndWhatItBuysAreKeptTogether) {
    using quill::PriceTable;
    const struct {
        const char* what;
        std::function<void()> spend;
        int coins, diamonds;  // after it
    } cases[] = {
        {"a bomb for diamonds", [] { tapRow(KXUpgradesLayer::kBombTag); }, 500,
         80 - PriceTable::kUnit},
        {"an autofill upgrade for coins", [] { tapRow(KXUpgradesLayer::kAutofillTag); },
         500 - PriceTable::upgrade(0), 80},
        {"a coin pack with its order",
         [] {
             quill::PurchaseCredit::shared().onProductPurchasedWithOrder(true, "gold_coins_5000",
                                                                         "o-1");
         },
         5500, 80},
        // The ledger's own operations, as every screen calls them.
        {"a life", [] { quill::Ledger::buyLife(); }, 500, 80 - PriceTable::kLife},
        {"a stage", [] { quill::Ledger::unlockStage(1); }, 500, 80 - PriceTable::stage(28)},
        {"a level's life taken", [] { quill::Ledger::takeLevelLife(); }, 500, 80},
        {"a level's life given back", [] { quill::Ledger::giveBackLevelLife(); }, 500, 80},
        {"the gifts out", [] { quill::Ledger::creditGifts(); }, 500, 80},
        {"a purchase started", [] { quill::Ledger::startPurchase("diamonds_10"); }, 500, 80},
        {"a unit spent in play", [] { quill::Ledger::spendUnit(1); }, 500, 80},
    };
    // Read once and compared in all cases, so each child has to begin from the seeded state and
    // not from what the last case left.
    const Kept before = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Boundary 0 stops nothing: the child runs to its end and the boundaries it passed are
        // counted.
        const auto whole = actInChild(CrashVfs::Mode::Kill, 0, c.spend);
        ASSERT_FALSE(whole.killed);
        ASSERT_GT(whole.boundaries, 0);
        const Kept after = startGame();
        ASSERT_EQ(after.coins, c.coins);
        ASSERT_EQ(after.diamonds, c.diamonds);
        // Equal states would let the loop below pass without proving anything. Where coins and
        // diamonds stay at 500 and 80, as for a life taken, another field has to differ.
        ASSERT_NE(after, before);

        for (auto mode : {CrashVfs::Mode::Kill, CrashVfs::Mode::PowerLoss}) {
            for (long n = 1; n <= whole.boundaries; ++n) {
                SCOPED_TRACE((mode == CrashVfs::Mode::Kill ? "kill at " : "power cut at ") +
                             std::to_string(n));
                // A child that was not stopped at n would only repeat the undisturbed run, so that
                // ends the test.
                ASSERT_TRUE(actInChild(mode, n, c.spend).killed);
                const Kept seen = startGame();
                EXPECT_TRUE(seen == before || seen == after) << seen;
            }
        }
    }
}

}  // namespace
