#pragma once

#include <string>

/// The progress strings the host moves whole for the cloud copy of progress: it asks for the
/// local strings, hands back strings to store, and asks for a downloaded copy to be merged
/// into the local progress (keeping the better value of each field) before uploading the
/// result. Also holds the coin price rule of the renewing powerups' upgrades.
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

    // Storing. A string is stored only when its whole shape is right; otherwise nothing is
    // changed and one line is logged, so a damaged upload cannot lock the game.
    static void saveUserStars(const char* text);
    static void saveUserStages(const char* text);
    /// Parts split at ':' replace stages 0, 1, ... in turn; at most one part per stage.
    static void saveUserLevel(const char* text);
    static void saveSingleLevelString(int stage, const char* text);
    static void saveUserPowerUps(const char* text);

    // Merging a downloaded copy into the local progress; each returns the local string after.
    static const char* getBestStars(const char* cloud);
    /// Stars, status and WPM of each stage: the strictly greater value wins.
    static const char* getBestStages(const char* cloud);
    /// Stars, status and WPM of each level: the strictly greater value wins.
    static const char* getBestLevels(const char* cloud);
    /// Renew time: the smaller wins. Status: for the units bought with diamonds (word booster,
    /// bomb, time freezer) the larger count wins, so a stale copy cannot take purchases away;
    /// for the renewing powerups the smaller wins. Empty or non-numeric fields change nothing.
    static const char* getBestPowerups(const char* cloud);

    // Upgrade price of the renewing powerups (each upgrade takes 1.5 s off the seeded 15 s).
    static int getPowerupUpgrades(int type);
    static int getRequredCoinsToUpgradePowerup(int type);
};
