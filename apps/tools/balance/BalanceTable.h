#pragma once

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "LevelPlay.h"

namespace balance {

/// The CSV the balancing tool writes and the plot script reads: one row per story line,
/// level, typist speed, error rate and seed. Stages and levels are counted from 1, as the game
/// shows them; `level_number` runs 1 to 84 across the stages. `seed` is last, so readers of the
/// columns before it need not know it.
///
///     character,stage,level,level_number,words,target_wpm,budget_s,hurdles,typist_wpm,
///     error_rate,stars,coins,accuracy,time_left_s,game_wpm,finished,wrong_words,powerups_used,
///     seed
void writeHeader(std::ostream& out);
void writeRow(std::ostream& out, int character, const Typist& typist, const LevelOutcome& run,
              std::uint32_t seed);

/// The slowest speed from which every faster one of `runs` (speed, stars earned) earns at
/// least `stars`; none when the fastest does not.
std::optional<double> neededSpeed(std::vector<std::pair<double, int>> runs, int stars);

/// One figure across seeds: the median, the lowest and the highest, where a seed that never
/// reached it counts as above every speed (and an empty figure when the median or the highest
/// is such a seed's).
struct SeedSpread {
    std::optional<double> median;
    std::optional<double> low;
    std::optional<double> high;
    int reached = 0;
    int seeds = 0;
};
SeedSpread spreadOf(std::vector<std::optional<double>> perSeed);

/// The summary CSV: one row per story line, level, error rate and star count, with the speed
/// needed for those stars across the seeds (empty where it is not reached).
///
///     character,stage,level,level_number,target_wpm,error_rate,stars,seeds,reached,
///     median_wpm,low_wpm,high_wpm
void writeSummaryHeader(std::ostream& out);
void writeSummaryRow(std::ostream& out, int character, const LevelOutcome& level, double errorRate,
                     int stars, const SeedSpread& spread);

}  // namespace balance
