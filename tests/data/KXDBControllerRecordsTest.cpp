#include "DataTestFixture.h"

namespace quill::testing {
namespace {

using ProgressRecordsTest = DataTest;

// The raw string of one stage, read past the controller's getters so that a change anywhere in the
// text shows.
std::string levels(int stage) {
    return engine::SettingsStore::getInstance()->getStringForKey("LEVEL_STATS_" +
                                                                 std::to_string(stage));
}

TEST_F(ProgressRecordsTest, FreshStateReadsTheSeededRecords) {
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(db().getStageStatus(s), s == 0 ? 1 : 0) << s;
        EXPECT_EQ(db().getStageStars(s), 0);
        EXPECT_EQ(db().getStageWpm(s), 0);
        EXPECT_EQ(db().getNumberOfLevels(s), 12);
        for (int l = 0; l < 12; ++l) {
            EXPECT_EQ(db().getLevelStatus(s, l), l == 0 ? 1 : 0) << s << "," << l;
            EXPECT_EQ(db().getLevelStars(s, l), 0);
            EXPECT_EQ(db().getLevelWpm(s, l), 0);
        }
    }
    for (int type = 1; type <= 7; ++type) {
        EXPECT_FLOAT_EQ(db().getPowerupRenewTime(type), type <= 4 ? 15.0f : 10.0f) << type;
        EXPECT_EQ(db().getPowerupStatus(type), 1) << type;
    }
    // Nothing there reads 0.
    EXPECT_EQ(db().getStageStars(7), 0);
    EXPECT_EQ(db().getNumberOfLevels(-1), 0);
    EXPECT_EQ(db().getLevelWpm(0, 12), 0);
    EXPECT_EQ(db().getLevelStatus(7, 0), 0);
    EXPECT_EQ(db().getPowerupStatus(8), 0);
    EXPECT_EQ(db().getPowerupRenewTime(0), 0);
}

TEST_F(ProgressRecordsTest, UpdatersRewriteOneFieldAndLeaveTheRestByteForByte) {
    db();
    db().updateLevelWpm(2, 11, 47.256f);
    // The twelfth record ends the string, so cutting its last four characters, 0.00, and adding
    // 47.26 gives the whole expected text; 47.256 is stored rounded to two decimals.
    EXPECT_EQ(
        levels(2),
        std::string(kDefaultLevels).substr(0, std::string(kDefaultLevels).size() - 4) + "47.26");
    EXPECT_FLOAT_EQ(db().getLevelWpm(2, 11), 47.26f);
    for (int s : {0, 1, 3}) EXPECT_EQ(levels(s), kDefaultLevels) << s;

    db().updateLevelStars(2, 0, 3);
    db().updateLevelStatus(2, 1, 1);
    // Each record here is nine characters long with its semicolon, so 18 covers levels 0 and 1.
    EXPECT_EQ(levels(2).substr(0, 18), "3,1,0.00;0,1,0.00;");

    db().updatePowerupRenewTime(3, 13.5f);
    db().updatePowerupStatus(6, 0);
    EXPECT_EQ(settings().getStringForKey("POWERUP_STATS"),
              "1,15.00,1;2,15.00,1;3,13.50,1;4,15.00,1;5,10.00,1;6,10.00,0;7,10.00,1");
    EXPECT_EQ(db().getPowerupStatus(6), 0);

    db().updateStageStars(6, 36);
    db().updateStageWpm(6, 33.333f);
    db().updateStageStatus(6, 1);
    EXPECT_EQ(
        settings().getStringForKey("STAGE_STATS"),
        "0,1,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;36,1,33.33,12");
}

TEST_F(ProgressRecordsTest, MissingRecordsAndStringsAreLeftAlone) {
    db();
    // Taken after the first launch, or the seeding itself would count as a change.
    const auto before = settings().allEntries();
    // Levels run from 0 to 11 and stages from 0 to 6, so level 12 and stage 7 are the first
    // without a record.
    db().updateLevelStars(0, 12, 3);
    db().updateLevelWpm(9, 0, 10);
    db().updateStageStatus(7, 1);
    db().updatePowerupStatus(9, 5);
    db().updatePowerupRenewTime(-1, 5);
    EXPECT_EQ(settings().allEntries(), before);  // no new keys, no changed strings

    // An updater changes an existing string only; it does not bring back a deleted one.
    settings().deleteValueForKey("STAGE_STATS");
    db().updateStageStatus(0, 1);
    EXPECT_FALSE(settings().hasKey("STAGE_STATS"));
}

// Strings as they might come back from the host or an older version: each getter and updater
// follows the field rules rather than assuming a well-formed record.
TEST_F(ProgressRecordsTest, OddStringsFollowTheFieldRules) {
    db();
    // Integer fields take the leading number, accept an exponent and drop the fraction: 2.9 reads
    // 2 and 1e1 reads 10. A number that is too large stops at the greatest value of its type. An
    // empty field can still be written, so the record of two bare commas gains 9.50, but a field
    // that is absent, or would start at the very end of the string, is not added.
    struct Case {
        const char* stored;    // LEVEL_STATS_0
        int stars;             // level 0
        int status;            // level 1
        float wpm;             // level 1
        const char* afterWpm;  // after updateLevelWpm(0, 1, 9.5)
    } cases[] = {
        {"2.9,1,0.00;1,1,30.50", 2, 1, 30.5f, "2.9,1,0.00;1,1,9.50"},
        {"1e1,1,0;,,;", 10, 0, 0, "1e1,1,0;,,9.50;"},  // empty fields
        {"3;1,0", 3, 0, 0, "3;1,0"},                   // level 1 has no wpm field
        {"3,1,1;1,1,", 3, 1, 0, "3,1,1;1,1,"},         // the string ends where it would start
        {"x,y,z;abc,-,7wpm", 0, 0, 7, "x,y,z;abc,-,9.50"},
        {"99999999999,1,1;1,99999999999,1e300", 2147483647, 2147483647, 3.4028235e38f,
         "99999999999,1,1;1,99999999999,9.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        settings().setStringForKey("LEVEL_STATS_0", c.stored);
        EXPECT_EQ(db().getLevelStars(0, 0), c.stars);
        EXPECT_EQ(db().getLevelStatus(0, 1), c.status);
        EXPECT_FLOAT_EQ(db().getLevelWpm(0, 1), c.wpm);
        db().updateLevelWpm(0, 1, 9.5f);
        EXPECT_EQ(levels(0), c.afterWpm);
    }

    // Of two records of one type, the first is read and written.
    settings().setStringForKey("POWERUP_STATS", "5,10.00,2;5,10.00,9");
    EXPECT_EQ(db().getPowerupStatus(5), 2);
    db().updatePowerupStatus(5, 1);
    EXPECT_EQ(settings().getStringForKey("POWERUP_STATS"), "5,10.00,1;5,10.00,9");
}

// A purchase grows the bought counter and a use the spent one; the record gains them as
// fields four and five once something is spent, and keeps every other field as it was.
TEST_F(ProgressRecordsTest, BuyingAndSpendingUnitsMoveTheirCounters) {
    struct Case {
        const char* stored;  // the bomb record
        int buy;             // units bought, then one spent
        const char* afterBuy;
        bool spent;
        const char* afterSpend;
    } cases[] = {
        {"6,10.00,1", 2, "6,10.00,3", true, "6,10.00,2,3,1"},
        {"6,10.00,2,5,3", 1, "6,10.00,3,6,3", true, "6,10.00,2,6,4"},
        {"6,10.00,0", 0, "6,10.00,0", false, "6,10.00,0"},
        // An older version changed the count alone: the count stands.
        {"6,10.00,4,5,3", 0, "6,10.00,4,7,3", true, "6,10.00,3,7,4"},
        {"6,10.00,998", 5, "6,10.00,999", true, "6,10.00,998,999,1"},
        {"6,10.00,1", -4, "6,10.00,1", true, "6,10.00,0,1,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        settings().setStringForKey("POWERUP_STATS", std::string("5,10.00,1;") + c.stored);
        db().addBoughtUnits(6, c.buy);
        EXPECT_EQ(settings().getStringForKey("POWERUP_STATS"),
                  std::string("5,10.00,1;") + c.afterBuy);
        EXPECT_EQ(db().spendUnit(6), c.spent);
        EXPECT_EQ(settings().getStringForKey("POWERUP_STATS"),
                  std::string("5,10.00,1;") + c.afterSpend);
    }
    EXPECT_FALSE(db().spendUnit(9)) << "no record";
}

TEST_F(ProgressRecordsTest, InsertsAppendRecords) {
    db();
    settings().deleteValueForKey("POWERUP_STATS");
    // With no string stored, the first insert writes no leading semicolon; the second puts one
    // before its record.
    db().insertPowerUp(2, 13.5f, 1);
    db().insertPowerUp(6, 10, 3);
    EXPECT_EQ(settings().getStringForKey("POWERUP_STATS"), "2,13.50,1;6,10.00,3");

    settings().deleteValueForKey("STAGE_STATS");
    // WPM is passed before status but stored after it, and the stage number is not stored, since
    // position stands for it. 21.126 becomes 21.13.
    db().insertStage(0, 5, 21.126f, 1, 12);
    db().insertStage(1, 0, 0, 0, 12);
    EXPECT_EQ(settings().getStringForKey("STAGE_STATS"), "5,1,21.13,12;0,0,0.00,12");

    // Gives the reset below something to undo in stage 4.
    db().updateLevelStars(4, 3, 2);
    db().insertLevel(9, 9, 9, 9, 9);  // arguments ignored: every stage back to its defaults
    for (int s = 0; s < 7; ++s) EXPECT_EQ(levels(s), kDefaultLevels);
}

TEST_F(ProgressRecordsTest, StagesOpenAtTheirStarThresholds) {
    // Each further stage needs 28 more stars, so stage n opens at 28 times n: 27 opens nothing
    // new, 28 opens stage 1, 140 stage 5 and 168 stage 6.
    struct Case {
        int stars;
        const char* open;  // status of stages 0..6 afterwards
    } cases[] = {
        {0, "1000000"},   {27, "1000000"},  {28, "1100000"},  {55, "1100000"},
        {56, "1110000"},  {84, "1111000"},  {112, "1111100"}, {139, "1111100"},
        {140, "1111110"}, {167, "1111110"}, {168, "1111111"}, {5000, "1111111"},
    };
    for (const auto& c : cases) {
        // Reset for each case, because a stage once opened stays open and would carry over.
        settings().setStringForKey("STAGE_STATS", kDefaultStages);
        db().updateUserStars(c.stars);
        db().updateLocalDataBase();
        std::string open;
        for (int s = 0; s < 7; ++s) open += std::to_string(db().getStageStatus(s));
        EXPECT_EQ(open, c.open) << c.stars;
    }

    // Nothing is locked again, and stage 0 is never touched.
    settings().setStringForKey("STAGE_STATS",
                               "0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,1,0.00,12;0,0,0.00,12;"
                               "0,0,0.00,12;0,0,0.00,12");
    db().updateUserStars(0);
    db().updateLocalDataBase();
    EXPECT_EQ(db().getStageStatus(0), 0);
    EXPECT_EQ(db().getStageStatus(3), 1);
}

}  // namespace
}  // namespace quill::testing
