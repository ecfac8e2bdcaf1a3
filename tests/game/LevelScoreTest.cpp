#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/LevelScore.h"

// The scoring rules on their own, with figures worked out by hand.
namespace {

using Reward = LevelScore::Reward;

TEST(LevelScore, TheBudgetIsTheWholeSecondsTheWordsTakeAtTheTargetSpeed) {
    const struct {
        int words;
        float wpm;
        int seconds;
    } cases[] = {
        {45, 15, 180},  // stage 1, level 2
        {20, 10, 120},
        {7, 13, 32},  // 32.3 s, truncated
        {10, 0, 0},   // no speed: no budget
    };
    for (const auto& c : cases) {
        const LevelScore score(c.words, c.wpm);
        EXPECT_EQ(score.getTotalSeconds(), c.seconds) << c.words << " at " << c.wpm;
        EXPECT_EQ(score.getRemainingSeconds(), c.seconds);
    }
}

TEST(LevelScore, StreaksOfFiveEarnWellDoneThenHotDamnAndAMissStartsOver) {
    LevelScore score(100, 20);  // 300 s
    std::vector<Reward> rewards;
    for (int i = 0; i < 20; ++i) rewards.push_back(score.wordAccepted());
    std::vector<Reward> expected;
    for (Reward r : {Reward::WellDone, Reward::HotDamn, Reward::WellDone, Reward::HotDamn}) {
        expected.insert(expected.end(), 4, Reward::None);
        expected.push_back(r);
    }
    EXPECT_EQ(rewards, expected);
    EXPECT_EQ(score.getRemainingSeconds(), 300 + 1 + 2 + 1 + 2);
    EXPECT_EQ(score.getWellDoneCount(), 2) << "a Hot Damn counts instead of its own Well Done";
    EXPECT_EQ(score.getHotDamnCount(), 2);

    for (int i = 0; i < 4; ++i) score.wordAccepted();
    score.wordRefused();
    EXPECT_EQ(score.getStreak(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(score.wordAccepted(), Reward::None);
    EXPECT_EQ(score.wordAccepted(), Reward::WellDone) << "a miss also resets the reward count";

    score.wordTypedForThePlayer();
    EXPECT_EQ(score.getStreak(), 0) << "a powerup's word counts but builds no streak";
    EXPECT_EQ(score.getCorrectWords(), 30);
}

TEST(LevelScore, StarsChangeJustAboveZeroAQuarterAndTwoFifthsOfTheBudgetLeft) {
    const struct {
        float shareLeft;
        int stars;
    } cases[] = {
        {-0.1f, 0},   {0.0f, 0},  {0.001f, 1}, {0.25f, 1},
        {0.2501f, 2}, {0.39f, 2}, {0.4f, 3},  // 0.4f lies just above the double 0.4
        {1.0f, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelScore::starsForShareLeft(c.shareLeft), c.stars) << c.shareLeft;
}

TEST(LevelScore, SpeedAccuracyAndTheShareUsedStayInRange) {
    LevelScore score(10, 60);  // 10 s
    EXPECT_EQ(score.measureWpm(0), 0) << "no speed before any time has passed";
    EXPECT_EQ(score.accuracy(), 0) << "nothing submitted, nothing to be accurate about";
    EXPECT_EQ(score.keystrokeAccuracy(), std::nullopt) << "no key typed";
    for (int i = 0; i < 5; ++i) score.wordAccepted();
    score.wordRefused();
    EXPECT_FLOAT_EQ(score.measureWpm(30), 10);
    EXPECT_FLOAT_EQ(score.accuracy(), 5.0f / 6.0f) << "right words over all submitted";
    for (int i = 0; i < 25; ++i) score.wordRefused();
    EXPECT_FLOAT_EQ(score.accuracy(), 5.0f / 31.0f) << "refusals never take it below zero";
    EXPECT_FLOAT_EQ(score.usedShare(), 0) << "the Well Done second is not a negative share";
    for (int i = 0; i < 10; ++i) score.secondPassed();
    EXPECT_FLOAT_EQ(score.usedShare(), 0.9f);
    EXPECT_TRUE(score.secondPassed()) << "the last second ends the run";
    EXPECT_FLOAT_EQ(score.usedShare(), 1);
}

// The speed the level stores is measured at the run's end over the seconds it counted, and
// the typists' figures are timed from the first key: figures worked out by hand.
TEST(LevelScore, SpeedFromTheRealEndAndTheTypistsFiguresFromTheKeys) {
    const struct {
        const char* what;
        int words;
        double elapsed;  // seconds of the run counted for the level's speed
        int right, wrong;
        double firstKey, end;  // on the monotonic clock
        float wpm;
        std::optional<float> keys, standard;
    } cases[] = {
        {"a minute's run", 20, 60, 100, 0, 10, 70, 20, std::optional<float>(100), 20},
        // 45 keys right of 50 in 30 s: 9 words of five keys in half a minute.
        {"mistakes", 10, 40.5, 45, 5, 20, 50, 10 / (40.5f / 60), 90, 18},
        {"under a second", 3, 0.5, 12, 0, 100, 100.4, 360, 100, 360},
        {"no time counted", 4, 0, 0, 0, 0, 0, 0, std::nullopt, std::nullopt},
        {"one key at the very end", 1, 2, 1, 0, 5, 5, 30, 100, 0},
        {"every key wrong", 0, 10, 0, 8, 1, 10, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScore score(c.words, 10);
        for (int i = 0; i < c.words; ++i) score.wordTypedForThePlayer();
        // The first key starts the typist's clock; the times of the others do not matter.
        for (int i = 0; i < c.right + c.wrong; ++i)
            score.keyTyped(i < c.right, c.firstKey + i / 100.0);
        EXPECT_EQ(score.standardWpm(), std::nullopt) << "not before the end";
        score.finish(c.elapsed, c.end);
        EXPECT_FLOAT_EQ(score.getWpm(), c.wpm);
        EXPECT_EQ(score.keystrokeAccuracy().has_value(), c.keys.has_value());
        if (c.keys) {
            EXPECT_FLOAT_EQ(*score.keystrokeAccuracy(), *c.keys);
        }
        EXPECT_EQ(score.standardWpm().has_value(), c.standard.has_value());
        if (c.standard) {
            EXPECT_NEAR(*score.standardWpm(), *c.standard, 0.001);
        }
        const LevelResult result = levelResult(score, 0, 0, 0);
        EXPECT_EQ(result.keystrokeAccuracy, score.keystrokeAccuracy());
        EXPECT_EQ(result.standardWpm, score.standardWpm());
    }
}

TEST(LevelScore, TheJailFallsWhen85PercentIsSpentAndBonusSecondsHoldItOff) {
    const struct {
        int secondsUsed, wordsInARow;
        bool due;
    } cases[] = {
        {84, 0, false},
        {85, 0, true},
        {85, 5, false},  // a Well Done gave a second back: 84 spent
        {86, 5, true},
    };
    for (const auto& c : cases) {
        LevelScore score(50, 30);  // 100 s
        for (int i = 0; i < c.wordsInARow; ++i) score.wordAccepted();
        for (int i = 0; i < c.secondsUsed; ++i) score.secondPassed();
        EXPECT_EQ(score.jailDue(), c.due) << c.secondsUsed << " s, " << c.wordsInARow << " words";
        EXPECT_FLOAT_EQ(score.jailSeconds(), 15) << "the last 15 % of the budget";
    }
}

TEST(LevelScore, HurryUpIsCalledOnceAfterFiveSecondsBelowTheTargetSpeed) {
    const struct {
        int secondsUsed, words;
        bool due;
    } cases[] = {
        {5, 0, false},  // five seconds are not more than five
        {6, 0, true},
        {6, 3, false},  // 3 words in 6 s is 30 WPM: on target
        {6, 2, true},   // 20 WPM
    };
    for (const auto& c : cases) {
        LevelScore score(50, 30);
        for (int i = 0; i < c.words; ++i) score.wordAccepted();
        for (int i = 0; i < c.secondsUsed; ++i) score.secondPassed();
        score.measureWpm(c.secondsUsed);
        EXPECT_EQ(score.hurryUpDue(), c.due) << c.secondsUsed << " s, " << c.words << " words";
        EXPECT_FALSE(score.hurryUpDue()) << "never twice";
    }
}

TEST(LevelScore, RewardsHaveTheirWordsAndNoRewardHasNone) {
    EXPECT_STREQ(rewardText(Reward::WellDone), "Well Done!");
    EXPECT_STREQ(rewardText(Reward::HotDamn), "Hot Damn!");
    EXPECT_EQ(rewardText(Reward::None), nullptr);
}

TEST(LevelResult, CoinsStarsAndTheFirstTimeBonus) {
    // Stage 1, level 2: 45 words at 15 WPM, 180 s. Ten words in a row earn a Well Done and a
    // Hot Damn: 3 bonus seconds and 25 + 5 + 10 coins.
    auto run = [](int secondsUsed) {
        LevelScore score(45, 15);
        for (int i = 0; i < 10; ++i) score.wordAccepted();
        score.wordRefused();
        for (int i = 0; i < secondsUsed; ++i) score.secondPassed();
        score.measureWpm(60);
        return score;
    };
    const struct {
        int secondsUsed, oldStars;
        bool won;
        int stars, coins;
    } cases[] = {
        {132, 0, true, 2, 40 + 66 * 6},  // 51 s of 180 left: two stars, first time
        {132, 2, true, 2, 40},           // the same again: no bonus
        {132, 3, true, 3, 40},           // fewer than the best: the best is kept
        {20, 1, true, 3, 40 + 100 * 6},  // better than before: the new count's bonus
        {183, 2, false, 0, 40},          // time ran out: a loss, no stars
    };
    for (const auto& c : cases) {
        const LevelResult r = levelResult(run(c.secondsUsed), 1, 2, c.oldStars);
        EXPECT_EQ(r.won, c.won) << c.secondsUsed << " s used, " << c.oldStars << " before";
        EXPECT_EQ(r.stars, c.stars) << c.secondsUsed << " s used, " << c.oldStars << " before";
        EXPECT_EQ(r.coins, c.coins) << c.secondsUsed << " s used, " << c.oldStars << " before";
        EXPECT_EQ(r.stage, 1);
        EXPECT_EQ(r.level, 2);
        EXPECT_FLOAT_EQ(r.wpm, 10);
        EXPECT_FLOAT_EQ(r.accuracy, 10.0f / 11.0f);
    }
}

}  // namespace

namespace {

// The level end's lines must tell the same story as the stars: for each run, the seconds
// used and the bonus give the seconds left, and the thresholds the seconds left reach are the
// run's stars.
TEST(StarBreakdown, TheLinesAddUpToTheRunsStarsForATableOfRuns) {
    struct Run {
        int words;
        float wpm;
        int accepted;  // words typed right in a row first
        int refusedAfter;
        int seconds;  // of the budget counted
        int stars;
    } runs[] = {
        {20, 10, 20, 0, 30, 3},  // 120 s budget, 6 bonus: 96 left
        {20, 10, 20, 0, 90, 2},  // 36 left: above a quarter
        {20, 10, 0, 0, 119, 1},  // 1 s left
        {20, 10, 10, 3, 40, 3},  // 3 bonus, then misses: 83 left
        {10, 10, 5, 0, 47, 1},   // 60 s budget, 1 bonus: 14 left, under a quarter
        {10, 10, 0, 0, 60, 0},   // time up
        {5, 12, 0, 0, 15, 3},    // 25 s budget, exactly two fifths left earns three
        {7, 13, 0, 0, 0, 3},     // nothing used
    };
    for (const auto& r : runs) {
        LevelScore score(r.words, r.wpm);
        for (int i = 0; i < r.accepted; ++i) score.wordAccepted();
        for (int i = 0; i < r.refusedAfter; ++i) score.wordRefused();
        for (int i = 0; i < r.seconds; ++i) score.secondPassed();
        const StarBreakdown b = starBreakdown(score);
        const LevelResult result = levelResult(score, 0, 0, 0);
        SCOPED_TRACE(b.lines()[0]);
        EXPECT_EQ(b.budget - b.used + b.bonus, b.left);
        EXPECT_EQ(b.used, r.seconds);
        int reached = 0;
        for (int t : b.thresholds) reached += t > 0 && b.left >= t;
        EXPECT_EQ(reached, b.stars);
        EXPECT_EQ(b.stars, result.runStars);
        EXPECT_EQ(b.stars, r.stars);
        // Each threshold is the least: a second fewer earns a star less.
        for (int k = 0; k < 3; ++k)
            EXPECT_LT(LevelScore::starsForShareLeft(static_cast<float>(b.thresholds[k] - 1) /
                                                    static_cast<float>(b.budget)),
                      k + 1);
        EXPECT_EQ(b.wellDone + 2 * b.hotDamn, b.bonus);
    }
}

TEST(StarBreakdown, LinesReadAsThePlayerSeesThem) {
    LevelScore score(20, 10);  // 120 s
    for (int i = 0; i < 15; ++i) score.wordAccepted();
    for (int i = 0; i < 30; ++i) score.secondPassed();
    EXPECT_EQ(starBreakdown(score).lines(),
              (std::vector<std::string>{"Time: 30 of 120 s, +4 s bonus, 94 s left: 3 stars",
                                        "Stars: 1 at 1 s left, 2 at 31 s, 3 at 48 s",
                                        "Streaks: 2 Well Dones +2 s, 1 Hot Damn +2 s"}));
}

}  // namespace
