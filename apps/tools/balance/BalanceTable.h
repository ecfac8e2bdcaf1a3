#pragma once

#include <ostream>

#include "LevelPlay.h"

namespace balance {

/// The CSV the balancing tool writes and the plot script reads: one row per story line,
/// level, typist speed and error rate. Stages and levels are counted from 1, as the game shows
/// them; `level_number` runs 1 to 84 across the stages.
///
///     character,stage,level,level_number,words,target_wpm,budget_s,hurdles,typist_wpm,
///     error_rate,stars,coins,accuracy,time_left_s,game_wpm,finished,wrong_words,powerups_used
void writeHeader(std::ostream& out);
void writeRow(std::ostream& out, int character, const Typist& typist, const LevelOutcome& run);

}  // namespace balance
