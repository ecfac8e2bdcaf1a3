/*
 * Writes the balancing results as CSV text, where the header and the row format list the same
 * eighteen columns in the same order and must be changed together.
 */
#include "BalanceTable.h"

#include <cstdio>

#include "data/GameShape.h"

namespace balance {

void writeHeader(std::ostream& out) {
    out << "character,stage,level,level_number,words,target_wpm,budget_s,hurdles,typist_wpm,"
           "error_rate,stars,coins,accuracy,time_left_s,game_wpm,finished,wrong_words,"
           "powerups_used\n";
}

void writeRow(std::ostream& out, int character, const Typist& typist, const LevelOutcome& run) {
    char line[256];
    // Stage index 1 and level index 2, with twelve levels a stage, give level_number 1 * 12 + 2 +
    // 1 = 15.
    std::snprintf(
        line, sizeof line, "%d,%d,%d,%d,%d,%g,%d,%d,%g,%g,%d,%d,%.3f,%d,%.2f,%d,%d,%d\n", character,
        run.stage + 1, run.level + 1, run.stage * kLevelsPerStage + run.level + 1, run.words,
        static_cast<double>(run.targetWpm), run.budgetSeconds, run.hurdles, typist.wpm,
        typist.errorRate, run.stars, run.coins, static_cast<double>(run.accuracy), run.secondsLeft,
        static_cast<double>(run.gameWpm), run.finished ? 1 : 0, run.wrongWords, run.powerupsUsed);
    out << line;
}

}  // namespace balance
