#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "DataTestFixture.h"
#include "data/KXDBController.h"
#include "data/ProgressUnit.h"

namespace quill::testing {
namespace {

namespace fs = std::filesystem;
using engine::logbuffer::lines;

using KXDBControllerTest = DataTest;

TEST_F(KXDBControllerTest, FirstRunCreatesTheTablesAndSeedsEverything) {
    ASSERT_FALSE(fs::exists(dbPath()));
    db();
    ASSERT_TRUE(fs::exists(dbPath()));
    EXPECT_EQ(db().getDatabasePath(), dbPath());

    EXPECT_EQ(query("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"),
              (std::vector<std::string>{"POWERUP_STATS", "STAGE_STATS", "LEVEL_STATS", "USER_DATA",
                                        "levelsResult", "user", "LevelsData"}));
    EXPECT_EQ(query("SELECT sql FROM sqlite_master WHERE name='levelsResult'")[0],
              "CREATE TABLE levelsResult(level_num INT, Stage INT,WPM  INT,  stars INT, "
              "isUploaded INT,plevel_ID TEXT, goldCoins Text, PRIMARY KEY (level_num, Stage))");
    EXPECT_EQ(query("SELECT quote(USER_ID) || quote(USER_FBID) || ',' || USER_STARS || ',' || "
                    "typeof(USER_COINS) || USER_COINS || ',' || USER_DIAMONDS || ',' || USER_LIVES "
                    "FROM USER_DATA"),
              (std::vector<std::string>{"'''',0,integer500,15,5"}));
    EXPECT_EQ(query("SELECT userID || FBId || userName || currentLevel || averageWPM || stars || "
                    "keys || syncd || currentStage || goldCoins || lives FROM user"),
              (std::vector<std::string>{"aaaafffffnnnnnn00000005"}));
    for (const char* empty :
         {"POWERUP_STATS", "STAGE_STATS", "LEVEL_STATS", "levelsResult", "LevelsData"})
        EXPECT_EQ(query(std::string("SELECT count(*) FROM ") + empty)[0], "0") << empty;

    EXPECT_EQ(db().getUserStars(), 0);
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_EQ(db().getUserCoins(), 500);
    EXPECT_EQ(db().getUserDiamonds(), 15);
    EXPECT_EQ(settings().getStringForKey("POWERUP_STATS"), kDefaultPowerups);
    EXPECT_EQ(settings().getStringForKey("STAGE_STATS"), kDefaultStages);
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(settings().getStringForKey("LEVEL_STATS_" + std::to_string(s)), kDefaultLevels);
    EXPECT_FALSE(settings().hasKey("LEVEL_STATS_7"));
    EXPECT_TRUE(lines().empty()) << lines()[0];

    // No build leftovers or journals stay next to the file.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir_)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Quillmoor.sqlite", "settings.sqlite",
                                               "settings.sqlite-shm", "settings.sqlite-wal"}));
}

TEST_F(KXDBControllerTest, LaterRunsSeedNothingAndKeepBothStores) {
    db().updateUserCoins(-10);  // no clamping
    db().updateDiamonds(3);
    db().updateLives(2);
    db().updateUserStars(11);
    db().updateStageStatus(4, 1);
    execRaw("DELETE FROM user");  // would come back if the first-run branch ran again

    for (int run = 0; run < 2; ++run) {
        restart();
        EXPECT_EQ(db().getUserCoins(), -10);
        EXPECT_EQ(db().getUserDiamonds(), 3);
        EXPECT_EQ(db().getUserLives(), 2);
        EXPECT_EQ(db().getUserStars(), 11);
        EXPECT_EQ(db().getStageStatus(4), 1);
        EXPECT_EQ(query("SELECT count(*) FROM user")[0], "0");
        EXPECT_EQ(query("SELECT count(*) FROM USER_DATA")[0], "1");
    }
    db().reopenDatabase();
    EXPECT_EQ(db().getUserLives(), 2);
    EXPECT_TRUE(lines().empty());
}

