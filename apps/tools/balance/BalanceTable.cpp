/*
 * Turns simulated level runs into CSV text and condenses them into the speed a star count needs.
 * For the summary, neededSpeed reduces one seed's runs to a speed, spreadOf combines those speeds
 * across seeds, and writeSummaryRow prints the result. No state is kept between calls, so the
 * caller writes each header once before its rows, and header and row formats must keep the same
 * column order.
 */
#include "BalanceTable.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "data/GameShape.h"

namespace balance {

namespace {

// A missing value becomes an empty cell, so it cannot be mistaken for a speed of 0.
std::string figure(const std::optional<double>& value) {
    if (!value) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%g", *value);
    return text;
}

}  // namespace

void writeHeader(std::ostream& out) {
    out << "character,stage,level,level_number,words,target_wpm,budget_s,hurdles,typist_wpm,"
           "error_rate,stars,coins,accuracy,time_left_s,game_wpm,finished,wrong_words,"
           "powerups_used,seed\n";
}

void writeRow(std::ostream& out, int character, const Typist& typist, const LevelOutcome& run,
              std::uint32_t seed) {
    char line[256];
    // The arguments must follow the header's column order. The seed is cast because %lu needs an
    // unsigned long, whatever type std::uint32_t is.
    std::snprintf(
        line, sizeof line, "%d,%d,%d,%d,%d,%g,%d,%d,%g,%g,%d,%d,%.3f,%d,%.2f,%d,%d,%d,%lu\n",
        character, run.stage + 1, run.level + 1, run.stage * kLevelsPerStage + run.level + 1,
        run.words, static_cast<double>(run.targetWpm), run.budgetSeconds, run.hurdles, typist.wpm,
        typist.errorRate, run.stars, run.coins, static_cast<double>(run.accuracy), run.secondsLeft,
        static_cast<double>(run.gameWpm), run.finished ? 1 : 0, run.wrongWords, run.powerupsUsed,
        static_cast<unsigned long>(seed));
    out << line;
}

std::optional<double> neededSpeed(std::vector<std::pair<double, int>> runs, int stars) {
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a > b; });
    std::optional<double> needed;
    for (const auto& [wpm, earned] : runs) {
        // Going down from the fastest, the first failure ends the search, so a slower lucky run
        // does not count: for 3 stars, (60,3), (50,2), (40,3) gives 60.
        if (earned < stars) break;
        needed = wpm;
    }
    return needed;
}

SeedSpread spreadOf(std::vector<std::optional<double>> perSeed) {
    SeedSpread spread;
    spread.seeds = static_cast<int>(perSeed.size());
    // The median and the front and back reads below need at least one value.
    if (perSeed.empty()) return spread;
    // A seed that never reached the figure sorts after every speed.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    std::vector<double> values;
    for (const auto& value : perSeed) {
        values.push_back(value.value_or(kNever));
        if (value) ++spread.reached;
    }
    std::sort(values.begin(), values.end());
    const auto known = [&](double value) {
        return value == kNever ? std::nullopt : std::optional<double>(value);
    };
    const std::size_t middle = values.size() / 2;
    // Averaging with infinity stays infinite: 30, 40 and two unreached seeds give an empty median
    // and high, but a low of 30.
    const double median =
        values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    spread.median = known(median);
    spread.low = known(values.front());
    spread.high = known(values.back());
    return spread;
}

void writeSummaryHeader(std::ostream& out) {
    out << "character,stage,level,level_number,target_wpm,error_rate,stars,seeds,reached,"
           "median_wpm,low_wpm,high_wpm\n";
}

void writeSummaryRow(std::ostream& out, int character, const LevelOutcome& level, double errorRate,
                     int stars, const SeedSpread& spread) {
    char line[160];
    // Ends in a comma because the three figures, which may be empty, are appended as text.
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%g,%g,%d,%d,%d,", character, level.stage + 1,
                  level.level + 1, level.stage * kLevelsPerStage + level.level + 1,
                  static_cast<double>(level.targetWpm), errorRate, stars, spread.seeds,
                  spread.reached);
    out << line << figure(spread.median) << ',' << figure(spread.low) << ',' << figure(spread.high)
        << '\n';
}

}  // namespace balance
