#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "DataTestFixture.h"
#include "FaultVfs.h"
#include "data/ProgressUnit.h"

// A write that fails (a full disk, a read-only folder, a failing device, a file another program
// holds) is reported as what it is: no store is taken for damaged, set aside or rebuilt, the
// player plays on with what the files hold, and the files keep it.
namespace quill::testing {
namespace {

namespace fs = std::filesystem;
using Call = FaultVfs::Call;
using Problem = KXDBController::SavingProblem;

struct Shown {
    int lives = 0;
    int stars = 0;
    int coins = 0;
    int levelStars = 0;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "lives " << s.lives << ", stars " << s.stars << ", coins " << s.coins
               << ", level stars " << s.levelStars;
}

const Shown kSomeWay{3, 40, 777, 3};
const Shown kAfterALevelEnd{2, 40, 797, 3};

class FailedWritesTest : public DataTest {
protected:
    void TearDown() override {
        restart();
        FaultVfs::uninstall();
        DataTest::TearDown();
    }
    /// A player some way in: 3 lives, 40 stars in the database; 777 coins and a won level in
    /// the settings store.
    void playSomeWay() {
        db().updateLives(3);
        db().updateUserStars(40);
        db().updateUserCoins(777);
        db().updateLevelStars(0, 0, 3);
        restart();
    }
    static Shown shown() {
        return {db().getUserLives(), db().getUserStars(), db().getUserCoins(),
                db().getLevelStars(0, 0)};
    }
    /// A level end's unit: a life spent, 20 coins won.
    static void saveALevelEnd() {
        ProgressUnit unit;
        db().updateLives(db().getUserLives() - 1);
        db().updateUserCoins(db().getUserCoins() + 20);
    }
    /// Every file in the folder but the stores' logs and indexes, with its size and a hash of
    /// its content.
    std::map<std::string, std::string> storeFiles() const {
        std::map<std::string, std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string content(std::istreambuf_iterator<char>(in), {});
            out[name] = std::to_string(content.size()) + " bytes, hash " +
                        std::to_string(std::hash<std::string>{}(content));
        }
        return out;
    }
    int setAside() const {
        int n = 0;
        for (const auto& [name, content] : storeFiles()) n += name.find(".broken-") != name.npos;
        return n;
    }
    Problem problem(const std::string& reason, bool forThisRun) const {
        return {reason, dir_, forThisRun};
    }
};

struct FaultCase {
    const char* what;
    FaultVfs::Fault fault;
    const char* reason;
    bool atStart;   // the start cannot open the stores to write
    bool unitKept;  // the failed save is finished by the next start
};

TEST_F(FailedWritesTest, AFailedSaveIsReportedAsWhatItIsAndNoStoreIsSetAside) {
    const FaultCase cases[] = {
        {"the disk fills while playing",
         {SQLITE_FULL, Call::Write, 1, 0, ".sqlite-wal"},
         "full",
         false,
         false},
        {"the folder turns read-only",
         {SQLITE_READONLY, Call::Write, 1, 0, ".sqlite-wal"},
         "read-only",
         false,
         false},
        {"the device fails a write",
         {SQLITE_IOERR_WRITE, Call::Write, 1, 0, ".sqlite-wal"},
         "I/O error",
         false,
         false},
        {"the database alone cannot grow",
         {SQLITE_FULL, Call::Write, 1, 0, "Quillmoor.sqlite-wal"},
         "full",
         false,
         true},
        {"the folder is read-only from the start",
         {SQLITE_READONLY, Call::Open, 1, 0, "-wal"},
         "read-only",
         true,
         false},
        {"the database is busy",
         {SQLITE_BUSY, Call::Lock, 1, 0, "Quillmoor.sqlite"},
         "busy",
         true,
         false},
        {"the settings store is busy",
         {SQLITE_BUSY, Call::Lock, 1, 0, "settings.sqlite"},
         "busy",
         true,
         false},
    };
    playSomeWay();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = storeFiles();
        FaultVfs::install(c.fault);
        restart();
        engine::logbuffer::clear();

        EXPECT_EQ(shown(), kSomeWay) << "the player plays on with what the files hold";
        const std::optional<Problem> onStart;
        EXPECT_EQ(db().savingProblem(), c.atStart ? problem(c.reason, true) : onStart);
        saveALevelEnd();
        EXPECT_EQ(db().savingProblem(), problem(c.reason, c.atStart)) << "and is told";
        EXPECT_FALSE(engine::logbuffer::contains("moved to"));

        restart();
        EXPECT_EQ(setAside(), 0);
        if (!c.unitKept) {
            EXPECT_EQ(storeFiles(), before) << "both stores as they were";
        }

        FaultVfs::heal();  // the disk freed, the folder writable, the lock let go
        EXPECT_EQ(shown(), c.unitKept ? kAfterALevelEnd : kSomeWay);
        saveALevelEnd();
        EXPECT_EQ(db().savingProblem(), std::nullopt) << "the save that works clears it";
        EXPECT_EQ(setAside(), 0);

        // Back to the player some way in, for the next case.
        db().updateLives(3);
        db().updateUserCoins(777);
        restart();
        FaultVfs::uninstall();
    }
}

