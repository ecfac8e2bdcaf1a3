#pragma once

#include "data/GameShape.h"

/// Renewing powerups (autofill and the three hurdle removers).
constexpr bool isRenewingPowerup(int type) {
    return type >= kPowerupAutofill && type <= kPowerupWater;
}
/// Hurdle-removal powerups, the ones a bomb takes out of the level.
constexpr bool isRemovalPowerup(int type) {
    return hurdleRemovedBy(type) != kHurdleNone;
}
/// Single-use powerups (booster, bomb, freezer), bought in units.
constexpr bool isTypeTwoPowerup(int type) {
    return type >= kPowerupWordBooster && type <= kPowerupFreeze;
}

/// The powerup's icon frame in the HUD atlas; empty for values that are not powerups.
const char* powerupIconFrame(int type);
/// The frame of the powerup's first-time tutorial picture; empty for values that are not powerups.
const char* powerupTutorialFrame(int type);
/// The powerup's name as the game's texts spell it; empty for values that are not powerups.
const char* powerupName(int type);
