/*
 * Maps a powerup type to its name and picture frames through one table, with blank strings for
 * unknown types.
 */
#include "game/PowerupType.h"

namespace {

struct PowerupArt {
    const char* name;
    const char* icon;
    const char* tutorial;
};

// The row index is the type's value, so the rows must follow the order of the powerup constants.
constexpr PowerupArt kArt[] = {
    {"", "", ""},
    {"Autofill", "inkpot_icon.png", "autoTutorial.png"},
    {"Scissor", "sissor_icon.png", "scissorTutorial.png"},
    {"Hammer", "hammer_icon.png", "hammerTutorial.png"},
    {"Water", "bucket_icon.png", "waterTutorial.png"},
    {"Word Booster", "wordBooster_icon.png", "boosterTutorial.png"},
    {"Bomb", "bomb_icon.png", "bombTutorial.png"},
    {"Freeze", "clockIcon.png", "freezTutorial.png"},
};

// Out-of-range types fall back to the blank row 0, so callers get an empty string, not a null
// pointer.
const PowerupArt& art(int type) {
    return (type >= kFirstPowerupType && type <= kLastPowerupType) ? kArt[type] : kArt[0];
}

}  // namespace

const char* powerupIconFrame(int type) {
    return art(type).icon;
}
const char* powerupTutorialFrame(int type) {
    return art(type).tutorial;
}
const char* powerupName(int type) {
    return art(type).name;
}
