#include <gtest/gtest.h>

#include <algorithm>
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

/// What a start shows of the player's progress: every settings entry, the database's totals
/// and its typing history (rows, each key's and missed word's counts).
struct Progress {
    std::map<std::string, std::string> settings;
    int lives = 0;
    int stars = 0;
    int historyRows = 0;
    std::string typing;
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
    add("history rows", std::to_string(seen.historyRows), std::to_string(want.historyRows));
    add("typing", seen.typing, want.typing);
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
    std::vector<std::string> mixed;  // one line per boundary whose kill left a mix or lost a step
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
        std::string typing;
        for (const auto& t : db->getKeyTallies())
            typing += t.key + ":" + std::to_string(t.typed) + "/" + std::to_string(t.missed) + " ";
        for (const auto& w : db->getMostMissedWords(100))
            typing += w.word + "x" + std::to_string(w.misses) + " ";
        Progress p{engine::SettingsStore::getInstance()->allEntries(), db->getUserLives(),
                   db->getUserStars(), db->getHistoryCount(), typing};
        forgetGameSingletons();
        return p;
    }

    /// `save` in a child on fresh copies of the files before; leaving the game closes both
    /// stores, which is part of what a kill may cut. Without `leave` the child ends as the
    /// save returns, to count the boundaries up to there.
    CrashVfs::ChildEnd saveInChild(CrashVfs::Mode mode, long killAt,
                                   const std::function<void()>& save, bool leave = true) {
        forgetGameSingletons();  // no open connection crosses the fork
        std::error_code ec;
        fs::remove_all(runDir_, ec);
        fs::copy(beforeDir_, runDir_, fs::copy_options::recursive, ec);
        if (ec) return {};
        return CrashVfs::runInChild(mode, killAt, [&] {
            engine::FileUtils::getInstance()->setWritablePath(runDir_);
            save();
            if (leave) forgetGameSingletons();
        });
    }

    Sweep killAtEveryBoundary(const std::function<void()>& save) {
        return killAtEveryBoundary(std::vector<std::function<void()>>{save});
    }

    /// Runs the steps whole, each prefix once, to count the boundaries up to the end of each
    /// step and learn the progress after it; then all of them once for each boundary and
    /// mode, cut short there. A cut may show the progress after any number of steps, but
    /// never fewer than had returned before it: a step that returned stays kept.
    Sweep killAtEveryBoundary(const std::vector<std::function<void()>>& steps) {
        Sweep sweep;
        std::vector<Progress> states{before_};  // [k]: after the first k steps
        std::vector<long> returned{0};          // [k]: boundaries passed as step k returned
        for (std::size_t k = 1; k <= steps.size(); ++k) {
            const auto prefix = [&steps, k] {
                for (std::size_t i = 0; i < k; ++i) steps[i]();
            };
            const auto untilReturn = saveInChild(CrashVfs::Mode::Kill, 0, prefix, false);
            const auto whole = saveInChild(CrashVfs::Mode::Kill, 0, prefix);
            EXPECT_FALSE(whole.killed);
            EXPECT_GT(whole.boundaries, 0) << "the save must finish when nothing cuts it short";
            if (whole.boundaries <= 0) return sweep;
            returned.push_back(untilReturn.boundaries);
            sweep.boundaries = whole.boundaries;
            states.push_back(startGame());
            EXPECT_NE(states[k], states[k - 1]) << "step " << k << " must change something";
        }
        sweep.after = states.back();
        for (ModeSweep& m : sweep.modes) {
            for (long n = 1; n <= sweep.boundaries; ++n) {
                const auto end = saveInChild(m.mode, n, [&steps] {
                    for (const auto& step : steps) step();
                });
                EXPECT_TRUE(end.killed) << m.name << ": boundary " << n << " never came";
                if (!end.killed) continue;
                const Progress seen = startGame();
                std::size_t done = 0;
                while (done + 1 < returned.size() && returned[done + 1] < n) ++done;
                if (std::find(states.begin() + static_cast<long>(done), states.end(), seen) ==
                    states.end())
                    m.mixed.push_back(
                        std::string(m.name) + " at boundary " + std::to_string(n) + " (" +
                        std::to_string(done) + " steps returned), against the state then:" +
                        difference(seen, states[done]) +
                        (done + 1 < states.size()
                             ? "\n  against the state after:" + difference(seen, sweep.after)
                             : ""));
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

// The history row and the typing's counts belong to the level end's unit: a first history
// write also adds the tables, and a practice run is a unit of its own.
TEST_F(LevelResultStoreKill, ARunsHistoryIsKeptWithItsResultsOrNotAtAll) {
    prepare([](KXDBController& db) { db.updateLives(4); });
    const RunTyping typing{{{"e", 12, 3}, {";", 2, 1}}, {{"heather", 1}, {"quill", 1}}};
    const Sweep sweep = killAtEveryBoundary({
        [&typing] {
            storeLevelResult({.stage = 0,
                              .level = 0,
                              .wpm = 20.0f,
                              .stars = 2,
                              .won = true,
                              .coins = 91,
                              .accuracy = 0.8f,
                              .runStars = 2},
                             typing);
        },
        [] {
            storePracticeResult({.stage = 0, .wpm = 18.0f, .accuracy = 1.0f, .runStars = 3},
                                {{{"e", 4, 0}}, {{"quill", -1}}});
        },
    });
    EXPECT_EQ(sweep.after.historyRows, 2);
    EXPECT_EQ(sweep.after.typing, ";:2/1 e:16/3 heatherx1 ");
    EXPECT_EQ(sweep.after.lives, 5);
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

// A level end's key may outlive both of its commits (its removal waits for a later sync),
// and the next level's start takes a life in the database alone. A power cut then must not
// write the level end's lives back over the life taken.
TEST_F(LevelResultStoreKill, ALifeTakenAfterALevelEndIsNotGivenBackByTheLevelEndsKey) {
    prepare([](KXDBController& db) { db.updateLives(4); });
    const Sweep sweep = killAtEveryBoundary({
        [] {
            storeLevelResult({.stage = 0,
                              .level = 0,
                              .wpm = 20.0f,
                              .stars = 2,
                              .won = true,
                              .coins = 50,
                              .accuracy = 0.8f});
        },
        [] {
            auto& db = *KXDBController::sharedInstence();
            db.updateLives(db.getUserLives() - 1);  // as a level's start takes one
        },
    });
    EXPECT_EQ(sweep.after.lives, 4);
    EXPECT_EQ(sweep.after.stars, 2);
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