TEST_F(KXDBControllerTest, ReadsKeepTheLastRowAndUpdatesChangeEveryRow) {
    db();
    execRaw("INSERT INTO USER_DATA VALUES('', '', '7', '0', '0', '2')");
    EXPECT_EQ(db().getUserStars(), 7);
    EXPECT_EQ(db().getUserLives(), 2);
    db().updateUserStars(9);
    db().updateLives(4);
    EXPECT_EQ(query("SELECT USER_STARS || ',' || USER_LIVES FROM USER_DATA"),
              (std::vector<std::string>{"9,4", "9,4"}));

    execRaw("DELETE FROM USER_DATA");
    EXPECT_EQ(db().getUserStars(), 0);
    EXPECT_EQ(db().getUserLives(), 0);
    db().updateLives(3);  // no row to change, and that is no failure
    EXPECT_EQ(db().getUserLives(), 0);
    EXPECT_TRUE(lines().empty());
}

TEST_F(KXDBControllerTest, InsertUserDataStoresCoinsThenBindsTheTexts) {
    db();
    const std::string hostile = "x'); DROP TABLE USER_DATA; --";
    db().insertUserData(hostile, "fb'id", 3, 120, 8, 4);
    EXPECT_EQ(db().getUserCoins(), 120);
    EXPECT_EQ(db().getUserDiamonds(), 8);
    EXPECT_EQ(query("SELECT USER_ID || '|' || USER_FBID || '|' || USER_STARS || USER_COINS || "
                    "USER_DIAMONDS || USER_LIVES FROM USER_DATA")
                  .back(),
              hostile + "|fb'id|31208" + "4");
    EXPECT_EQ(db().getUserLives(), 4);  // the new row is the last one
}

// The file is gone but the settings store is not (a cleaned cache, a restored backup):
// the database is rebuilt and nothing the player earned is reset or duplicated.
TEST_F(KXDBControllerTest, LostDatabaseFileKeepsTheSettingsProgress) {
    db().updateLevelStars(0, 0, 3);
    db().updateLevelStars(2, 5, 2);
    db().updateLevelStatus(0, 1, 1);
    db().updateStageStatus(1, 1);
    db().updatePowerupStatus(5, 4);
    db().updatePowerupRenewTime(1, 13.5f);
    db().updateUserCoins(1234);
    db().updateDiamonds(2);
    db().updateLives(1);
    const auto before = settings().allEntries();

    restart();
    fs::remove(dbPath());
    EXPECT_EQ(db().getUserCoins(), 1234);
    EXPECT_EQ(settings().allEntries(), before);
    EXPECT_EQ(db().getUserStars(), 5);  // counted again from the kept level records
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_EQ(query("SELECT count(*) FROM USER_DATA")[0], "1");

    // Only what is missing gets its default.
    restart();
    fs::remove(dbPath());
    settings().deleteValueForKey("LEVEL_STATS_2");
    settings().deleteValueForKey("USER_DIAMONDS");
    settings().setStringForKey("STAGE_STATS", "");
    EXPECT_EQ(db().getUserDiamonds(), 15);
    EXPECT_EQ(settings().getStringForKey("LEVEL_STATS_2"), kDefaultLevels);
    EXPECT_EQ(settings().getStringForKey("STAGE_STATS"), kDefaultStages);
    EXPECT_EQ(settings().getStringForKey("LEVEL_STATS_0"), before.at("LEVEL_STATS_0"));
    EXPECT_EQ(settings().getStringForKey("POWERUP_STATS"), before.at("POWERUP_STATS"));
    EXPECT_EQ(db().getUserCoins(), 1234);
    EXPECT_EQ(db().getUserStars(), 3);
    EXPECT_TRUE(lines().empty());
}

