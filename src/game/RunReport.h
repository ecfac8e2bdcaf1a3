#pragma once

#include <string>
#include <vector>

#include "game/LevelScore.h"

/// What the level end shows of the run just played beyond the stored records: whether it was
/// the practice level, how its stars came and the words it missed. The level fills it as it
/// stores its results; the level end reads it.
///
///     lastRunReport() = {practice, starBreakdown(score), mistakes.missedWords()};
struct RunReport {
    bool practice = false;
    StarBreakdown stars;
    std::vector<std::string> missedWords;
};
RunReport& lastRunReport();
