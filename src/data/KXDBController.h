#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/ProgressExchange.h"
#include "data/SqliteDatabase.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

/// The one owner of the player's persistent progress. Total stars and lives live in the SQLite
/// file "Quillmoor.sqlite" in the writable directory; coins, diamonds and the powerup, stage and
/// level record strings live in the settings store. Stages are 0..6, levels 0..11 everywhere.
///
/// No call returns a failure: a failed statement is logged with SQLite's message, a failed
/// read gives 0, and a save that fails is kept in savingProblem() for the player to be told.
/// Main thread only.
///
///     auto* db = KXDBController::sharedInstence();
///     db->updateUserCoins(db->getUserCoins() + earned);
///     if (db->getLevelStars(stage, level) < stars) db->updateLevelStars(stage, level, stars);
class KXDBController : public engine::Ref {
public:
    /// The process-wide instance; the first call opens the file and, when there is none yet,
    /// creates and seeds it.
    static KXDBController* sharedInstence();

    // User record. Callers compute the new absolute value; nothing is clamped here.
    void updateUserStars(int stars);
    int getUserStars();
    void updateLives(int lives);
    int getUserLives();
    void updateUserCoins(int coins);
    int getUserCoins();
    void updateDiamonds(int diamonds);
    int getUserDiamonds();
    /// Stores coins and diamonds in the settings store, then inserts one USER_DATA row.
    void insertUserData(const std::string& userId, const std::string& fbId, int stars, int coins,
                        int diamonds, int lives);

    // Powerup records ("POWERUP_STATS"): found by type; renew time in seconds, status = units.
    void insertPowerUp(int type, float renewTime, int status);
    float getPowerupRenewTime(int type);
    int getPowerupStatus(int type);
    void updatePowerupRenewTime(int type, float renewTime);
    void updatePowerupStatus(int type, int status);
    /// The units of a single-use powerup with the counters that only grow: bought and spent.
    /// Records are written with the counters as fields four and five once a unit is spent.
    quill::exchange::Units getPowerupUnits(int type);
    void setPowerupUnits(int type, const quill::exchange::Units& units);
    /// A purchase of `units`: bought grows, the count with it (held at the unit ceiling).
    void addBoughtUnits(int type, int units);
    /// A unit used: spent grows and the count falls; false, changing nothing, when none is left.
    bool spendUnit(int type);

    // Stage records ("STAGE_STATS"): record s is stage s. `stage` is not written on insert.
    void insertStage(int stage, int stars, float wpm, int status, int levels);
    int getStageStars(int stage);
    int getStageStatus(int stage);
    float getStageWpm(int stage);
    int getNumberOfLevels(int stage);
    void updateStageStars(int stage, int stars);
    void updateStageStatus(int stage, int status);
    void updateStageWpm(int stage, float wpm);

    // Level records ("LEVEL_STATS_<stage>"): record l is level l.
    /// Ignores its arguments: resets the level records of every stage to their defaults.
    void insertLevel(int stage, int level, int stars, int status, float wpm);
    int getLevelStars(int stage, int level);
    int getLevelStatus(int stage, int level);
    float getLevelWpm(int stage, int level);
    void updateLevelStars(int stage, int level, int stars);
    void updateLevelStatus(int stage, int level, int status);
    void updateLevelWpm(int stage, int level, float wpm);

