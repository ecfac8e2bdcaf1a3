#include "game/DifficultySchedule.h"

#include <algorithm>

#include "game/HurdleType.h"

float DifficultySchedule::targetWpm(int stage, int level) {
    return static_cast<float>(10 + 3 * stage + levelStep(level));
}

int DifficultySchedule::timeBudgetSeconds(int words, float targetWpm) {
    if (targetWpm <= 0) return 0;
    return static_cast<int>(static_cast<float>(words) / targetWpm * 60.0f);
}

int DifficultySchedule::hurdleCount(int stage, int level, int eligibleWords) {
    return std::max(0, std::min(1 + stage + levelStep(level), eligibleWords));
}

std::vector<int> DifficultySchedule::hurdleKinds(int stageFromOne) {
    switch (stageFromOne) {
        case 1: return {kHurdlePlant};
        case 2: return {kHurdleRock};
        case 3: return {kHurdleFire};
        case 4: return {kHurdlePlant, kHurdleRock};
        case 5: return {kHurdleRock, kHurdleFire};
        case 6: return {kHurdlePlant, kHurdleFire};
        case 7: return {kHurdlePlant, kHurdleRock, kHurdleFire};
        default: return {};
    }
}
