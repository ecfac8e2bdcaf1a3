#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "DataTestFixture.h"
#include "data/KXDBController.h"
#include "data/ProgressUnit.h"

namespace quill::testing {
namespace {

using engine::logbuffer::lines;
using Entry = KXDBController::HistoryEntry;
using Tally = KXDBController::KeyTally;
using Word = KXDBController::WordMisses;

using TypingHistoryTest = DataTest;

// A file the game built before the history existed: the current code builds exactly that
// until its first history write.
TEST_F(TypingHistoryTest, AnOlderFileOpensGainsTheTablesWithItsFirstRowAndKeepsEveryRecord) {
    db().updateLives(3);
    db().updateUserStars(17);
    execRaw("INSERT INTO levelsResult VALUES(2, 0, 31, 3, 1, 'p-1', '40')");
    // A known starting number: the single unit below must move it to 5, however many writes it
    // holds.
    execRaw("PRAGMA user_version = 4");
    const std::string tables = "SELECT group_concat(name) FROM sqlite_master WHERE type='table'";
    const std::string before = query(tables)[0];
    ASSERT_EQ(before,
              "POWERUP_STATS,STAGE_STATS,LEVEL_STATS,USER_DATA,levelsResult,user,LevelsData");
    restart();

    // Reading finds no history and changes nothing on the disk.
    EXPECT_TRUE(db().getRecentHistory(30).empty());
    EXPECT_TRUE(db().getKeyTallies().empty());
    EXPECT_TRUE(db().getMostMissedWords(12).empty());
    EXPECT_EQ(db().getHistoryCount(), 0);
    EXPECT_EQ(query(tables)[0], before);

    const Entry entry{1767225600, 0, 2, 31.5f, 0.9375f, 2, false};
    {
        // The unit has no explicit commit; its end of scope closes it, so the block must end
        // before restart().
        const ProgressUnit unit;
        db().updateLives(4);
        db().addHistoryEntry(entry);
        db().addKeyTallies({{"e", 10, 2}});
        db().addWordMisses({{"quill", 1}});
    }
    restart();
    // The three tables are expected after the older ones, whose names and order must not change.
    EXPECT_EQ(query(tables)[0], before + ",LevelHistory,KeyErrors,MissedWords");
    EXPECT_EQ(db().getRecentHistory(30), std::vector<Entry>{entry});
    EXPECT_EQ(db().getKeyTallies(), (std::vector<Tally>{{"e", 10, 2}}));
    EXPECT_EQ(db().getMostMissedWords(12), (std::vector<Word>{{"quill", 1}}));
    // Every older record is as it was.
    EXPECT_EQ(db().getUserLives(), 4);
    EXPECT_EQ(db().getUserStars(), 17);
    EXPECT_EQ(query("SELECT count(*) FROM USER_DATA")[0], "1");
    // The columns run together as 2, 0, 31, 3, 1, p-1 and 40, so one comparison covers the whole
    // row; a value that changed its type, such as 31 becoming 31.0, would show too.
    EXPECT_EQ(query("SELECT level_num || Stage || WPM || stars || isUploaded || plevel_ID || "
                    "goldCoins FROM levelsResult"),
              std::vector<std::string>{"203131p-140"});
    EXPECT_EQ(query("SELECT count(*) FROM user")[0], "1");
    EXPECT_EQ(query("PRAGMA user_version")[0], "5");
    EXPECT_EQ(query("PRAGMA quick_check")[0], "ok");
    // The streamed lines()[0] is evaluated only when the expectation fails, so an empty log is
    // never indexed.
    EXPECT_TRUE(lines().empty()) << lines()[0];
}

// A file whose history was kept before the typists' figures: its rows read with none, a start
// that only reads leaves the table as it is, and the first unit that writes adds the columns.
TEST_F(TypingHistoryTest, AnOlderHistoryGainsTheTypistsFiguresWithItsNextRowAndKeepsItsRows) {
    // Opening once creates the file with its usual tables; the history tables in their older shape
    // are then added by hand while it is closed.
    db();
    restart();
    execRaw(
        "CREATE TABLE LevelHistory(TIME INT, STAGE INT, LEVEL INT, WPM DOUBLE, ACCURACY DOUBLE, "
        "STARS INT, PRACTICE INT)");
    execRaw("CREATE TABLE KeyErrors(KEY TEXT PRIMARY KEY, TYPED INT, MISSED INT)");
    execRaw("CREATE TABLE MissedWords(WORD TEXT PRIMARY KEY, MISSES INT)");
    execRaw("INSERT INTO LevelHistory VALUES(100, 0, 0, 18.5, 0.75, 1, 0)");
    execRaw("INSERT INTO LevelHistory VALUES(200, 0, -1, 21.0, 1.0, 3, 1)");
    const std::string columns = "SELECT group_concat(name) FROM pragma_table_info('LevelHistory')";
    const std::string before = query(columns)[0];
    restart();

    // The last two members are left out and stay empty optionals, which is how a row without those
    // columns must read; 0 would be a figure.
    const std::vector<Entry> older{{100, 0, 0, 18.5f, 0.75f, 1, false},
                                   {200, 0, -1, 21.0f, 1.0f, 3, true}};
    EXPECT_EQ(db().getRecentHistory(30), older) << "no figures for rows kept before them";
    EXPECT_EQ(query(columns)[0], before);

    const Entry typed{300, 0, 1, 24.25f, 0.8f, 2, false, 96.5f, 31.75f};
    const Entry autofilled{400, 0, 2, 30.0f, 1.0f, 3, false};  // no key typed
    {
        // Both rows share one unit: the first finds the columns missing, the second must find them
        // already there.
        const ProgressUnit unit;
        db().addHistoryEntry(typed);
        db().addHistoryEntry(autofilled);
    }
    restart();
    EXPECT_EQ(query(columns)[0], before + ",KEY_ACCURACY,STANDARD_WPM");
    EXPECT_EQ(db().getRecentHistory(30),
              (std::vector<Entry>{older[0], older[1], typed, autofilled}));
    EXPECT_EQ(db().getHistoryCount(), 4);
    EXPECT_EQ(query("PRAGMA quick_check")[0], "ok");
    EXPECT_TRUE(lines().empty()) << lines()[0];
}

// The bests are read as aggregates; they are what a fold over every row read back gives,
// whether the file has the typists' figures and the indexes yet or not.
TEST_F(TypingHistoryTest, BestsAreThoseOfEveryRowReadBack) {
    // The slow but plain answer to compare with: asking for as many recent rows as there are
    // returns the whole history.
    auto foldOfEveryRow = [] {
        KXDBController::HistoryBests bests;
        for (const Entry& e : db().getRecentHistory(db().getHistoryCount())) {
            bests.wpm = std::max(bests.wpm, e.wpm);
            bests.accuracy = std::max(bests.accuracy, e.accuracy);
            // Pairs each optional best with the row's figure so one loop body serves both. A row
            // without a figure is skipped, leaving an empty best empty. The first figure is
            // compared with itself through value_or: 96.5 gives 96.5, and a later 99.25 then
            // replaces it.
            for (auto [best, figure] : {std::pair{&bests.keystrokeAccuracy, e.keystrokeAccuracy},
                                        std::pair{&bests.standardWpm, e.standardWpm}})
                if (figure) *best = std::max(best->value_or(*figure), *figure);
        }
        return bests;
    };
    EXPECT_EQ(db().getHistoryBests(), KXDBController::HistoryBests{}) << "no history";

    // Rows kept before the figures and the indexes.
    restart();
    execRaw(
        "CREATE TABLE LevelHistory(TIME INT, STAGE INT, LEVEL INT, WPM DOUBLE, ACCURACY DOUBLE, "
        "STARS INT, PRACTICE INT)");
    execRaw("CREATE TABLE KeyErrors(KEY TEXT PRIMARY KEY, TYPED INT, MISSED INT)");
    execRaw("CREATE TABLE MissedWords(WORD TEXT PRIMARY KEY, MISSES INT)");
    // 18.37 and 0.7512 have no exact float form, and the comparisons are exact, so the aggregate
    // has to be narrowed to float just as a row read back is.
    execRaw("INSERT INTO LevelHistory VALUES(100, 0, 0, 18.37, 0.7512, 1, 0)");
    execRaw("INSERT INTO LevelHistory VALUES(200, 0, -1, 0.0, 0.0, 0, 1)");
    restart();
    EXPECT_EQ(db().getHistoryBests(),
              (KXDBController::HistoryBests{18.37f, 0.7512f, std::nullopt, std::nullopt}));
    EXPECT_EQ(db().getHistoryBests(), foldOfEveryRow());

    // The bests are spread over different rows: accuracy 1.0 comes from the second run, keystroke
    // accuracy 99.25 from the third, and both speeds from the practice run. Taking the figures of
    // the fastest row would give 88.0 instead of 99.25.
    const std::vector<Entry> runs{{300, 1, 2, 24.25f, 0.8f, 2, false, 96.5f, 31.75f},
                                  {400, 1, 3, 30.0f, 1.0f, 3, false},  // no key typed
                                  {500, 2, 0, 12.33f, 0.6667f, 1, false, 99.25f, 11.5f},
                                  {600, 0, -1, 41.07f, 0.9f, 0, true, 88.0f, 40.33f}};
    for (const Entry& run : runs) {
        {
            const ProgressUnit unit;
            db().addHistoryEntry(run);
        }
        SCOPED_TRACE(run.time);
        // Compared once in the session that wrote the row and again after a restart, so a best
        // held only in memory cannot pass.
        EXPECT_EQ(db().getHistoryBests(), foldOfEveryRow());
        restart();
        EXPECT_EQ(db().getHistoryBests(), foldOfEveryRow()) << "as kept on the disk";
    }
    EXPECT_EQ(db().getHistoryBests(), (KXDBController::HistoryBests{41.07f, 1.0f, 99.25f, 40.33f}));
    EXPECT_EQ(query("PRAGMA quick_check")[0], "ok");
    EXPECT_TRUE(lines().empty()) << lines()[0];
}

TEST_F(TypingHistoryTest, TotalsAddUpMostMissedComeFirstAndPractisedWordsLeave) {
    for (int run = 0; run < 3; ++run) {
        const ProgressUnit unit;
        db().addHistoryEntry({.time = 100 + run, .stage = run, .level = run, .stars = run});
        // Over the three runs ";" is missed 0 + 1 + 2 = 3 times, the same as the other two keys,
        // so the expected order below rests on the tie rule: by key in byte order, 0x3b before
        // 0x61 before 0xc3.
        db().addKeyTallies({{"a", 5, 1}, {";", 2, run}, {"\xc3\xa9", 1, 1}});
        db().addWordMisses({{"heather", 1}, {run == 0 ? "quill" : "glint", 1}});
    }
    EXPECT_EQ(db().getKeyTallies(),
              (std::vector<Tally>{{";", 6, 3}, {"a", 15, 3}, {"\xc3\xa9", 3, 3}}));
    // "quill" has one miss, from run 0 only, and is cut by the limit of 2.
    EXPECT_EQ(db().getMostMissedWords(2), (std::vector<Word>{{"heather", 3}, {"glint", 2}}));
    EXPECT_EQ(db().getHistoryCount(), 3);
    const auto last = db().getRecentHistory(2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].time, 101);  // oldest first
    EXPECT_EQ(last[1].time, 102);