TEST_F(KXDBControllerTest, InterruptedFirstRunStartsOverCleanly) {
    // What a crash during the first run leaves: a half-built file and a stray journal.
    std::ofstream(dbPath() + "-new") << "half a database";
    std::ofstream(dbPath() + "-journal") << "journal of a file that is gone";
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_FALSE(fs::exists(dbPath() + "-new"));
    EXPECT_FALSE(fs::exists(dbPath() + "-journal"));
    EXPECT_EQ(settings().getStringForKey("POWERUP_STATS"), kDefaultPowerups);
    EXPECT_TRUE(lines().empty());
}

// A first run's file (or an older version's) keeps its rollback journal until the game first
// writes to it; from then on it is a WAL file, one sync a commit, with everything it held.
TEST_F(KXDBControllerTest, RollbackJournalFileMovesToWalAtItsFirstWrite) {
    db().updateUserCoins(700);  // the settings store only
    EXPECT_EQ(query("PRAGMA journal_mode")[0], "delete");
    db().updateUserStars(6);
    EXPECT_EQ(query("PRAGMA journal_mode")[0], "wal");
    restart();
    EXPECT_EQ(db().getUserStars(), 6);
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_EQ(db().getUserCoins(), 700);
    EXPECT_TRUE(lines().empty()) << lines()[0];
}

