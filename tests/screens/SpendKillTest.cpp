#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "CrashVfs.h"
#include "ScreenFixture.h"
#include "screens/KXUpgradesLayer.h"
#include "screens/PurchaseCredit.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::CrashVfs;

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

/// Each run starts from the files in "before" copied to "run"; a child makes one purchase there
/// and is killed at one boundary of the file layer.
class SpendKill : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        beforeDir_ = h.writablePath() + "before/";
        runDir_ = h.writablePath() + "run/";
        fs::create_directories(beforeDir_);
        fs::create_directories(runDir_);
        engine::FileUtils::getInstance()->setWritablePath(runDir_);
        db().updateUserCoins(500);
        settings().setBoolForKey(KXUpgradesLayer::kFirstTutorialKey, true);
        settings().setBoolForKey(KXUpgradesLayer::kSecondTutorialKey, true);
        forgetGameSingletons();
        fs::copy(runDir_, beforeDir_, fs::copy_options::recursive);
    }

    Kept startGame() {
        forgetGameSingletons();
        engine::FileUtils::getInstance()->setWritablePath(runDir_);
        Kept k{db().getUserCoins(), db().getUserDiamonds(),
               settings().getStringForKey(KXDBController::kPowerupKey),
               settings().getStringForKey(quill::PurchaseCredit::kOrdersKey)};
        forgetGameSingletons();
        return k;
    }

    CrashVfs::ChildEnd spendInChild(CrashVfs::Mode mode, long killAt,
                                    const std::function<void()>& spend) {
        forgetGameSingletons();  // no open connection crosses the fork
        std::error_code ec;
        fs::remove_all(runDir_, ec);
        fs::copy(beforeDir_, runDir_, fs::copy_options::recursive, ec);
        if (ec) return {};
        return CrashVfs::runInChild(mode, killAt, [this, &spend] {
            engine::FileUtils::getInstance()->setWritablePath(runDir_);
            spend();
            forgetGameSingletons();
        });
    }

    std::string beforeDir_, runDir_;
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
    const Kept before = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto whole = spendInChild(CrashVfs::Mode::Kill, 0, c.spend);
        ASSERT_FALSE(whole.killed);
        ASSERT_GT(whole.boundaries, 0);
        const Kept after = startGame();
        ASSERT_EQ(after.coins, c.coins);
        ASSERT_EQ(after.diamonds, c.diamonds);
        ASSERT_NE(after, before);

        for (auto mode : {CrashVfs::Mode::Kill, CrashVfs::Mode::PowerLoss}) {
            for (long n = 1; n <= whole.boundaries; ++n) {
                SCOPED_TRACE((mode == CrashVfs::Mode::Kill ? "kill at " : "power cut at ") +
                             std::to_string(n));
                ASSERT_TRUE(spendInChild(mode, n, c.spend).killed);
                const Kept seen = startGame();
                EXPECT_TRUE(seen == before || seen == after) << seen;
            }
        }
    }
}

}  // namespace