// The database alone cannot grow: a unit's settings half is kept with its database half in
// the pending key. The unit is tried again by the next save and at exit, and a later unit that
// fails too carries it on rather than writing over it.
TEST_F(FailedWritesTest, AnUnsavedUnitIsTriedAgainByTheNextSaveAndAtExit) {
    enum class Then { NextSave, Exit, AnotherFailedSaveThenNextStart };
    for (const Then then : {Then::NextSave, Then::Exit, Then::AnotherFailedSaveThenNextStart}) {
        SCOPED_TRACE(static_cast<int>(then));
        playSomeWay();
        FaultVfs::install({SQLITE_FULL, Call::Write, 1, 0, "Quillmoor.sqlite-wal"});
        restart();
        saveALevelEnd();
        ASSERT_EQ(db().savingProblem(), problem("full", false));
        ASSERT_TRUE(settings().hasKey(KXDBController::kPendingKey));

        switch (then) {
            case Then::NextSave: {
                FaultVfs::heal();
                ProgressUnit unit;  // a unit that writes only the stars
                db().updateUserStars(45);
                break;
            }
            case Then::Exit:
                FaultVfs::heal();
                db().saveUnsavedProgress();
                break;
            case Then::AnotherFailedSaveThenNextStart: {
                {
                    ProgressUnit unit;
                    db().updateUserStars(45);
                }
                EXPECT_EQ(db().savingProblem(), problem("full", false));
                FaultVfs::heal();
                restart();
                break;
            }
        }
        EXPECT_EQ(db().savingProblem(), std::nullopt);
        EXPECT_FALSE(settings().hasKey(KXDBController::kPendingKey));
        EXPECT_EQ(db().getUserLives(), kAfterALevelEnd.lives) << "in the database now";
        EXPECT_EQ(db().getUserStars(), then == Then::Exit ? 40 : 45);
        restart();
        EXPECT_EQ(shown().lives, kAfterALevelEnd.lives);
        EXPECT_EQ(shown().coins, kAfterALevelEnd.coins);

        db().updateLives(3);
        db().updateUserStars(40);
        db().updateUserCoins(777);
        restart();
        FaultVfs::uninstall();
    }
}