    {
        const ProgressUnit unit;
        // A miss of -1 pays one back: "glint" goes from 2 to 1 and stays, "quill" from 1 to 0 and
        // leaves, and a word with no row must not gain one. The limit of 12 below exceeds the
        // rows, so a word absent there is really gone.
        db().addWordMisses({{"glint", -1}, {"quill", -1}, {"never-missed", -1}});
    }
    EXPECT_EQ(db().getMostMissedWords(12), (std::vector<Word>{{"heather", 3}, {"glint", 1}}));
}

// A unit whose settings half was kept but whose database half was not is made again at the
// next start, its history with it; one the database has is not made twice.
TEST_F(TypingHistoryTest, AWaitingSaveAddsItsHistoryOnlyWhenTheDatabaseLacksIt) {
    // Keys and words are written as hex bytes because ";" separates the writes; a plain ";" key
    // would split the save.
    const std::string key =
        "UNIT=8;USER_LIVES=5;HISTORY=1767225600,1,3,22.50,0.8000,1,0;"
        "KEY.3b=4,1;WORD.71756c6c=2";  // ";" and "qull"
    struct Case {
        int committed;
        int added;
    } cases[] = {{7, 1}, {8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.committed);
        // Both cases run on the same database, so the count is relative: 0 + 1 for the first, then
        // 1 + 0 for the second.
        const int rows = db().getHistoryCount() + c.added;
        db().updateLives(2);
        restart();
        execRaw("PRAGMA user_version = " + std::to_string(c.committed));
        settings().setStringForKey(KXDBController::kPendingKey, key);
        restart();
        EXPECT_EQ(db().getHistoryCount(), rows);
        if (c.added == 1) {
            EXPECT_EQ(db().getRecentHistory(1),
                      (std::vector<Entry>{{1767225600, 1, 3, 22.5f, 0.8f, 1, false}}));
            EXPECT_EQ(db().getKeyTallies(), (std::vector<Tally>{{";", 4, 1}}));
            EXPECT_EQ(db().getMostMissedWords(1), (std::vector<Word>{{"qull", 2}}));
        }
        // The save is removed in both cases, also when the database already had the unit and
        // nothing was made.
        EXPECT_FALSE(settings().hasKey(KXDBController::kPendingKey));
        restart();
        EXPECT_EQ(db().getHistoryCount(), rows) << "made once, not again";
    }
}

// A waiting save names its typists' figures (-1 for none); one kept by a version before them
// has none to name.
TEST_F(TypingHistoryTest, AWaitingSaveKeepsItsTypistsFiguresAndOneFromBeforeThemHasNone) {
    const struct {
        const char* write;
        std::optional<float> keys, standard;
    } cases[] = {
        {"HISTORY=1767225600,1,3,22.50,0.8000,1,0,96.50,31.20", 96.5f, 31.2f},
        {"HISTORY=1767225600,1,3,22.50,0.8000,1,0,-1,-1", std::nullopt, std::nullopt},
        {"HISTORY=1767225600,1,3,22.50,0.8000,1,0", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        db();
        restart();
        // The replay in the previous case leaves the database at unit 1, and UNIT=1 would then
        // count as already made. Setting it back to 0 makes the save wait again.
        execRaw("PRAGMA user_version = 0");
        settings().setStringForKey(KXDBController::kPendingKey, std::string("UNIT=1;") + c.write);
        restart();
        // Rows pile up over the cases with the same time, so the latest must be the one added
        // last: the second case would otherwise read the first one's 96.5.
        const auto last = db().getRecentHistory(1);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0], (Entry{1767225600, 1, 3, 22.5f, 0.8f, 1, false, c.keys, c.standard}));
    }
}

