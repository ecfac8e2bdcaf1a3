/*
 * Pins down how runs at several typing speeds are reduced to the speed a star count needs, how
 * those speeds are summed up across seeds, and how one summary row is printed. An empty optional
 * stands for a star count that was not reached, and it carries through from the needed speed to
 * the spread and the row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "BalanceTable.h"

namespace {

using balance::neededSpeed;
using balance::spreadOf;
using Runs = std::vector<std::pair<double, int>>;

// The answer is the lowest speed from which no faster run falls short. With 20 earning 3 stars, 30
// earning 2 and 40 earning 3, three stars need 40, because the run at 30 rules out 20.
TEST(BalanceTable, NeededSpeedIsWhereEveryFasterRunEarnsTheStars) {
    struct Case {
        Runs runs;
        int stars;
        std::optional<double> needed;
    };
    const Case cases[] = {
        {{{10, 0}, {20, 1}, {30, 2}, {40, 3}}, 1, 20},
        {{{10, 0}, {20, 1}, {30, 2}, {40, 3}}, 3, 40},
        // A faster run that earns less moves the figure above it.
        {{{10, 0}, {20, 3}, {30, 2}, {40, 3}}, 3, 40},
        {{{10, 0}, {20, 3}, {30, 3}, {40, 2}}, 3, std::nullopt},
        // Given out of order, as a caller may collect them.
        {{{40, 3}, {10, 1}, {30, 3}, {20, 1}}, 1, 10},
        {{}, 1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(neededSpeed(c.runs, c.stars), c.needed) << c.stars;
}

// Unreached seeds sort last: 40, no, no, 30 becomes 30, 40, no, no, whose middle pair includes an
// unreached one, so the median is empty too.
TEST(BalanceTable, SpreadAcrossSeedsCountsAnUnreachedSeedAboveEverySpeed) {
    constexpr auto no = std::nullopt;
    struct Case {
        std::vector<std::optional<double>> perSeed;
        std::optional<double> median, low, high;
        int reached;
    };
    const Case cases[] = {
        {{40, 30, 50}, 40, 30, 50, 3},
        {{40, 30, 50, 60}, 45, 30, 60, 4},
        {{35}, 35, 35, 35, 1},
        // Unreached seeds leave the top open, then the median.
        {{40, no, 30}, 40, 30, no, 2},
        {{40, no, no, 30}, no, 30, no, 2},
        {{no, no}, no, no, no, 0},
        {{}, no, no, no, 0},
    };
    for (const auto& c : cases) {
        const auto spread = spreadOf(c.perSeed);
        EXPECT_EQ(spread.median, c.median) << c.perSeed.size();
        EXPECT_EQ(spread.low, c.low) << c.perSeed.size();
        EXPECT_EQ(spread.high, c.high) << c.perSeed.size();
        EXPECT_EQ(spread.reached, c.reached);
        EXPECT_EQ(spread.seeds, static_cast<int>(c.perSeed.size()));
    }
}

TEST(BalanceTable, SummaryRowLeavesUnreachedFiguresEmpty) {
    balance::LevelOutcome level;
    level.stage = 5;
    level.level = 5;
    level.targetWpm = 32.5f;
    std::ostringstream out;
    // Stage and level 5 print as 6 and 6. Sorted, the seeds are 65, 70 and unreached: 2 reached,
    // median 70, low 65, and an empty high that leaves the trailing comma.
    balance::writeSummaryRow(out, 1, level, 0.05, 3, spreadOf({70, std::nullopt, 65}));
    EXPECT_EQ(out.str(), "1,6,6,66,32.5,0.05,3,3,2,70,65,\n");
}

}  // namespace