    // Typing history, kept in the database beside the records: a row per finished level
    // ("LevelHistory"), each key's totals of presses expected and missed ("KeyErrors") and the
    // words submitted wrong with how often ("MissedWords"). The tables, and the columns added
    // to them since, are added by the first write that needs them, inside its unit, so an
    // older file gains them with the progress that first fills them and a start that only
    // reads changes nothing. Writes belong in the level end's unit; they are kept as absolute
    // values like the user record's.
    struct HistoryEntry {
        long long time = 0;  // seconds since the epoch
        int stage = 0;
        int level = 0;  // -1 for a practice run, which belongs to no level
        float wpm = 0;
        float accuracy = 0;
        int stars = 0;  // this run's, not the level's best
        bool practice = false;
        /// The typists' figures: the share of keystrokes right (percent) and (right keystrokes
        /// / 5) a minute. None in a row kept before they were, or for a run with no key typed.
        std::optional<float> keystrokeAccuracy = std::nullopt;
        std::optional<float> standardWpm = std::nullopt;
        bool operator==(const HistoryEntry&) const = default;
    };
    struct KeyTally {
        std::string key;  // the character expected, as UTF-8
        int typed = 0;    // presses where it was expected
        int missed = 0;   // of those, the ones that typed something else
        bool operator==(const KeyTally&) const = default;
    };
    struct WordMisses {
        std::string word;
        int misses = 0;
        bool operator==(const WordMisses&) const = default;
    };
    void addHistoryEntry(const HistoryEntry& entry);
    /// The last `count` rows, oldest first.
    std::vector<HistoryEntry> getRecentHistory(int count);
    int getHistoryCount();
    /// Each figure's best over every row, read as indexed aggregates so the cost stays flat
    /// however long the history grows: 0 for WPM and accuracy, none for a typists' figure no
    /// row has.
    struct HistoryBests {
        float wpm = 0;
        float accuracy = 0;
        std::optional<float> keystrokeAccuracy;
        std::optional<float> standardWpm;
        bool operator==(const HistoryBests&) const = default;
    };
    HistoryBests getHistoryBests();
    /// Adds a run's counts to each key's totals.
    void addKeyTallies(const std::vector<KeyTally>& run);
    /// Every key's totals, by key.
    std::vector<KeyTally> getKeyTallies();
    /// Adds each word's count to its total; a negative count lowers it and a word whose total
    /// reaches 0 is forgotten.
    void addWordMisses(const std::vector<WordMisses>& run);
    /// The `count` words missed most often, most first (ties by word).
    std::vector<WordMisses> getMostMissedWords(int count);

    /// Starts a progress unit: the writes that follow, to either store, are kept as one with
    /// the matching commit (see quill::ProgressUnit, which callers use). Calls nest.
    void beginProgressUnit();
    /// False when the unit's writes were not kept on the disk: they failed (and wait in memory,
    /// see hasUnsavedProgress) or the run plays without saving. True for an inner unit.
    bool commitProgressUnit();
    /// Called after each outermost unit's commit, kept or not (none by default): where the
    /// files live in memory, as in a web page, the program copies them to lasting storage then.
    static void setUnitCommittedHook(std::function<void()> hook);
    /// Tries once more to save a unit whose database half could not be kept (a full disk): the
    /// settings store holds it until then. The next unit takes it in too; the game calls this
    /// at exit. Nothing when no unit waits or the run plays without saving.
    void saveUnsavedProgress();
    /// Progress is kept only in memory: a unit's commit failed (a full disk, a folder gone) and
    /// it waits to be written with the next save, or the run plays without saving. What it
    /// holds must not be acknowledged to the host yet.
    bool hasUnsavedProgress();

    /// Opens every stage whose star threshold (28, 56, ... 168 with twelve levels a stage) the
    /// total stars reach. Never locks anything.
    void updateLocalDataBase();

    static constexpr const char* kFileName = "Quillmoor.sqlite";
    /// Settings keys of the record strings; the levels of stage s are under levelKey(s).
    static constexpr const char* kPowerupKey = "POWERUP_STATS";
    static constexpr const char* kStageKey = "STAGE_STATS";
    static std::string levelKey(int stage);
    /// Settings key holding the database half of a unit, with the unit's number, between its
    /// two commits. The database keeps the number of the last unit it committed (its
    /// user_version), so a key that outlives both commits is known for what it is.
    static constexpr const char* kPendingKey = "PENDING_PROGRESS";
    const std::string& getDatabasePath() const { return path_; }

    /// Why progress is not being saved, for the player to be told: the failure as it is
    /// ("full", "read-only", "busy", "locked", "I/O error", "cannot be opened") and the folder
    /// both stores live in.
    struct SavingProblem {
        std::string reason;
        std::string folder;
        /// The start could not open the stores to write: both are left exactly as they were and
        /// the game plays on with copies of them in memory until the next start.
        bool forThisRun = false;
        bool operator==(const SavingProblem&) const = default;
    };
    /// Set (with one log line) when a save fails, cleared when one succeeds; never cleared in a
    /// run that started without saving.
    const std::optional<SavingProblem>& savingProblem() const { return savingProblem_; }
    bool isSavingBlocked() const { return savingProblem_.has_value(); }