TEST_F(TypingHistoryTest, AMisshapenHistoryWriteInAWaitingSaveIsLoggedAndTheRestIsMade) {
    // In turn: too few fields, a practice flag that is no number, a figure that is no number, half
    // a hex byte, letters that are not hex, a missing count, one count where a key needs two, and
    // a time too large for an integer.
    for (const char* bad :
         {"HISTORY=1,2,3", "HISTORY=1,2,3,4,5,6,x", "HISTORY=1,2,3,4,5,6,0,x,1", "KEY.3=1,1",
          "KEY.zz=1,1", "WORD.71=", "KEY.61=1", "HISTORY=1e300,0,0,0,0,0,0"}) {
        SCOPED_TRACE(bad);
        db();
        restart();
        execRaw("PRAGMA user_version = 0");
        // The bad write stands before a good one, so a reader that gave up at the first error
        // would lose the lives.
        settings().setStringForKey(KXDBController::kPendingKey,
                                   std::string("UNIT=1;") + bad + ";USER_LIVES=3");
        restart();
        // The waiting save is handled when db() opens the database, so the log is cleared just
        // before that; clearing later would drop the message looked for.
        engine::logbuffer::clear();
        db();
        EXPECT_TRUE(engine::logbuffer::contains("ignoring"));
        EXPECT_EQ(db().getUserLives(), 3);
        EXPECT_EQ(db().getHistoryCount(), 0);
        EXPECT_TRUE(db().getKeyTallies().empty());
        EXPECT_TRUE(db().getMostMissedWords(5).empty());
        // Moves the lives away from 3, so the next round's 3 can only come from its own save.
        db().updateLives(5);
    }
}

}  // namespace
}  // namespace quill::testing
