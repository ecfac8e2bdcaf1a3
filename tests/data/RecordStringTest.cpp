#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "data/RecordString.h"

namespace quill::records {
namespace {

TEST(RecordString, LeadingNumberRule) {
    struct Case {
        const char* text;
        int asInt;
        double asReal;
    } cases[] = {
        {"12", 12, 12},
        {"12.75", 12, 12.75},
        {"3;4,5", 3, 3},  // a field followed by the next record reads as its own number
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"--3", 0, 0},
        {"+3", 3, 3},
        {"  -7x", -7, -7},
        {".5", 0, 0.5},
        {"5.", 5, 5},
        {"1e3", 1, 1000},
        {"1e", 1, 1},
        {"2.5e-1,", 2, 0.25},
        {"0x1A", 0, 0},  // decimal only
        {"inf", 0, 0},
        {"nan", 0, 0},
        {"99999999999999999999", INT_MAX, 1e20},
        {"-99999999999", INT_MIN, -99999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingInt(c.text), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(leadingReal(c.text), c.asReal) << c.text;
    }
    EXPECT_EQ(truncateToInt(leadingReal("1e400")), INT_MAX);
    EXPECT_EQ(truncateToInt(-HUGE_VAL), INT_MIN);
    EXPECT_EQ(truncateToInt(2.99), 2);
    EXPECT_EQ(truncateToInt(-2.99), -2);
    EXPECT_EQ(toFloat(leadingReal("1e400")), FLT_MAX);
    EXPECT_EQ(toFloat(-1e300), -FLT_MAX);
}

TEST(RecordString, NumbersAreWrittenAsPercentDAndTwoDecimals) {
    EXPECT_EQ(formatInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(formatReal(13.5f), "13.50");
    EXPECT_EQ(formatReal(12.3456f), "12.35");
    EXPECT_EQ(formatReal(0.0f), "0.00");
    EXPECT_EQ(formatReal(1e10f), "10000000000.00");
    EXPECT_EQ(powerupRecord(3, 15, 1), "3,15.00,1");
    EXPECT_EQ(stageRecord(4, 31.456f, 1, 12), "4,1,31.46,12");
}

TEST(RecordString, FindsFieldsByRecordAndPosition) {
    struct Case {
        const char* s;
        int record, field;
        const char* text;  // up to the next ','
        bool present;
    } cases[] = {
        {"1,2,3;4,5,6", 0, 1, "1", true},
        {"1,2,3;4,5,6", 0, 3, "3;4", true},
        {"1,2,3;4,5,6", 1, 3, "6", true},
        {"1,2,3;4,5,6", 1, 2, "5", true},
        {"1,2,3;4,5,6", 2, 1, "", false},  // no such record
        {"1,2,3;4,5,6", 0, 4, "", false},  // the record ends before the field
        {"1,2,3;4,5,6", -1, 1, "", false},
        {"1,2,3;4,5,6", 0, 0, "", false},
        {"1,,3", 0, 2, "", true},   // empty field: present, reads 0
        {"1,2,", 0, 3, "", false},  // the string ends where the field would start
        {"1,2;", 1, 1, "", false},  // trailing record separator
        {";", 0, 1, ";", true},
        {";;7,8", 2, 2, "8", true},
        {"", 0, 1, "", false},
        {"12abc,3", 0, 1, "12abc", true},
        {"1.5:2,3", 0, 2, "3", true},  // ':' separates nothing when reading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " r" + std::to_string(c.record) + " f" +
                     std::to_string(c.field));
        EXPECT_EQ(fieldText(c.s, c.record, c.field), c.text);
        EXPECT_EQ(fieldStart(c.s, c.record, c.field) != std::string_view::npos, c.present);
    }
    // The powerup status runs to the end of its record, not to the next ','.
    EXPECT_EQ(fieldText("5,10.00,3,9;6,1,1", 0, 3, ';'), "3,9");
}

TEST(RecordString, ReplacesOnlyTheWantedFieldOnce) {
    struct Case {
        const char* s;
        int record, field;
        const char* value;
        const char* expected;
    } cases[] = {
        {"0,1,0.00;0,0,0.00", 1, 3, "12.35", "0,1,0.00;0,0,12.35"},
        {"0,1,0.00;0,0,0.00", 0, 1, "3", "3,1,0.00;0,0,0.00"},
        {"5,5,5;5,5,5", 1, 2, "7", "5,5,5;5,7,5"},  // same text elsewhere stays
        {"1,,3", 0, 2, "9", "1,9,3"},               // empty field: the separator stays
        {";", 0, 1, "5", "5;"},
        {"12abc,3", 0, 1, "7", "7,3"},    // the whole old text goes
        {"1.5:2,3", 0, 1, "9", "9:2,3"},  // ':' ends the old text too
        {"1,2,3", 0, 3, "44", "1,2,44"},
        {"1,2,", 0, 3, "9", "1,2,"},  // missing: unchanged
        {"1,2,3", 3, 1, "9", "1,2,3"},
        {"1,2,3", 0, 4, "9", "1,2,3"},
        {"", 0, 1, "9", ""},
        {"1,2,3;;", 1, 1, "8", "1,2,3;8;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replaceField(c.s, c.record, c.field, c.value), c.expected)
            << c.s << " r" << c.record << " f" << c.field;
}

TEST(RecordString, PowerupRecordsAreFoundByTheirFirstField) {
    struct Case {
        const char* s;
        int type;
        int record;
    } cases[] = {
        {"1,15.00,1;2,15.00,1;2,9.00,4", 2, 1},  // the first of two
        {"1,15.00,1;2,15.00,1", 3, -1},
        {" 3,1,1", 3, 0},
        {";;5,1,2", 5, 2},
        {"12,1,1;1,1,1", 1, 1},  // whole number, not a prefix match
        {"", 1, -1},
        {"7", 7, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(findPowerupRecord(c.s, c.type), c.record) << c.s;
}

TEST(RecordString, AppendingAddsASeparatorAfterTheGivenLength) {
    EXPECT_EQ(appendRecord("", "1,2", 0), "1,2");
    EXPECT_EQ(appendRecord("a", "1,2", 0), "a;1,2");
    EXPECT_EQ(appendRecord("a", "1,2", 1), "a1,2");  // stage records: one character is no record
    EXPECT_EQ(appendRecord("ab", "1,2", 1), "ab;1,2");
    EXPECT_EQ(defaultLevelRecords(),
              "0,1,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;"
              "0,0,0.00;0,0,0.00;0,0,0.00");
}

}  // namespace
}  // namespace quill::records
