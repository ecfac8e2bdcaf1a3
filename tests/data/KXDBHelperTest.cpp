/*
 * Checks how game progress kept as delimited text is read, saved and merged with a cloud copy.
 * Tests set up local state through the db or the save calls, then compare the stored text, the db
 * getters and the captured log. The save calls take a string whole or leave the record alone,
 * while the getBest calls merge record by record and refuse those out of range. Stage stars and
 * the total are recounted from the levels on both paths, so expected text can differ from what was
 * passed in. The log buffer is shared, so tests clear it just before the call whose lines they
 * count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataTestFixture.h"
#include "data/GameShape.h"
#include "data/KXDBHelper.h"
#include "data/PriceTable.h"
#include "data/ProgressExchange.h"
#include "engine/base/Log.h"

namespace quill::testing {
namespace {

using engine::logbuffer::contains;
namespace exchange = quill::exchange;

// The separators nest: ':' between stages, ';' between the levels of a stage, ',' between the
// fields of a level, which are stars, status and WPM in that order.
class KXDBHelperTest : public DataTest {
protected:
    // Repeats one stage's text with ':' between the copies and none at the ends, so levels(2, "a")
    // gives "a:a". The count may go past kStageCount, which is how a string with too many stages
    // is built.
    static std::string levels(int stages, const std::string& one = kDefaultLevels) {
        std::string out;
        for (int i = 0; i < stages; ++i) out += (i ? ":" : "") + one;
        return out;
    }
    // Reads the LEVEL_STATS_ keys straight from the settings instead of through KXDBHelper, so a
    // before-and-after comparison sees what is really stored. It covers stages 0 to kStageCount -
    // 1; a key outside that range has to be checked on its own.
    static std::string everyLevelString() {
        std::string out;
        for (int s = 0; s < kStageCount; ++s)
            out += (s ? ":" : "") + settings().getStringForKey("LEVEL_STATS_" + std::to_string(s));
        return out;
    }
};

TEST_F(KXDBHelperTest, FirstRunStringsAreTheSeededRecords) {
    EXPECT_EQ(KXDBHelper::getLevelsString(), levels(kStageCount));
    // The ForJava getters return C strings, so they need EXPECT_STREQ; EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(KXDBHelper::getLevelsStringForJava(), levels(kStageCount).c_str());
    EXPECT_STREQ(KXDBHelper::getStagesStringForJava(), kDefaultStages);
    EXPECT_STREQ(KXDBHelper::getPowerupStringForJava(), kDefaultPowerups);
    EXPECT_STREQ(KXDBHelper::getSingleLevelString(3), kDefaultLevels);
    EXPECT_STREQ(KXDBHelper::getStarsStringForJava(), "0");
}

TEST_F(KXDBHelperTest, StoredStringsReplaceWhatWasThere) {
    // Twelve levels, two of them with stars: 3 + 2 = 5. The star counts expected further down, 5
    // for a stage and 15 for three such stages, come from this string.
    const std::string played =
        "3,1,41.50;2,1,30.00;0,1,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;"
        "0,0,0.00;0,0,0.00;0,0,0.00";
    KXDBHelper::saveUserLevel((played + ":" + played).c_str());
    EXPECT_EQ(KXDBHelper::getLevelsString(), played + ":" + played + ":" + levels(5))
        << "two parts replace stages 0 and 1 only";

    KXDBHelper::saveSingleLevelString(6, played.c_str());
    EXPECT_STREQ(KXDBHelper::getSingleLevelString(6), played.c_str());

    // Stage stars and the total are counted from the levels (5 in stages 0, 1 and 6), whatever
    // the strings say.
    KXDBHelper::saveUserStages(
        "9,1,41.50,12;0,1,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12");
    // Status, WPM and the last field come from the string just saved, but the stars do not: stage
    // 0 claimed 9 and stage 1 claimed 0, and both hold 5. Stage 6 keeps status 0 in spite of its 5
    // stars, so stars alone do not open a stage.
    EXPECT_EQ(
        KXDBHelper::getStagesString(),
        "5,1,41.50,12;5,1,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;5,0,0.00,12");
    KXDBHelper::saveUserStars("17");
    EXPECT_EQ(db().getUserStars(), 15);

    // The first field of a powerup record is its type, and a partial list changes just the types
    // it names. Types 1 and 6 are updated here and the other five keep their seeded values.
    KXDBHelper::saveUserPowerUps("1,12.00,1;6,10.00,4");
    EXPECT_EQ(KXDBHelper::getPowerupsString(),
              "1,12.00,1;2,15.00,1;3,15.00,1;4,15.00,1;5,10.00,1;6,10.00,4;7,10.00,1");
    // Five fields carry the counters; an old three-field record reads as all bought.
    KXDBHelper::saveUserPowerUps("7,9.00,2,5,3");
    // Units are ordered left, bought, spent, with left = bought - spent, here 5 - 3 = 2. The bomb
    // record saved earlier had three fields and a count of 4, so it reads as 4 bought and 0 spent.
    EXPECT_EQ(db().getPowerupUnits(kPowerupFreeze), (exchange::Units{2, 5, 3}));
    EXPECT_EQ(db().getPowerupUnits(kPowerupBomb), (exchange::Units{4, 4, 0}));
}

// A damaged or partial upload must not lock the game or write stray records.
TEST_F(KXDBHelperTest, MisshapenStringsAreRejectedWhole) {
    // Good records next to a bad one must not get through either: in "1,12.00,0;6,3" the first
    // record is well formed, yet its shorter renew time must not be stored. The "eleven levels"
    // text comes from cutting the first level and its separator, 9 characters, off the default
    // string.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*save)(const std::string&);
        std::string text;
    } cases[] = {
        {"empty stages", [](const std::string& t) { KXDBHelper::saveUserStages(t.c_str()); }, ""},
        {"six stages", [](const std::string& t) { KXDBHelper::saveUserStages(t.c_str()); },
         "0,1,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12"},
        {"eight stages", [](const std::string& t) { KXDBHelper::saveUserStages(t.c_str()); },
         std::string(kDefaultStages) + ";0,0,0.00,12"},
        {"three-field stage", [](const std::string& t) { KXDBHelper::saveUserStages(t.c_str()); },
         "0,0,0.00;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12"},
        {"wordy stage field", [](const std::string& t) { KXDBHelper::saveUserStages(t.c_str()); },
         "0,x,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12"},
        {"empty levels", [](const std::string& t) { KXDBHelper::saveUserLevel(t.c_str()); }, ""},
        {"eight level parts", [](const std::string& t) { KXDBHelper::saveUserLevel(t.c_str()); },
         levels(kStageCount + 1)},
        {"eleven levels", [](const std::string& t) { KXDBHelper::saveUserLevel(t.c_str()); },
         levels(1) + ":" + std::string(kDefaultLevels).substr(9)},
        {"stage 7", [](const std::string& t) { KXDBHelper::saveSingleLevelString(7, t.c_str()); },
         kDefaultLevels},
        {"stage -1", [](const std::string& t) { KXDBHelper::saveSingleLevelString(-1, t.c_str()); },
         kDefaultLevels},
        {"empty level string",
         [](const std::string& t) { KXDBHelper::saveSingleLevelString(0, t.c_str()); }, ""},
        {"stars", [](const std::string& t) { KXDBHelper::saveUserStars(t.c_str()); }, "many"},
        {"empty powerups", [](const std::string& t) { KXDBHelper::saveUserPowerUps(t.c_str()); },
         ""},
        {"two-field powerup", [](const std::string& t) { KXDBHelper::saveUserPowerUps(t.c_str()); },
         "1,12.00,0;6,3"},
        {"four-field powerup",
         [](const std::string& t) { KXDBHelper::saveUserPowerUps(t.c_str()); }, "6,10.00,3,3"},
    };
    // The snapshots are taken once, before the loop, so every case is held to the same starting
    // text. A case that wrote something would also make the later ones fail; the first failing
    // name is the one to look at.
    const std::string stages = KXDBHelper::getStagesString();
    const std::string levelStrings = everyLevelString();
    const std::string powerups = KXDBHelper::getPowerupsString();
    for (const auto& c : cases) {
        engine::logbuffer::clear();
        c.save(c.text);
        EXPECT_EQ(KXDBHelper::getStagesString(), stages) << c.what;
        EXPECT_EQ(everyLevelString(), levelStrings) << c.what;
        // everyLevelString() stops at the last real stage, so stray keys for stages 7 and -1 would
        // go unnoticed without these two checks.
        EXPECT_FALSE(settings().hasKey("LEVEL_STATS_7")) << c.what;
        EXPECT_FALSE(settings().hasKey("LEVEL_STATS_-1")) << c.what;
        EXPECT_EQ(KXDBHelper::getPowerupsString(), powerups) << c.what;
        EXPECT_EQ(db().getUserStars(), 0) << c.what;
        // One line for a rejected string, however many of its records are wrong.
        EXPECT_EQ(engine::logbuffer::lines().size(), 1u) << c.what;
        EXPECT_TRUE(contains("not stored")) << c.what;
    }
    EXPECT_EQ(db().getStageStatus(0), 1) << "stage 0 stays open";
}

TEST_F(KXDBHelperTest, StagesAndLevelsKeepTheStrictlyGreaterField) {
    // Local values are picked so that each side wins somewhere: 1 star is below the cloud's 3,
    // while 55 WPM is above its 40. The 9 stars of stage 2 have no levels behind them and are gone
    // after a recount.
    db().updateLevelStars(0, 0, 1);
    db().updateLevelWpm(0, 0, 55);
    db().updateStageStars(2, 9);
    db().updateStageWpm(2, 30);
    engine::logbuffer::clear();

    // Stage 0 level 0: stars 3 win, status 1 ties, WPM 40 loses. Level 1 brings stars only;
    // stage 1 level 0 its status only. A thirteenth level and an eighth stage change nothing.
    const std::string stage0 =
        "3,1,40.00;2;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;"
        "0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;3,1,90.00";
    // Parts are matched to stages by position. The string has nine: stage0 is part 0, "0,1" is
    // part 1, levels(6) fills parts 2 to 7 and "3,1,9" is part 8. Parts 7 and 8 have no stage,
    // which gives the two stage refusals in the log below.
    const char* merged =
        KXDBHelper::getBestLevels((stage0 + ":0,1:" + levels(6) + ":3,1,9").c_str());
    EXPECT_EQ(db().getLevelStars(0, 0), 3);
    EXPECT_EQ(db().getLevelStatus(0, 0), 1);
    EXPECT_FLOAT_EQ(db().getLevelWpm(0, 0), 55);
    EXPECT_EQ(db().getLevelStars(0, 1), 2);
    EXPECT_EQ(db().getLevelStatus(0, 1), 0);
    EXPECT_EQ(db().getLevelStatus(1, 0), 1);
    // Stars and WPM of one level can come from different sides: 3 from the cloud, 55.00 from the
    // local record. The short record "2" sets stars and leaves the other fields alone. substr(18)
    // skips the first two default levels, 9 characters each.
    EXPECT_EQ(KXDBHelper::getSingleLevelString(0),
              std::string("3,1,55.00;2,0,0.00;") + std::string(kDefaultLevels).substr(18));
    EXPECT_EQ(std::string(merged), KXDBHelper::getLevelsString());
    EXPECT_FALSE(settings().hasKey("LEVEL_STATS_7"));
    // The whole log is compared, order included: an opening line, one line for each refused
    // record, a closing line. A refusal does not stop the merge.
    EXPECT_EQ((engine::logbuffer::lines()),
              (std::vector<std::string>{
                  "Levels....", "KXDBHelper: cloud record refused: stage 0 level 12: no such level",
                  "KXDBHelper: cloud record refused: stage 7 levels: no such stage",
                  "KXDBHelper: cloud record refused: stage 8 levels: no such stage",
                  "Level Data Completed"}));
    // Level 0 has 3 stars and level 1 has 2. Merging levels also refreshes the stage stars and the
    // total, with no separate call.
    EXPECT_EQ(db().getStageStars(0), 5) << "counted from the levels";
    EXPECT_EQ(db().getUserStars(), 5);

    // Stage 2: a lower WPM leaves the local value and its stars are the levels' (none);
    // stage 1's higher status wins; an eighth stage is refused.
    engine::logbuffer::clear();
    // Stage 0 arrives with lower stars and status than the local ones and must keep 5 and 1. For
    // stage 2 neither the cloud's 4 stars nor the local 9 survive, since its levels have none.
    merged = KXDBHelper::getBestStages(
        "0,0,0.00,12;0,1,0.00,12;4,0,12.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,"
        "12;9,1,99.00,12");
    EXPECT_STREQ(
        merged,
        "5,1,0.00,12;0,1,0.00,12;0,0,30.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12");
    EXPECT_EQ((engine::logbuffer::lines()),
              (std::vector<std::string>{"Stages....",
                                        "KXDBHelper: cloud record refused: stage 7: no such stage",
                                        "Stage Data Completed"}));
}

TEST_F(KXDBHelperTest, TheTotalStarsAreCountedFromTheLevels) {
    db().updateLevelStars(0, 0, 3);
    db().updateLevelStars(4, 11, 2);
    // A stored total of 10 disagrees on purpose with the levels, which add up to 3 + 2 = 5.
    // Neither this value nor the cloud's may win, whichever is larger.
    db().updateUserStars(10);
    for (const char* cloud : {"7", "12", "", "252"}) {
        EXPECT_STREQ(KXDBHelper::getBestStars(cloud), "5") << cloud;
        EXPECT_EQ(db().getStageStars(4), 2) << cloud;
    }
}

// A hostile cloud copy or exchange string: each refused record logs one line and changes
// nothing; no value goes past its range.
TEST_F(KXDBHelperTest, OutOfRangeRecordsAreRefusedAndChangeNothing) {
    using Call = const char* (*)(const char*);
    // Adapts a getBest function to the signature used by the table and drops the returned text.
    // The lambda captures the pointer by value, since the parameter is gone once merge returns.
    const auto merge = [](Call call) { return [call](const std::string& t) { call(t.c_str()); }; };
    // The bad WPM sits in the fifth level, beside 3 stars and status 1 that are in range on their
    // own. They must not be taken either: one field out of range refuses the whole record. The ':'
    // put in front of this text in the table moves it to stage 1.
    const std::string deepLevel = "0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;3,1,1000.01";
    struct Case {
        const char* what;
        // Has to be std::function because the lambdas made by merge capture, and a capturing
        // lambda does not convert to a function pointer.
        std::function<void(const std::string&)> call;
        std::string text;
        // Merges log one line per bad record, so the first case expects 2. Saves log one line per
        // string, so seven bad stages in one save still count as 1.
        std::size_t refused;
    } cases[] = {
        {"endless autofill", merge(KXDBHelper::getBestPowerups), "1,-50.00,1;5,10.00,1000", 2},
        {"no renew time", merge(KXDBHelper::getBestPowerups), "2,0.00,1", 1},
        {"a renew time written as 0.00", merge(KXDBHelper::getBestPowerups), "5,0.004,1", 1},
        {"renew past the start", merge(KXDBHelper::getBestPowerups), "7,10.50,1", 1},
        {"bombs past int", merge(KXDBHelper::getBestPowerups), "6,10.00,99999999999", 1},
        {"negative bombs", merge(KXDBHelper::getBestPowerups), "6,10.00,-3", 1},
        {"renewing status 2", merge(KXDBHelper::getBestPowerups), "3,15.00,2", 1},
        {"counters past the ceiling", merge(KXDBHelper::getBestPowerups),
         "6,10.00,1,1000000001,1000000000", 1},
        {"stars past int", merge(KXDBHelper::getBestStars), "1000000000000000000", 1},
        {"negative stars", merge(KXDBHelper::getBestStars), "-4", 1},
        {"999 stars on a level", merge(KXDBHelper::getBestLevels), "999,1,0.00", 1},
        {"half a star", merge(KXDBHelper::getBestLevels), "2.5,1,0.00", 1},
        {"status 2", merge(KXDBHelper::getBestLevels), "0,2,0.00", 1},
        {"WPM past 1000", merge(KXDBHelper::getBestLevels), ":" + deepLevel, 1},
        {"negative WPM", merge(KXDBHelper::getBestStages), "0,1,-1.00,12", 1},
        {"stage stars past 36", merge(KXDBHelper::getBestStages), "37,1,0.00,12", 1},
        {"no levels in a stage", merge(KXDBHelper::getBestStages), ";0,1,0.00,0", 1},
        {"save: endless autofill",
         [](const std::string& t) { KXDBHelper::saveUserPowerUps(t.c_str()); },
         "1,-50.00,1;5,10.00,999", 1},
        {"save: more spent than bought",
         [](const std::string& t) { KXDBHelper::saveUserPowerUps(t.c_str()); }, "6,10.00,0,1,2", 1},
        {"save: stars past int", [](const std::string& t) { KXDBHelper::saveUserStars(t.c_str()); },
         "1000000000000000000", 1},
        {"save: 999 stars",
         [](const std::string& t) { KXDBHelper::saveSingleLevelString(0, t.c_str()); },
         "999" + std::string(kDefaultLevels).substr(1), 1},
        {"save: stages of no levels",
         [](const std::string& t) { KXDBHelper::saveUserStages(t.c_str()); },
         "0,1,0.00,0;0,0,0.00,0;0,0,0.00,0;0,0,0.00,0;0,0,0.00,0;0,0,0.00,0;0,0,0.00,0", 1},
    };
    // Level, stage and total all say 2 stars, so a recount during a call gives the same text. If
    // they disagreed, the recount itself would change the strings and look like a refused record
    // getting through.
    db().updateLevelStars(0, 0, 2);
    db().updateStageStars(0, 2);
    db().updateUserStars(2);
    const std::string stages = KXDBHelper::getStagesString();
    const std::string levelStrings = everyLevelString();
    const std::string powerups = KXDBHelper::getPowerupsString();
    for (const auto& c : cases) {
        engine::logbuffer::clear();
        c.call(c.text);
        EXPECT_EQ(KXDBHelper::getStagesString(), stages) << c.what;
        EXPECT_EQ(everyLevelString(), levelStrings) << c.what;
        EXPECT_EQ(KXDBHelper::getPowerupsString(), powerups) << c.what;
        EXPECT_EQ(db().getUserStars(), 2) << c.what;
        std::size_t refusals = 0;
        // Merges say "refused" and saves say "not stored". Counting just these leaves out the
        // opening and closing lines of a merge.
        for (const auto& line : engine::logbuffer::lines())
            if (line.find("refused") != std::string::npos ||
                line.find("not stored") != std::string::npos)
                ++refusals;
        EXPECT_EQ(refusals, c.refused) << c.what;
    }
    // A count at the ceiling is in range.
    KXDBHelper::getBestPowerups("5,10.00,999");
    // 999 is the highest count accepted; the first case above shows 1000 refused.
    EXPECT_EQ(db().getPowerupStatus(kPowerupWordBooster), 999);
}

// Two directions apply: the shorter renew time wins for every type tested, but status depends on
// the type. A renewing powerup such as water takes the smaller status, while boosters, bombs and
// freezers are counts and take the larger.
TEST_F(KXDBHelperTest, PowerupsKeepShorterRenewTimesAndBoughtUnits) {
    struct Case {
        const char* what;
        int type;
        float localRenew;
        int localStatus;
        const char* cloud;
        float renew;
        int status;
    } cases[] = {
        {"shorter renew time wins", kPowerupAutofill, 13.5f, 1, "1,12.00,1", 12.0f, 1},
        {"longer renew time loses", kPowerupAutofill, 13.5f, 1, "1,15.00,1", 13.5f, 1},
        {"renew time only", kPowerupHammer, 13.5f, 1, "3,12", 12.0f, 1},
        {"renewing status: smaller wins", kPowerupWater, 15, 1, "4,15.00,0", 15, 0},
        // A stale copy must not take away units bought with diamonds.
        {"bombs bought stay", kPowerupBomb, 10, 2, "6,10.00,0", 10, 2},
        {"freezers bought stay", kPowerupFreeze, 10, 3, "7,10.00,1", 10, 3},
        {"boosters from the cloud", kPowerupWordBooster, 10, 1, "5,10.00,4", 10, 4},
        {"empty fields change nothing", kPowerupScissor, 13.5f, 1, "2,,", 13.5f, 1},
        {"wordy fields change nothing", kPowerupScissor, 13.5f, 1, "2,soon,none", 13.5f, 1},
    };
    // Records are not reset between cases; each case sets just its own type. That is why the
    // unchanged check compares with a fresh snapshot, which has to be taken after the two updates.
    for (const auto& c : cases) {
        db().updatePowerupRenewTime(c.type, c.localRenew);
        db().updatePowerupStatus(c.type, c.localStatus);
        const std::string before = KXDBHelper::getPowerupsString();
        engine::logbuffer::clear();
        const char* merged = KXDBHelper::getBestPowerups(c.cloud);
        EXPECT_FLOAT_EQ(db().getPowerupRenewTime(c.type), c.renew) << c.what;
        EXPECT_EQ(db().getPowerupStatus(c.type), c.status) << c.what;
        EXPECT_EQ(std::string(merged), KXDBHelper::getPowerupsString()) << c.what;
        // When the local values are expected to win, the entire text must be the same, which also
        // proves that no other powerup was touched.
        if (c.renew == c.localRenew && c.status == c.localStatus) {
            EXPECT_EQ(std::string(merged), before) << c.what;
        }
        // Exactly two lines means no refusal: empty or wordy fields are passed over silently,
        // unlike numbers out of range.
        EXPECT_EQ((engine::logbuffer::lines()),
                  (std::vector<std::string>{"powerups....", "Powerup Data Completed"}))
            << c.what;
    }
}

// Bought and spent only grow and each merges by the larger value, so a unit spent on one
// device and one bought on another both survive.
TEST_F(KXDBHelperTest, SpentUnitsStaySpentThroughAMerge) {
    // A three-field cloud record counts as all bought and none spent. With 4 bought and 1 spent
    // locally, a cloud count of 4 gives bought max(4, 4) and spent max(1, 0), so 3 are left. In
    // the last case the cloud's 5 left plus 1 spent make 6 bought, more than its own counter of 4,
    // so 6 is used and 5 are left.
    struct Case {
        const char* what;
        int bought, spent;  // local, before the merge
        const char* cloud;
        const char* record;  // the bomb record after
    } cases[] = {
        {"a stale copy does not bring a spent bomb back", 4, 1, "6,10.00,4", "6,10.00,3,4,1"},
        {"nor one spent twice", 4, 2, "6,10.00,3,4,1", "6,10.00,2,4,2"},
        {"bought elsewhere, spent here", 4, 1, "6,10.00,6", "6,10.00,5,6,1"},
        {"spent elsewhere", 4, 0, "6,10.00,3,4,1", "6,10.00,3,4,1"},
        {"bought and spent elsewhere", 2, 0, "6,10.00,1,5,4", "6,10.00,1,5,4"},
        {"a stale copy does not take bought bombs away", 3, 0, "6,10.00,1", "6,10.00,3"},
        {"an older writer's count stands against its counters", 4, 1, "6,10.00,5,4,1",
         "6,10.00,5,6,1"},
    };
    for (const auto& c : cases) {
        // Starts each case from the seeded record, so that units merged in one case do not carry
        // over into the next.
        settings().setStringForKey("POWERUP_STATS", kDefaultPowerups);
        db().setPowerupUnits(kPowerupBomb, {c.bought - c.spent, c.bought, c.spent});
        engine::logbuffer::clear();
        KXDBHelper::getBestPowerups(c.cloud);
        const std::string s = KXDBHelper::getPowerupsString();
        // The ';' on both sides makes the match exact: without the closing one, "6,10.00,3" would
        // also be found in "6,10.00,3,4,1". This works because the bomb record has a neighbour on
        // each side.
        EXPECT_NE(s.find(std::string(";") + c.record + ";"), std::string::npos)
            << c.what << ": " << s;
        EXPECT_EQ(engine::logbuffer::lines().size(), 2u) << c.what;
    }
}

TEST_F(KXDBHelperTest, UpgradePriceFollowsTheRenewTime) {
    // The coins are the price table's for the upgrades made; none once full or when the renew
    // time reads above what a powerup starts with by more than one step.
    constexpr auto& kPrices = PriceTable::kUpgrades;
    // The expected upgrades equal (15 - renew) / 1.5 cut toward zero. 14.0 gives 0.67 and 16.0
    // gives -0.67, both 0 and still priced; 17.0 gives -1.33, so -1 and no price. 7.5 gives 5,
    // where the upgrades are full.
    struct Case {
        float renew;
        int upgrades, coins;
    } cases[] = {
        {15.0f, 0, kPrices[0]}, {13.5f, 1, kPrices[1]}, {12.0f, 2, kPrices[2]},
        {10.5f, 3, kPrices[3]}, {9.0f, 4, kPrices[4]},  {7.5f, 5, 0},
        {14.0f, 0, kPrices[0]}, {16.0f, 0, kPrices[0]}, {17.0f, -1, 0},
    };
    for (const auto& c : cases) {
        db().updatePowerupRenewTime(kPowerupHammer, c.renew);
        EXPECT_EQ(KXDBHelper::getPowerupUpgrades(kPowerupHammer), c.upgrades) << c.renew;
        EXPECT_EQ(KXDBHelper::getRequredCoinsToUpgradePowerup(kPowerupHammer), c.coins) << c.renew;
    }
    // (15 - 10) / 1.5 is 3.33, cut to 3.
    EXPECT_EQ(KXDBHelper::getPowerupUpgrades(kPowerupWordBooster), 3) << "seeded 10.00";
    // A renew time of 0 gives 15 / 1.5 = 10, so the count is not capped at the 5 of a full
    // powerup.
    EXPECT_EQ(KXDBHelper::getPowerupUpgrades(99), 10) << "no record reads renew time 0";
}

}  // namespace
}  // namespace quill::testing