// The settings store's own commit fails too (the disk fills while playing): neither half of a
// unit reaches its file, and the whole unit waits in memory, the player told, until a save or
// the exit can write it; a second unit that fails carries the first along.
TEST_F(FailedWritesTest, AUnitWhoseSettingsCommitFailsWaitsInMemoryForTheNextGoodSave) {
    enum class Then { NextSave, Exit };
    for (const Then then : {Then::NextSave, Then::Exit}) {
        SCOPED_TRACE(then == Then::Exit ? "at exit" : "by the next save");
        playSomeWay();
        FaultVfs::install({SQLITE_FULL, Call::Write, 1, 0, "settings.sqlite-wal"});
        restart();
        {
            ProgressUnit unit;
            db().updateLives(db().getUserLives() - 1);
            db().updateUserCoins(db().getUserCoins() + 20);
            db().updateLevelStars(0, 1, 2);
            EXPECT_FALSE(unit.commit()) << "not kept yet: nothing may be acknowledged for it";
        }
        {
            ProgressUnit unit;
            db().updateLevelStars(0, 2, 1);
        }
        EXPECT_EQ(db().savingProblem(), problem("full", false));
        EXPECT_TRUE(db().hasUnsavedProgress());
        EXPECT_EQ(db().getLevelStars(0, 1), 2) << "the player sees what was won";
        EXPECT_EQ(db().getUserCoins(), kAfterALevelEnd.coins);

        FaultVfs::heal();
        if (then == Then::NextSave) {
            ProgressUnit unit;
            db().updateUserStars(45);
        } else {
            db().saveUnsavedProgress();
        }
        EXPECT_EQ(db().savingProblem(), std::nullopt);
        EXPECT_FALSE(db().hasUnsavedProgress());
        restart();
        EXPECT_EQ(shown(), (Shown{kAfterALevelEnd.lives, then == Then::Exit ? 40 : 45,
                                  kAfterALevelEnd.coins, kAfterALevelEnd.levelStars}));
        EXPECT_EQ(db().getLevelStars(0, 1), 2);
        EXPECT_EQ(db().getLevelStars(0, 2), 1);
        EXPECT_FALSE(settings().hasKey(KXDBController::kPendingKey));

        db().updateLives(3);
        db().updateUserStars(40);
        db().updateUserCoins(777);
        restart();
        FaultVfs::uninstall();
    }
}

// The data folder removed (or renamed away) under the running game: SQLite writes on into the
// removed files, so each save asks whether the files are still in their folder. The saves wait
// in memory, the player told, and once the folder is there again the whole state is written
// into it.
TEST_F(FailedWritesTest, SavesIntoAVanishedFolderWaitUntilItIsBack) {
    enum class Gone { Removed, RenamedAway };
    enum class Then { NextSave, Exit };
    const std::string away = dir_ + "-away";
    for (const Gone gone : {Gone::Removed, Gone::RenamedAway}) {
        for (const Then then : {Then::NextSave, Then::Exit}) {
            SCOPED_TRACE(std::string(gone == Gone::Removed ? "removed" : "renamed away") +
                         (then == Then::Exit ? ", back by the exit" : ", back by a save"));
            fs::create_directories(dir_);
            playSomeWay();
            EXPECT_EQ(shown(), kSomeWay);
            if (gone == Gone::Removed)
                fs::remove_all(dir_);
            else
                fs::rename(dir_, away);

            saveALevelEnd();
            EXPECT_EQ(db().savingProblem(), problem("vanished", false));
            {
                ProgressUnit unit;
                db().updateLevelStars(0, 1, 2);
            }
            EXPECT_EQ(db().savingProblem(), problem("vanished", false));
            db().saveUnsavedProgress();  // no folder yet: it keeps waiting
            EXPECT_TRUE(db().hasUnsavedProgress());
            EXPECT_FALSE(fs::exists(dir_));

            if (gone == Gone::Removed)
                fs::create_directory(dir_);
            else
                fs::rename(away, dir_);
            if (then == Then::NextSave) {
                ProgressUnit unit;
                db().updateUserStars(45);
            } else {
                db().saveUnsavedProgress();
            }
            EXPECT_EQ(db().savingProblem(), std::nullopt);
            EXPECT_FALSE(db().hasUnsavedProgress());
            restart();
            EXPECT_EQ(shown(), (Shown{kAfterALevelEnd.lives, then == Then::Exit ? 40 : 45,
                                      kAfterALevelEnd.coins, kAfterALevelEnd.levelStars}));
            EXPECT_EQ(db().getLevelStars(0, 1), 2);
            EXPECT_EQ(setAside(), 0);
            saveALevelEnd();
            EXPECT_EQ(db().savingProblem(), std::nullopt) << "saving goes on in the folder";
            restart();
            EXPECT_EQ(shown().lives, kAfterALevelEnd.lives - 1);
            restart();
            fs::remove_all(dir_);
        }
    }
}