    /// Tests: drops the instance (closing its connection) so the next sharedInstence() starts
    /// as a fresh launch would, in the current writable directory.
    static void purgeSharedInstence();
    /// Tests: closes the connection and opens the same file again.
    void reopenDatabase();

protected:
    KXDBController();
    ~KXDBController() override = default;

private:
    template <typename T, typename... Args>
    friend engine::RefPtr<T> engine::makeRef(Args&&... args);

    void openDatabase(const std::string& path, bool create);
    enum class Check { Sound, Damaged, Unusable };
    /// Damaged: not a database, damaged, or not ours (without its tables or user record).
    /// Unusable: it could not be read (busy, locked, an I/O error), which says nothing about it.
    /// `why` and `code` say what failed.
    Check makeCrashSafe(const std::string& path, std::string& why, int& code);
    /// A damaged database is renamed aside with a time stamp and a new one built, once a start.
    void setAsideAndRebuild(const std::string& why);
    /// The rest of the run on copies in memory of both stores, the files left as they are.
    /// `fromDatabase`: the database's failure, whose holder the line names when it is busy.
    void goOnWithoutSaving(int code, const std::string& why, bool fromDatabase = true);
    /// After a save: sets or clears savingProblem, `databaseCode` being the database's result.
    void noteSave(int databaseCode);
    void noteWrite(int rc);
    /// A file still in rollback-journal mode moves to WAL before its first write.
    void useWriteAheadLog();
    /// A commit into a file gone from its folder keeps nothing: it fails as "vanished".
    void noteIfMoved();
    /// The database file gone from its folder is written there again, whole, once the folder
    /// is back (engine::store::writeCopy), and opened there. Before a unit only.
    void bringBackDatabase();
    int committedUnit();
    void markCommittedUnit(int unit);
    void finishInterruptedUnit();
    /// The writes of a unit left in the pending key by a failed commit, made again at the start
    /// of the next unit (`committed` being the database's last unit) and kept with it.
    void takeInUnsavedUnit(int committed);
    bool hasUserRecord();
    void seedMissingRecords();
    void createDatabase();
    /// SQLite's code of the first statement that failed, SQLITE_OK when none did.
    int createTables();
    int seedProgress();
    bool putInPlace(const std::string& built);
    int insertUserRow(const std::string& userId, const std::string& fbId, int stars, int coins,
                      int diamonds, int lives);
    int changeUserData(const char* column, int value);
    /// Notes a write of the open unit for its pending key; nothing outside a unit.
    void recordUnitWrite(std::string name, std::string value);
    /// Makes a write read back from a pending key; false for a name or value it does not know.
    bool replayWrite(const std::string& name, const std::string& value);
    bool hasHistoryTables();
    /// Whether LevelHistory has the typists' figures (a file from before has not).
    bool hasHistoryFigures();
    void ensureHistoryTables();
    void writeHistoryEntry(const HistoryEntry& entry);
    void writeKeyTally(const KeyTally& tally);
    void writeWordMisses(const WordMisses& word);
    int readUserData(const char* sql);

    static engine::RefPtr<KXDBController> currenetInstence;

    std::string path_;
    quill::SqliteDatabase db_;
    bool walWanted_ = false;
    bool setAsideThisStart_ = false;
    std::optional<SavingProblem> savingProblem_;
    /// The first database write that failed since the open unit began (or outside one, since
    /// the last save was noted): a unit missing a write is not committed.
    int writeFailure_ = 0;
    int unitDepth_ = 0;
    int unitNumber_ = 0;  // of the open unit
    /// The database writes of the open unit, as "NAME=value" pairs, absolute so that
    /// writing them again after a crash is harmless.
    std::vector<std::pair<std::string, std::string>> unitWrites_;
};