// A start that finds a save's database half still waiting makes those writes again only when
// the database lacks them: a key that outlived both commits (a power cut lost its deletion)
// must not put old values over the database's later ones.
TEST_F(KXDBControllerTest, WaitingSaveIsMadeAgainOnlyWhenTheDatabaseLacksIt) {
    struct Case {
        const char* key;
        int lives, stars;
        const char* unitAfter;
        const char* logged;
    } cases[] = {
        {"UNIT=7;USER_LIVES=5;USER_STARS=9", 2, 4, "7", "had reached both stores"},
        {"UNIT=8;USER_LIVES=5;USER_STARS=9", 5, 9, "8", "finished the save"},
        {"USER_LIVES=5;USER_STARS=9", 5, 9, "7", "finished the save"},  // not yet numbered
        // A damaged number reads at the top of int, and the next unit starts the count over.
        {"UNIT=99999999999;USER_LIVES=3;USER_STARS=9", 3, 9, "2147483647", "finished the save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        db().updateLives(2);
        db().updateUserStars(4);
        restart();
        execRaw("PRAGMA user_version = 7");  // the last unit the database committed
        settings().setStringForKey(KXDBController::kPendingKey, c.key);
        restart();
        engine::logbuffer::clear();
        for (int run = 0; run < 2; ++run) {  // and the key is gone: the next start is plain
            EXPECT_EQ(db().getUserLives(), c.lives);
            EXPECT_EQ(db().getUserStars(), c.stars);
            EXPECT_FALSE(settings().hasKey(KXDBController::kPendingKey));
            EXPECT_EQ(query("PRAGMA user_version")[0], c.unitAfter);
            restart();
        }
        EXPECT_EQ(lines().size(), 1u);
        EXPECT_TRUE(engine::logbuffer::contains(c.logged));
    }
    {
        quill::ProgressUnit unit;
        db().updateLives(4);
    }
    EXPECT_EQ(query("PRAGMA user_version")[0], "1");
    restart();
    EXPECT_EQ(db().getUserLives(), 4);
}

// The hook a web page copies its files to lasting storage on: once an outermost unit, after
// the database holds its writes, none for the units inside it.
TEST_F(KXDBControllerTest, TheCommittedHookRunsOnceAUnitIsInTheDatabase) {
    std::vector<std::string> livesSeen;
    KXDBController::setUnitCommittedHook([&] {
        const auto rows = query("SELECT USER_LIVES FROM USER_DATA");
        livesSeen.push_back(rows.empty() ? "none" : rows.back());
    });
    struct Unhook {
        ~Unhook() { KXDBController::setUnitCommittedHook(nullptr); }
    } unhook;
    {
        const quill::ProgressUnit unit;
        db().updateLives(2);
        {
            const quill::ProgressUnit inner;
            db().updateLives(3);
        }
        EXPECT_TRUE(livesSeen.empty());
    }
    EXPECT_EQ(livesSeen, std::vector<std::string>{"3"});
}

// A save number at the top of int (a damaged key) neither overflows nor stops the saves.
TEST_F(KXDBControllerTest, ASaveNumberAtTheTopStartsTheCountAgain) {
    for (const char* key : {"UNIT=2147483647;USER_LIVES=4", "UNIT=99999999999;USER_LIVES=4"}) {
        SCOPED_TRACE(key);
        settings().setStringForKey(KXDBController::kPendingKey, key);
        restart();
        EXPECT_EQ(db().getUserLives(), 4);
        EXPECT_EQ(query("PRAGMA user_version")[0], "2147483647");
        {
            const quill::ProgressUnit unit;
            db().updateLives(3);
            db().updateUserStars(2);
        }
        EXPECT_EQ(query("PRAGMA user_version")[0], "1");
        restart();
        EXPECT_EQ(db().getUserLives(), 3);
        EXPECT_EQ(db().getUserStars(), 2);
        EXPECT_TRUE(engine::logbuffer::contains("out of range; counting from 1"));
    }
}

TEST_F(KXDBControllerTest, FailedFirstRunLogsEveryStatementInOrder) {
    restartWith("/proc/quill-cannot-write-here");
    db();
    std::vector<std::string> mine;
    for (const auto& l : lines())
        if (!l.starts_with("SettingsStore") && !l.starts_with("FileUtils")) mine.push_back(l);
    const std::string msg = "unable to open database file";
    const std::vector<std::string> expected = {
        "OPENING WRONG, 14, MSG:" + msg,
        "KXDBController: cannot use database "
        "'/proc/quill-cannot-write-here/Quillmoor.sqlite-new': " +
            msg,
        "Faild to create table POWERUP_STATS",
        "Faild to create table STAGE_STATS",
        "Faild to create table LEVEL_STATS",
        "Faild to create table USER_DATA",
        "CREATE TABLE FAIL 14, Msg: " + msg,
        "CREATE TABLE IF NOT EXISTS FAIL 14, Msg: " + msg,
        "CREATE TABLE IF NOT EXISTS FAIL 14, Msg: " + msg,
        "Data insertion failed in USER_DATA " + msg,
        "KXDBController: cannot save to '/proc/quill-cannot-write-here' (cannot be opened: a new "
        "database cannot be built); playing on without saving until the next start",
    };
    EXPECT_EQ(mine, expected);
    // The game goes on with a new player's start in memory, and says saving is off.
    EXPECT_EQ(db().getUserLives(), 5);
    ASSERT_TRUE(db().savingProblem());
    EXPECT_EQ(
        *db().savingProblem(),
        (KXDBController::SavingProblem{"cannot be opened", "/proc/quill-cannot-write-here", true}));
    EXPECT_EQ(db().getUserCoins(), 500);
    EXPECT_EQ(db().getStageStatus(0), 1);
}

// A child saves lives and stars in a tight loop and is killed at a random moment; the file must
// open cleanly every time and hold values the child wrote, never a torn or lost one.
TEST_F(KXDBControllerTest, KilledWriterLeavesOldOrNewValues) {
    db().updateLives(3);
    restart();
    std::mt19937 rng(std::random_device{}());
    int lastStars = 0;
    for (int round = 0; round < 5; ++round) {
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            for (int i = 1;; ++i) {
                db().updateLives(i % 2 ? 4 : 3);
                db().updateUserStars(lastStars + i);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + rng() % 120));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        engine::logbuffer::clear();
        const int lives = db().getUserLives();
        EXPECT_TRUE(lives == 3 || lives == 4) << lives;
        const int stars = db().getUserStars();
        EXPECT_GE(stars, lastStars);
        lastStars = stars;
        EXPECT_TRUE(lines().empty()) << lines()[0];
        restart();
    }
    EXPECT_GT(lastStars, 0) << "the writer never got a value in";
}

}  // namespace
}  // namespace quill::testing
