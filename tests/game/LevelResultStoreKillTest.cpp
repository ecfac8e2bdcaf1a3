#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "../app/AppFixture.h"
#include "CrashVfs.h"
#include "data/RecordString.h"
#include "engine/resource/FileUtils.h"
#include "game/LevelResultStore.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::CrashVfs;

/// What a start shows of the player's progress: every settings entry and the database's
/// totals.
struct Progress {
    std::map<std::string, std::string> settings;
    int lives = 0;
    int stars = 0;
    bool operator==(const Progress&) const = default;
};

/// The entries of `seen` that differ from `want`, as "key: seen (want)".
std::string difference(const Progress& seen, const Progress& want) {
    std::string out;
    auto add = [&out](const std::string& what, const std::string& s, const std::string& w) {
        if (s != w) out += "\n    " + what + ": " + s + " (" + w + ")";
    };
    add("lives", std::to_string(seen.lives), std::to_string(want.lives));
    add("stars", std::to_string(seen.stars), std::to_string(want.stars));
    std::map<std::string, std::string> keys = seen.settings;
    keys.insert(want.settings.begin(), want.settings.end());
    for (const auto& [key, unused] : keys) {
        const auto s = seen.settings.find(key), w = want.settings.find(key);
        add(key, s == seen.settings.end() ? "<none>" : s->second,
            w == want.settings.end() ? "<none>" : w->second);
    }
    return out;
}

struct ModeSweep {
    CrashVfs::Mode mode;
    const char* name;
    std::vector<std::string> mixed;  // one line per boundary whose kill left a mix
};

/// A save cut short at each of its boundaries, by a kill and by a power cut.
struct Sweep {
    long boundaries = 0;
    Progress after;
    ModeSweep modes[2] = {{CrashVfs::Mode::Kill, "kill", {}},
                          {CrashVfs::Mode::PowerLoss, "power loss", {}}};
};

/// Every run starts from the same files in the writable directory's "run" folder, copied from
/// "before"; the child that saves is killed at one boundary, and the next start (the parent,
/// with SQLite's own file layer) must find the progress before the save or after it.
class LevelResultStoreKill : public ::testing::Test {
protected:
    void SetUp() override {
        forgetGameSingletons();
        beforeDir_ = h.writablePath() + "before/";
        runDir_ = h.writablePath() + "run/";
        fs::create_directories(beforeDir_);
        fs::create_directories(runDir_);
        engine::FileUtils::getInstance()->setWritablePath(runDir_);
    }
    void TearDown() override { forgetGameSingletons(); }

    /// A new installation's stores as `setUp` leaves them become the files each run starts
    /// from.
    void prepare(const std::function<void(KXDBController&)>& setUp) {
        setUp(*KXDBController::sharedInstence());
        forgetGameSingletons();
        fs::copy(runDir_, beforeDir_, fs::copy_options::recursive);
        before_ = startGame();
    }

    /// What the next start finds: both stores opened afresh, which finishes a save that was
    /// cut short between them.
    Progress startGame() {
        forgetGameSingletons();
        engine::FileUtils::getInstance()->setWritablePath(runDir_);
        auto* db = KXDBController::sharedInstence();
        Progress p{engine::SettingsStore::getInstance()->allEntries(), db->getUserLives(),
                   db->getUserStars()};
        forgetGameSingletons();
        return p;
    }

    /// `save` in a child on fresh copies of the files before; leaving the game closes both
    /// stores, which is part of what a kill may cut.
    CrashVfs::ChildEnd saveInChild(CrashVfs::Mode mode, long killAt,
                                   const std::function<void()>& save) {
        forgetGameSingletons();  // no open connection crosses the fork
        std::error_code ec;
        fs::remove_all(runDir_, ec);
        fs::copy(beforeDir_, runDir_, fs::copy_options::recursive, ec);
        if (ec) return {};
        return CrashVfs::runInChild(mode, killAt, [&] {
            engine::FileUtils::getInstance()->setWritablePath(runDir_);
            save();
            forgetGameSingletons();
        });
    }

