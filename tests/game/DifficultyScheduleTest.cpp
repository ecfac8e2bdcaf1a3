/*
 * Pins the difficulty formulas to worked values: typing speed, hurdle count, time budget and
 * hurdle kinds. Each test feeds a small table to static functions, so no game state is needed.
 */
#include <gtest/gtest.h>

#include "data/GameShape.h"
#include "game/DifficultySchedule.h"

namespace {

struct StageLevel {
    int stage, level;
    float wpm;
    int hurdles;  // with plenty of long words
};

TEST(DifficultySchedule, SpeedAndHurdlesRiseWithStageAndLevelUntilTheTenthLevel) {
    // The rows fit a speed of 10 + 3 * stage + level and 1 + stage + level hurdles, with level
    // capped at 9: stage 3, level 5 gives 24 and 9.
    const StageLevel cases[] = {
        {0, 0, 10, 1}, {0, 1, 11, 2}, {0, 9, 19, 10}, {0, 10, 19, 10}, {0, 11, 19, 10},
        {1, 2, 15, 4}, {3, 5, 24, 9}, {6, 0, 28, 7},  {6, 9, 37, 16},  {6, 11, 37, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " level " << c.level);
        EXPECT_EQ(DifficultySchedule::targetWpm(c.stage, c.level), c.wpm);
        EXPECT_EQ(DifficultySchedule::hurdleCount(c.stage, c.level, 100), c.hurdles);
    }
}

TEST(DifficultySchedule, HurdlesNeverOutnumberTheLongWords) {
    EXPECT_EQ(DifficultySchedule::hurdleCount(6, 11, 4), 4);
    EXPECT_EQ(DifficultySchedule::hurdleCount(0, 0, 0), 0);
}

TEST(DifficultySchedule, TimeBudgetIsTheTruncatedMinutesOfTyping) {
    struct Budget {
        int words;
        float wpm;
        int seconds;
    };
    // 7 words at 37 take 11.35 seconds and 64 take 103.78, so rounding up or to nearest would fail
    // the latter.
    const Budget cases[] = {{20, 10, 120}, {45, 15, 180}, {7, 37, 11}, {64, 37, 103}, {0, 10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DifficultySchedule::timeBudgetSeconds(c.words, c.wpm), c.seconds)
            << c.words << " words at " << c.wpm;
}

TEST(DifficultySchedule, HurdleKindsFollowTheStageCountedFromOne) {
    const std::vector<int> expected[] = {
        {},
        {kHurdlePlant},
        {kHurdleRock},
        {kHurdleFire},
        {kHurdlePlant, kHurdleRock},
        {kHurdleRock, kHurdleFire},
        {kHurdlePlant, kHurdleFire},
        {kHurdlePlant, kHurdleRock, kHurdleFire},
        {},
    };
    // The table is indexed by stage, so it needs an entry for each of 0 to 8; both ends are empty,
    // being out of range.
    for (int stage = 0; stage <= 8; ++stage)
        EXPECT_EQ(DifficultySchedule::hurdleKinds(stage), expected[stage]) << "stage " << stage;
    EXPECT_TRUE(DifficultySchedule::hurdleKinds(-1).empty());
}

}  // namespace
