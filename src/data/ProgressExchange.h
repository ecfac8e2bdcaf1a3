#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameShape.h"

/// Pure rules of the progress exchange strings (the cloud copy's stars, stages, levels and
/// powerups): what a record from outside may hold, and how a downloaded record merges into a
/// local string. Nothing here touches a store, so the rules can be tested and fuzzed on their
/// own; KXDBHelper reads and writes the stores around them.
///
/// A record is checked against the game's shape before any of it is used: stars 0 to 3,
/// status 0 or 1, stage and level indices inside GameShape, WPM 0 to 1000, a renew time above
/// 0 and at most the powerup's starting one, unit counts 0 to 999. A field with no number in
/// it (empty, or a word) is absent, as older strings may leave fields out.
namespace quill::exchange {

inline constexpr int kMaxLevelStars = 3;
inline constexpr int kMaxStageStars = kLevelsPerStage * kMaxLevelStars;
inline constexpr int kMaxTotalStars = kStageCount * kMaxStageStars;
inline constexpr double kMaxWpm = 1000;
inline constexpr int kMaxUnitCount = 999;
/// Ceiling of the bought and spent counters, far above any lifetime of purchases.
inline constexpr int kMaxUnitCounter = 1'000'000'000;

/// The units of a single-use powerup. Bought and spent only grow; the count is their
/// difference, so a purchase on one device and a spend on another both survive a merge.
struct Units {
    int count = 0;
    int bought = 0;
    int spent = 0;
    bool operator==(const Units&) const = default;
};

/// The units of powerup record `record` of `powerups`. A three-field record (from before the
/// counters) reads as bought = count, spent = 0. When the count disagrees with the counters
/// (an older version changed field 3 only) the count stands: a higher one was bought, a lower
/// one spent. Values are held inside their ranges.
Units readUnits(std::string_view powerups, int record);
/// `powerups` with record `record` holding `units`: the count as field 3, and the counters as
/// fields 4 and 5 when the record had them or something was spent.
std::string writeUnits(std::string_view powerups, int record, const Units& units);

/// A merge's result: the local string after it, and one line for each cloud record refused.
struct Merge {
    std::string text;
    std::vector<std::string> refused;
};

/// Stage records: the greater status and WPM win. Stage stars are only checked: they are
/// counted again from the levels.
Merge mergeStages(std::string_view local, std::string_view cloud);
/// One stage's level records: the greater stars, status and WPM win.
Merge mergeLevels(std::string_view local, std::string_view cloud, int stage);
/// Powerup records by type: the shorter renew time wins; a renewing powerup's smaller status
/// wins; a single-use powerup's counters each take the larger value.
Merge mergePowerups(std::string_view local, std::string_view cloud);

/// The problem of a whole string to store, if it has one: its shape ("%d" and "%0.2f" fields,
/// the number of records) or a value out of range.
std::optional<std::string> badStars(std::string_view text);
std::optional<std::string> badStages(std::string_view text);
/// One stage's twelve level records.
std::optional<std::string> badLevels(std::string_view text);
/// Powerup records of three fields, or five with the counters.
std::optional<std::string> badPowerups(std::string_view text);

/// The stars of one stage's level records, each held to 0..3.
int stageStars(std::string_view levels);

/// Every part of `s` split at `separator`, empty ones included: "" is one part, "a;" two.
std::vector<std::string_view> split(std::string_view s, char separator);

}  // namespace quill::exchange