    /// Runs `save` whole once to count its boundaries and learn the progress after it, then
    /// once for each boundary and mode, cut short there.
    Sweep killAtEveryBoundary(const std::function<void()>& save) {
        Sweep sweep;
        const auto whole = saveInChild(CrashVfs::Mode::Kill, 0, save);
        EXPECT_FALSE(whole.killed);
        EXPECT_GT(whole.boundaries, 0) << "the save must finish when nothing cuts it short";
        if (whole.boundaries <= 0) return sweep;
        sweep.boundaries = whole.boundaries;
        sweep.after = startGame();
        EXPECT_NE(sweep.after, before_) << "the save must change something";
        for (ModeSweep& m : sweep.modes) {
            for (long n = 1; n <= sweep.boundaries; ++n) {
                const auto end = saveInChild(m.mode, n, save);
                EXPECT_TRUE(end.killed) << m.name << ": boundary " << n << " never came";
                if (!end.killed) continue;
                const Progress seen = startGame();
                if (seen != before_ && seen != sweep.after)
                    m.mixed.push_back(
                        std::string(m.name) + " at boundary " + std::to_string(n) +
                        ", against the state before:" + difference(seen, before_) +
                        "\n  against the state after:" + difference(seen, sweep.after));
            }
        }
        return sweep;
    }

    void expectNeverMixed(const Sweep& sweep) {
        RecordProperty("boundaries", static_cast<int>(sweep.boundaries));
        std::cout << "[ kill     ] " << sweep.boundaries << " boundaries, each cut by a kill and "
                  << "by a power loss\n";
        for (const ModeSweep& m : sweep.modes)
            for (const std::string& line : m.mixed) ADD_FAILURE() << line;
    }

    static std::string field(const Progress& p, const std::string& key, int record, int field) {
        const auto it = p.settings.find(key);
        return it == p.settings.end()
                   ? std::string()
                   : std::string(quill::records::fieldText(it->second, record, field));
    }

    engine::testing::Harness h;
    std::string beforeDir_, runDir_;
    Progress before_;
};

TEST_F(LevelResultStoreKill, AWinThatOpensTheNextStageIsKeptWholeOrNotAtAll) {
    // 26 stars in stage 0: three more on level 9 reach the 28 that open stage 1.
    prepare([](KXDBController& db) {
        for (int level = 0; level < 9; ++level) {
            db.updateLevelStars(0, level, level < 8 ? 3 : 2);
            db.updateLevelStatus(0, level + 1, 1);
        }
        db.updateStageStars(0, 26);
        db.updateUserStars(26);
        db.updateLives(4);
    });
    ASSERT_EQ(field(before_, "STAGE_STATS", 1, 2), "0");
    const Sweep sweep = killAtEveryBoundary([] {
        storeLevelResult({.stage = 0,
                          .level = 9,
                          .wpm = 31.5f,
                          .stars = 3,
                          .won = true,
                          .coins = 240,
                          .accuracy = 0.9f});
    });
    EXPECT_EQ(sweep.after.stars, 29);
    EXPECT_EQ(sweep.after.lives, 5);
    EXPECT_EQ(field(sweep.after, "STAGE_STATS", 1, 2), "1") << "stage 1 opened";
    EXPECT_EQ(field(sweep.after, "LEVEL_STATS_0", 10, 2), "1") << "level 10 opened";
    expectNeverMixed(sweep);
}

TEST_F(LevelResultStoreKill, ALossThatStartsTheRefillIsKeptWholeOrNotAtAll) {
    prepare([](KXDBController& db) {
        db.updateLevelStars(0, 0, 2);
        db.updateLevelStatus(0, 1, 1);
        db.updateStageStars(0, 2);
        db.updateUserStars(2);
        db.updateLives(3);
    });
    ASSERT_EQ(before_.settings.count(KXZSessionController::kLifeDownTimeKey), 0u);
    const Sweep sweep = killAtEveryBoundary([] {
        storeLevelResult({.stage = 0,
                          .level = 1,
                          .wpm = 12.0f,
                          .stars = 0,
                          .won = false,
                          .coins = 15,
                          .accuracy = 0.5f});
    });
    EXPECT_EQ(sweep.after.lives, 3);
    ASSERT_EQ(sweep.after.settings.count(KXZSessionController::kLifeDownTimeKey), 1u);
    EXPECT_EQ(sweep.after.settings.at(KXZSessionController::kLifeDownTimeKey),
              std::to_string(engine::testing::Harness::kWallClockStart));
    EXPECT_EQ(sweep.after.settings.at("USER_COINS"), "515");
    expectNeverMixed(sweep);
}

// The harness itself: two writes outside a unit, one to each store, must be caught mixed.
TEST_F(LevelResultStoreKill, CatchesASaveThatIsNotOneUnit) {
    prepare([](KXDBController& db) { db.updateLives(3); });
    const Sweep sweep = killAtEveryBoundary([] {
        auto& db = *KXDBController::sharedInstence();
        db.updateUserCoins(db.getUserCoins() + 100);
        db.updateLives(db.getUserLives() + 1);
    });
    for (const ModeSweep& m : sweep.modes) EXPECT_FALSE(m.mixed.empty()) << m.name;
}

}  // namespace