TEST_F(FailedWritesTest, AFullDiskStartCrashesNothingAndLeavesBothStoresAsTheyWere) {
    enum class Before { SomeWayIn, FirstRun, DamagedDatabase };
    for (const Before start : {Before::SomeWayIn, Before::FirstRun, Before::DamagedDatabase}) {
        SCOPED_TRACE(static_cast<int>(start));
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        if (start != Before::FirstRun) playSomeWay();
        if (start == Before::DamagedDatabase)
            std::ofstream(dbPath(), std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
        const auto before = storeFiles();
        FaultVfs::install({SQLITE_FULL, Call::Write, 1, 0, ""});
        restart();
        engine::logbuffer::clear();

        const Shown onStart = shown();
        EXPECT_EQ(db().savingProblem(), problem("full", true));
        // A new player's start, or the level records kept with a new database: playable.
        const Shown expected = start == Before::SomeWayIn  ? kSomeWay
                               : start == Before::FirstRun ? Shown{5, 0, 500, 0}
                                                           : Shown{5, 3, 777, 3};
        EXPECT_EQ(onStart, expected);
        EXPECT_EQ(db().getLevelStatus(0, 0), 1);
        saveALevelEnd();  // plays on, in memory
        EXPECT_EQ(db().getUserLives(), onStart.lives - 1);

        restart();
        FaultVfs::uninstall();
        auto after = storeFiles();
        if (start == Before::DamagedDatabase) {
            // The damaged file is set aside once, and nothing is built in its place.
            ASSERT_EQ(setAside(), 1);
            EXPECT_EQ(after.count(KXDBController::kFileName), 0u);
            std::erase_if(after,
                          [](const auto& f) { return f.first.find(".broken-") != f.first.npos; });
            auto kept = before;
            kept.erase(KXDBController::kFileName);
            EXPECT_EQ(after, kept);
        } else {
            EXPECT_EQ(after, before) << "both stores as they were";
        }
    }
}

// A second process holds a store with locking_mode=EXCLUSIVE and a write, which keeps every
// reader out even in WAL mode, for longer than the wait.
TEST_F(FailedWritesTest, ABusyStoreIsWaitedForTenSecondsThenItsHolderIsNamed) {
    const struct {
        const char* file;
        const char* write;
    } holders[] = {
        {KXDBController::kFileName, "UPDATE USER_DATA SET USER_LIVES = USER_LIVES"},
        {engine::SettingsStore::kFileName, "UPDATE settings SET value = value"},
    };
    playSomeWay();
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.file);
        const std::string path = dir_ + "/" + holder.file;
        int ready[2], done[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        const pid_t pid = ::fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            sqlite3* raw = nullptr;
            sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
            const bool held =
                sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) ==
                    SQLITE_OK &&
                sqlite3_exec(raw, holder.write, nullptr, nullptr, nullptr) == SQLITE_OK;
            char byte = held ? 1 : 0;
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(done[0], &byte, 1);  // until the parent closes its end
            sqlite3_close(raw);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        char held = 0;
        ASSERT_EQ(::read(ready[0], &held, 1), 1);
        ASSERT_EQ(held, 1) << "the second process holds the file";
        FaultVfs::install();  // waits take no time, and are measured
        restart();
        engine::logbuffer::clear();

        EXPECT_EQ(shown(), kSomeWay);
        EXPECT_GE(FaultVfs::sleptMs(), 10000) << "waited for beyond the 2 s of a save";
        EXPECT_LT(FaultVfs::sleptMs(), 12000);
        const std::string holderLine = "busy, held by process " + std::to_string(pid);
        const auto lines = engine::logbuffer::lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(holderLine) != l.npos; }),
                  1)
            << "one line says what holds it";
        EXPECT_EQ(db().savingProblem(), problem("busy", true));
        saveALevelEnd();
        EXPECT_EQ(setAside(), 0);

        ::close(done[1]);
        ::close(ready[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        restart();
        EXPECT_EQ(shown(), kSomeWay) << "nothing of the run reached either store";
        EXPECT_EQ(db().savingProblem(), std::nullopt);
        EXPECT_EQ(setAside(), 0);
        restart();
        FaultVfs::uninstall();
    }
}

}  // namespace
}  // namespace quill::testing
