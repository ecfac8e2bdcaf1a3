#include <filesystem>
#include <string>
#include <vector>

#include "CrashVfs.h"
#include "ScreenFixture.h"
#include "data/RecordString.h"
#include "screens/KXZStages.h"
#include "screens/UnlockPopup.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::CrashVfs;

/// What a start finds of what a stage bought with diamonds changes.
struct Bought {
    int diamonds = 0;
    std::string stageOne;  // stage 1's status field
    bool operator==(const Bought&) const = default;
};

/// Each run starts from the files in "before" copied to "run"; a child builds the stage
/// selection there and buys stage 1 open, and is killed at one boundary of the file layer.
class StagesUnlockKill : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        beforeDir_ = h.writablePath() + "before/";
        runDir_ = h.writablePath() + "run/";
        fs::create_directories(beforeDir_);
        fs::create_directories(runDir_);
        engine::FileUtils::getInstance()->setWritablePath(runDir_);
        db().updateDiamonds(56);
        settings().setBoolForKey(KXZStages::kFirstTutorialKey, true);
        settings().setBoolForKey(KXZStages::kSecondTutorialKey, true);
        forgetGameSingletons();
        fs::copy(runDir_, beforeDir_, fs::copy_options::recursive);
    }

    Bought startGame() {
        forgetGameSingletons();
        engine::FileUtils::getInstance()->setWritablePath(runDir_);
        const std::string stages = settings().getStringForKey("STAGE_STATS");
        Bought b{db().getUserDiamonds(), std::string(quill::records::fieldText(stages, 1, 2))};
        forgetGameSingletons();
        return b;
    }

    CrashVfs::ChildEnd buyInChild(CrashVfs::Mode mode, long killAt) {
        forgetGameSingletons();  // no open connection crosses the fork
        std::error_code ec;
        fs::remove_all(runDir_, ec);
        fs::copy(beforeDir_, runDir_, fs::copy_options::recursive, ec);
        if (ec) return {};
        return CrashVfs::runInChild(mode, killAt, [this] {
            engine::FileUtils::getInstance()->setWritablePath(runDir_);
            if (auto stages = KXZStages::create()) {
                stages->mapIconAtion(1);
                stages->unlockPopupCallback(UnlockPopup::kUnlock);
            }
            forgetGameSingletons();
        });
    }

    std::string beforeDir_, runDir_;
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
            ASSERT_TRUE(buyInChild(mode, n).killed);
            const Bought seen = startGame();
            EXPECT_TRUE(seen == before || seen == after)
                << seen.diamonds << " diamonds, stage 1 status " << seen.stageOne;
        }
    }
}

}  // namespace
