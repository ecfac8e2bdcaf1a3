#pragma once

#include "game/LevelScore.h"

/// Keeps a finished level's result in the stores, as the level end screen and the maps read
/// it: the level's speed; on a win its best stars, the next level opened and the life taken at
/// the start given back (lives never above five); on a loss the lives refill started; the coins;
/// every stage's stars and mean speed, the total stars and the stages those open; the run's
/// coins and accuracy in the session for the level end; and a request for the cloud copy.
///
///     storeLevelResult(levelResult(score, stage, level, db->getLevelStars(stage, level)));
void storeLevelResult(const LevelResult& result);
