#pragma once

#include <array>
#include <vector>

/// The game's shape, written once: seven stages of twelve levels (indices from 0), the seven
/// powerups and the three hurdle kinds, and which hurdles each stage lays. A stage's hurdle
/// removers follow from its hurdles, so the two can never disagree.
///
///     for (int kind : stageHurdles(stage)) offer(removerOf(kind));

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

constexpr int kFirstPowerupType = kPowerupAutofill;
constexpr int kLastPowerupType = kPowerupFreeze;

constexpr bool isPowerupType(int type) {
    return type >= kFirstPowerupType && type <= kLastPowerupType;
}

/// The single-use powerups, whose units are bought with diamonds and spent at use.
constexpr bool isUnitPowerup(int type) {
    return type == kPowerupWordBooster || type == kPowerupBomb || type == kPowerupFreeze;
}

/// The renew time each powerup starts with, in seconds; upgrades only shorten it.
constexpr float startingRenewTime(int type) {
    return isUnitPowerup(type) ? 10.0f : 15.0f;
}

/// Kind of an object hurdle laid over a word; each is removed by its own powerup
/// (plant by the scissor, rock by the hammer, fire by the water).
enum HurdleType : int {
    kHurdleNone = 0,
    kHurdlePlant = 1,
    kHurdleRock = 2,
    kHurdleFire = 3,
};

constexpr int kStageCount = 7;
constexpr int kLevelsPerStage = 12;
constexpr int kLastStage = kStageCount - 1;
constexpr int kLastLevel = kLevelsPerStage - 1;

constexpr bool isStage(int stage) {
    return stage >= 0 && stage < kStageCount;
}

/// The hurdle kinds each stage lays, in the order the paragraph is set up with.
inline constexpr std::array<std::array<HurdleType, 3>, kStageCount> kStageHurdles{{
    {kHurdlePlant},
    {kHurdleRock},
    {kHurdleFire},
    {kHurdlePlant, kHurdleRock},
    {kHurdleRock, kHurdleFire},
    {kHurdlePlant, kHurdleFire},
    {kHurdlePlant, kHurdleRock, kHurdleFire},
}};

/// The hurdle kinds of `stage` (from 0); none for a value that is not a stage.
inline std::vector<int> stageHurdles(int stage) {
    std::vector<int> kinds;
    if (!isStage(stage)) return kinds;
    for (HurdleType kind : kStageHurdles[static_cast<std::size_t>(stage)])
        if (kind != kHurdleNone) kinds.push_back(kind);
    return kinds;
}

/// The powerup that clears a hurdle of `kind`; kPowerupNone for a value that is not a hurdle.
constexpr PowerupType removerOf(int kind) {
    switch (kind) {
        case kHurdlePlant:
            return kPowerupScissor;
        case kHurdleRock:
            return kPowerupHammer;
        case kHurdleFire:
            return kPowerupWater;
        default:
            return kPowerupNone;
    }
}

/// The hurdle kind a remover clears; kHurdleNone for any other powerup.
constexpr HurdleType hurdleRemovedBy(int powerup) {
    for (int kind : {kHurdlePlant, kHurdleRock, kHurdleFire})
        if (removerOf(kind) == powerup) return static_cast<HurdleType>(kind);
    return kHurdleNone;
}
