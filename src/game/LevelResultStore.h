#pragma once

#include <vector>

#include "data/KXDBController.h"
#include "game/LevelScore.h"
#include "game/TypingMistakes.h"

/// A run's typing for the history: what its keys and words add to the totals.
struct RunTyping {
    std::vector<KXDBController::KeyTally> keys;
    std::vector<KXDBController::WordMisses> words;
};

/// Keeps a finished level's result in the stores, as the level end screen and the maps read
/// it: the level's speed; on a win its best stars, the next level opened and the life taken at
/// the start given back (lives never above five); on a loss the lives refill started; the coins;
/// every stage's stars and mean speed, the total stars and the stages those open; the run's
/// coins and accuracy in the session for the level end; the run's history row (with the
/// run's own stars) and its keys' and missed words' counts; and a request for the cloud copy.
///
///     storeLevelResult(levelResult(score, stage, level, db->getLevelStars(stage, level)));
void storeLevelResult(const LevelResult& result, const RunTyping& typing = {});

/// Sets the stars `stars` (0 to 3) of `stage`/`level` outright and opens the level, with the
/// stage's and the total stars and the stages those open following, in one unit, as a level's
/// end keeps them (the replay's set-stars).
void storeLevelStars(int stage, int level, int stars);

/// Keeps a practice run: its history row, marked practice, and its typing's counts, in one
/// unit. No level record, star, coin or life changes; the session's run coins are 0.
void storePracticeResult(const LevelResult& result, const RunTyping& typing);

/// A finished run of `stage`/`level` (from 0) kept: its result reckoned from `score` and the
/// stars the level held, the level end's report of it filled (lastRunReport), and the result
/// and the run's typing stored as a level's or, for `practice`, as a practice's.
///
///     const LevelResult result = storeRun(score_, mistakes_, stage, level, practice_);
LevelResult storeRun(const LevelScore& score, const TypingMistakes& mistakes, int stage, int level,
                     bool practice);
