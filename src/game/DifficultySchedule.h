#pragma once

#include <vector>

/// How hard a level is, from the stage index s (0 to 6) and the level index l (0 to 11):
/// the typing speed the time budget is computed for, the number of words hidden under hurdles
/// and the hurdle kinds a stage uses. Levels past the tenth of a stage no longer get harder.
///
///     float wpm = DifficultySchedule::targetWpm(stage, level);
///     int seconds = DifficultySchedule::timeBudgetSeconds(words, wpm);
class DifficultySchedule {
public:
    /// 10 + 3 s + min(l, 9) words per minute.
    static float targetWpm(int stage, int level);
    /// Whole seconds to type `words` at `targetWpm` (truncated; 0 for a non-positive speed).
    static int timeBudgetSeconds(int words, float targetWpm);
    /// 1 + s + min(l, 9), but never more than the words that can carry a hurdle.
    static int hurdleCount(int stage, int level, int eligibleWords);
    /// The `HurdleType`s laid in a stage counted from 1 (the paragraph's set-up argument):
    /// one, two or three kinds, none for a stage outside 1 to 7.
    static std::vector<int> hurdleKinds(int stageFromOne);
    /// Only words longer than this many bytes can carry a hurdle.
    static constexpr int kShortWordLength = 3;

private:
    static int levelStep(int level) { return level > 9 ? 9 : level; }
};
