#pragma once

/// The powerups a level can offer. 0 is not a powerup: the HUD reports its pause button as 0.
/// Types 1 to 4 renew after a cool-down; 5 to 7 are single use and spend an owned unit.
enum PowerupType : int {
    kPowerupNone = 0,
    kPowerupAutofill = 1,
    kPowerupScissor = 2,
    kPowerupHammer = 3,
    kPowerupWater = 4,
    kPowerupWordBooster = 5,
    kPowerupBomb = 6,
    kPowerupFreeze = 7,
};

constexpr int kFirstPowerupType = 1;
constexpr int kLastPowerupType = 7;

/// Renewing powerups (autofill and the three hurdle removers).
constexpr bool isRenewingPowerup(int type) {
    return type >= 1 && type <= 4;
}
/// Hurdle-removal powerups, the ones a bomb takes out of the level.
constexpr bool isRemovalPowerup(int type) {
    return type >= 2 && type <= 4;
}
/// Single-use powerups (booster, bomb, freezer), bought in units.
constexpr bool isTypeTwoPowerup(int type) {
    return type >= 5 && type <= 7;
}

/// The powerup's icon frame in the HUD atlas; empty for values that are not powerups.
const char* powerupIconFrame(int type);
/// The frame of the powerup's first-time tutorial picture; empty for values that are not powerups.
const char* powerupTutorialFrame(int type);
/// The powerup's name as the game's texts spell it; empty for values that are not powerups.
const char* powerupName(int type);
