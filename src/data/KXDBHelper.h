#pragma once

#include <string>

/// The progress strings the host moves whole for the cloud copy of progress: it asks for the
/// local strings, hands back strings to store, and asks for a downloaded copy to be merged
/// into the local progress (keeping the better value of each field, docs/architecture.md)
/// before uploading the result. Also holds the coin price rule of the renewing powerups' upgrades.
///
/// Text results live in a buffer per operation, replaced by that operation's next call; the
/// host bridge copies them at once. A null text reads as an empty one. Main thread only.
///
///     const char* merged = KXDBHelper::getBestLevels(cloudLevels);
///     upload(merged);
class KXDBHelper {
public:
    KXDBHelper() = delete;

    // Reading.
    static const char* getStarsStringForJava();
    static std::string getStagesString();
    static const char* getStagesStringForJava();
    /// The seven level strings of stages 0..6 joined by ':'.
    static std::string getLevelsString();
    static const char* getLevelsStringForJava();
    static std::string getPowerupsString();
    static const char* getPowerupStringForJava();
    static const char* getSingleLevelString(int stage);

    // Storing. A string is stored only when its whole shape is right and every value in its
    // range (quill::exchange); otherwise nothing is changed and one line is logged, so a
    // damaged upload cannot lock the game. Stage stars and the total are then counted from the
    // levels.
    /// Checks the number only: the total is the levels' stars.
    static void saveUserStars(const char* text);
    static void saveUserStages(const char* text);
    /// Parts split at ':' replace stages 0, 1, ... in turn; at most one part per stage.
    static void saveUserLevel(const char* text);
    static void saveSingleLevelString(int stage, const char* text);
    /// Records of three fields, or five with a single-use powerup's bought and spent counters.
    static void saveUserPowerUps(const char* text);

    // Merging a downloaded copy into the local progress; each returns the local string after.
    // A cloud record out of range is refused with one line and changes nothing; the stage
    // stars and the total are counted from the levels after each merge.
    /// Checks the cloud's number only.
    static const char* getBestStars(const char* cloud);
    /// Status and WPM of each stage: the strictly greater value wins.
    static const char* getBestStages(const char* cloud);
    /// Stars, status and WPM of each level: the strictly greater value wins.
    static const char* getBestLevels(const char* cloud);
    /// Renew time: the smaller wins. Units bought with diamonds (word booster, bomb, time
    /// freezer): the bought and spent counters each take the larger value, the count their
    /// difference, so a stale copy neither takes purchases away nor returns a spent unit; for
    /// the renewing powerups the smaller status wins. Empty or non-numeric fields change nothing.
    static const char* getBestPowerups(const char* cloud);

    // Upgrade price of the renewing powerups (each upgrade takes 1.5 s off the seeded 15 s).
    static int getPowerupUpgrades(int type);
    /// The coins of the next upgrade from the price table (data/PriceTable.h), 0 when full.
    static int getRequredCoinsToUpgradePowerup(int type);
};
