/*
 * Checks that a payment and what it buys reach storage together or not at all. Each spend first
 * runs to its end in a child process, which gives the finished state and the number of file
 * boundaries it crosses. It then runs again once per boundary and per way of dying, and a new
 * start must find either the state before or the state after, never a mix.
 */
#include <functional>
#include <ostream>
#include <string>

#include "KillFixture.h"
#include "screens/KXUpgradesLayer.h"
#include "screens/PurchaseCredit.h"

namespace {

/// What a start finds of what a spend or a credit changes.
struct Kept {
    int coins = 0;
    int diamonds = 0;
    std::string powerups;
    std::string orders;
    bool operator==(const Kept&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Kept& k) {
    return out << k.coins << " coins, " << k.diamonds << " diamonds, powerups " << k.powerups
               << ", orders '" << k.orders << "'";
}

/// A child makes one purchase and is killed at one boundary of the file layer.
class SpendKill : public KillFixture {
protected:
    void SetUp() override {
        KillFixture::SetUp();
        startFrom([this] {
            // 500 coins is exactly what the autofill upgrade takes, so that case ends at 0.
            db().updateUserCoins(500);
            settings().setBoolForKey(KXUpgradesLayer::kFirstTutorialKey, true);
            settings().setBoolForKey(KXUpgradesLayer::kSecondTutorialKey, true);
        });
    }

    Kept startGame() {
        // The values are read after a restart, so they show what was stored and not what a running
        // game still holds in memory.
        return afterRestart([this] {
            return Kept{db().getUserCoins(), db().getUserDiamonds(),
                        settings().getStringForKey(KXDBController::kPowerupKey),
                        settings().getStringForKey(quill::PurchaseCredit::kOrdersKey)};
        });
    }
};

void tapRow(int tag) {
    if (auto upgrades = KXUpgradesLayer::create()) upgrades->upgradeMenuCallback(tag);
}

TEST_F(SpendKill, WhatIsPaidAndWhatItBuysAreKeptTogether) {
    const struct {
        const char* what;
        std::function<void()> spend;
        int coins, diamonds;  // after it
    } cases[] = {
        {"a bomb for diamonds", [] { tapRow(KXUpgradesLayer::kBombTag); }, 500, 5},
        {"an autofill upgrade for coins", [] { tapRow(KXUpgradesLayer::kAutofillTag); }, 0, 15},
        {"a coin pack with its order",
         [] {
             quill::PurchaseCredit::shared().onProductPurchasedWithOrder(true, "gold_coins_5000",
                                                                         "o-1");
         },
         5500, 15},
    };
    // All runs are compared with this one state, so a spend must not carry over into the next: the
    // bomb leaves 5 diamonds, yet the upgrade after it expects 15.
    const Kept before = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Boundary 0 stands for no kill, which is why the loop below counts from 1.
        const auto whole = actInChild(CrashVfs::Mode::Kill, 0, c.spend);
        ASSERT_FALSE(whole.killed);
        ASSERT_GT(whole.boundaries, 0);
        const Kept after = startGame();
        ASSERT_EQ(after.coins, c.coins);
        ASSERT_EQ(after.diamonds, c.diamonds);
        // If the two states were equal, the either-or check below could not tell a lost purchase
        // from a kept one.
        ASSERT_NE(after, before);

        for (auto mode : {CrashVfs::Mode::Kill, CrashVfs::Mode::PowerLoss}) {
            for (long n = 1; n <= whole.boundaries; ++n) {
                SCOPED_TRACE((mode == CrashVfs::Mode::Kill ? "kill at " : "power cut at ") +
                             std::to_string(n));
                // A run that outlived its boundary would prove nothing, so the child must really
                // have died there.
                ASSERT_TRUE(actInChild(mode, n, c.spend).killed);
                const Kept seen = startGame();
                EXPECT_TRUE(seen == before || seen == after) << seen;
            }
        }
    }
}

}  // namespace
