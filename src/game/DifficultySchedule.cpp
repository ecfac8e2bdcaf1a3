/*
 * Computes a level's difficulty numbers without keeping state: stage 2, level 11 gives 10 + 6 + 9
 * = 25 words per minute, and 50 words at that speed get 120 seconds.
 */
#include "game/DifficultySchedule.h"

#include <algorithm>

#include "data/GameShape.h"

float DifficultySchedule::targetWpm(int stage, int level) {
    return static_cast<float>(10 + 3 * stage + levelStep(level));
}

int DifficultySchedule::timeBudgetSeconds(int words, float targetWpm) {
    if (targetWpm <= 0) return 0;
    return static_cast<int>(static_cast<float>(words) / targetWpm * 60.0f);
}

int DifficultySchedule::hurdleCount(int stage, int level, int eligibleWords) {
    // The outer max keeps a negative word count from giving a negative result.
    return std::max(0, std::min(1 + stage + levelStep(level), eligibleWords));
}

std::vector<int> DifficultySchedule::hurdleKinds(int stageFromOne) {
    return stageHurdles(stageFromOne - 1);
}
