/*
 * Runs the purchase that opens stage 1 in a child process, kills it at each boundary of the file
 * layer, and requires the next start to find the state from before the purchase or the one after
 * it, never a mix. An unkilled run first counts the boundaries, then both crash modes are tried at
 * each of them, with the child starting from the same prepared files every time.
 */
#include <string>
#include <vector>

#include "KillFixture.h"
#include "data/RecordString.h"
#include "screens/KXZStages.h"
#include "screens/UnlockPopup.h"

namespace {

/// What a start finds of what a stage bought with diamonds changes.
struct Bought {
    int diamonds = 0;
    std::string stageOne;  // stage 1's status field
    bool operator==(const Bought&) const = default;
};

/// A child builds the stage selection, buys stage 1 open and is killed at one boundary of the
/// file layer.
class StagesUnlockKill : public KillFixture {
protected:
    void SetUp() override {
        KillFixture::SetUp();
        // The balance is exactly what the purchase takes, so a half-kept one would show as 56
        // diamonds with status "1", or 0 with status "0".
        startFrom([this] {
            db().updateDiamonds(56);
            settings().setBoolForKey(KXZStages::kFirstTutorialKey, true);
            settings().setBoolForKey(KXZStages::kSecondTutorialKey, true);
        });
    }

    Bought startGame() {
        return afterRestart([this] {
            const std::string stages = settings().getStringForKey("STAGE_STATS");
            return Bought{db().getUserDiamonds(),
                          std::string(quill::records::fieldText(stages, 1, 2))};
        });
    }

    CrashVfs::ChildEnd buyInChild(CrashVfs::Mode mode, long killAt) {
        return actInChild(mode, killAt, [] {
            if (auto stages = KXZStages::create()) {
                stages->mapIconAtion(1);
                stages->popups().popupCallback(UnlockPopup::kUnlock);
            }
        });
    }
};

TEST_F(StagesUnlockKill, TheDiamondsPaidAndTheStageOpenedAreKeptTogether) {
    const Bought before = startGame();
    ASSERT_EQ(before, (Bought{56, "0"}));
    const auto whole = buyInChild(CrashVfs::Mode::Kill, 0);
    ASSERT_FALSE(whole.killed);
    ASSERT_GT(whole.boundaries, 0);
    const Bought after = startGame();
    ASSERT_EQ(after, (Bought{0, "1"}));

    for (auto mode : {CrashVfs::Mode::Kill, CrashVfs::Mode::PowerLoss}) {
        for (long n = 1; n <= whole.boundaries; ++n) {
            SCOPED_TRACE((mode == CrashVfs::Mode::Kill ? "kill at " : "power cut at ") +
                         std::to_string(n));
            // Without this check, a child that finished before boundary n would pass as the
            // "after" state and the boundary would go untested.
            ASSERT_TRUE(buyInChild(mode, n).killed);
            const Bought seen = startGame();
            EXPECT_TRUE(seen == before || seen == after)
                << seen.diamonds << " diamonds, stage 1 status " << seen.stageOne;
        }
    }
}

}  // namespace
