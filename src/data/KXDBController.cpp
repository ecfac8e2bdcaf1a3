#include "data/KXDBController.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "data/GameShape.h"
#include "data/PendingUnit.h"
#include "data/RecordString.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/service/SettingsStore.h"
#include "engine/service/StoreAccess.h"

namespace fs = std::filesystem;
namespace records = quill::records;

engine::RefPtr<KXDBController> KXDBController::currenetInstence;

namespace {

constexpr const char* kPowerupKey = KXDBController::kPowerupKey;
constexpr const char* kStageKey = KXDBController::kStageKey;
constexpr const char* kCoinsKey = "USER_COINS";
constexpr const char* kDiamondsKey = "USER_DIAMONDS";

// The first run builds the file under this name and renames it into place only when it is
// complete, so a crash half-way through leaves no file and the next launch simply starts over.
constexpr const char* kBuildSuffix = "-new";

engine::SettingsStore& settings() {
    return *engine::SettingsStore::getInstance();
}

// The user record's columns a unit may write. Only these names ever reach the SQL text; a
// pending unit read back from the settings store names its columns by these.
constexpr const char* kStarsColumn = "USER_STARS";
constexpr const char* kLivesColumn = "USER_LIVES";

std::string userUpdate(const char* column, int value) {
    char sql[128];
    std::snprintf(sql, sizeof sql, "UPDATE USER_DATA SET %s = '%d'", column, value);
    return sql;
}

const char* knownColumn(const std::string& name) {
    for (const char* column : {kStarsColumn, kLivesColumn})
        if (name == column) return column;
    return nullptr;
}

// The history's writes in a pending unit. A key or word may hold any character, ';' and '='
// too, so it travels in hexadecimal after its prefix.
constexpr const char* kHistoryField = "HISTORY";
constexpr std::string_view kKeyPrefix = "KEY.";
constexpr std::string_view kWordPrefix = "WORD.";

std::string formatted(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

constexpr const char* kCreateHistory =
    "CREATE TABLE IF NOT EXISTS LevelHistory(TIME INT, STAGE INT, LEVEL INT, WPM DOUBLE, "
    "ACCURACY DOUBLE, STARS INT, PRACTICE INT, KEY_ACCURACY DOUBLE DEFAULT NULL, "
    "STANDARD_WPM DOUBLE DEFAULT NULL)";
constexpr const char* kCreateKeyErrors =
    "CREATE TABLE IF NOT EXISTS KeyErrors(KEY TEXT PRIMARY KEY, TYPED INT, MISSED INT)";
constexpr const char* kCreateMissedWords =
    "CREATE TABLE IF NOT EXISTS MissedWords(WORD TEXT PRIMARY KEY, MISSES INT)";

// The typists' figures, added to LevelHistory after its first rows: older rows hold NULL.
constexpr const char* kHistoryFigureColumns[] = {"KEY_ACCURACY", "STANDARD_WPM"};

// One index a figure whose best is shown, so MAX reads one end of it in place of every row.
constexpr struct {
    const char* name;
    const char* column;
} kHistoryIndexes[] = {{"LevelHistoryWpm", "WPM"},
                       {"LevelHistoryAccuracy", "ACCURACY"},
                       {"LevelHistoryKeyAccuracy", "KEY_ACCURACY"},
                       {"LevelHistoryStandardWpm", "STANDARD_WPM"}};

// A figure in a pending unit's history write; -1 (never a figure's value) for none.
std::string pendingFigure(const std::optional<float>& figure) {
    return figure ? formatted("%.2f", static_cast<double>(*figure)) : std::string("-1");
}

std::optional<float> storedFigure(const std::string& text) {
    if (text.empty()) return std::nullopt;  // NULL
    return std::strtof(text.c_str(), nullptr);
}

bool isAbsentOrEmpty(const std::string& key) {
    return !settings().hasKey(key) || settings().getStringForKey(key).empty();
}

void rewriteRecord(const std::string& key, const std::string& updated, const std::string& old) {
    // An empty result means there was no string to change; an unchanged one needs no write.
    if (!updated.empty() && updated != old) settings().setStringForKey(key, updated);
}

void rewriteField(const std::string& key, int record, int field, const std::string& value) {
    const std::string old = settings().getStringForKey(key);
    rewriteRecord(key, records::replaceField(old, record, field, value), old);
}

void rewritePowerupField(int type, int field, const std::string& value) {
    const std::string old = settings().getStringForKey(kPowerupKey);
    const int record = records::findPowerupRecord(old, type);
    if (record < 0) return;
    rewriteRecord(kPowerupKey, records::replaceField(old, record, field, value), old);
}

std::string powerupField(int type, int field, char stop) {
    const std::string s = settings().getStringForKey(kPowerupKey);
    const int record = records::findPowerupRecord(s, type);
    return record < 0 ? std::string() : std::string(records::fieldText(s, record, field, stop));
}

std::string recordField(const std::string& key, int record, int field) {
    const std::string s = settings().getStringForKey(key);
    return std::string(records::fieldText(s, record, field));
}

void removeIfPresent(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// A rename is durable only once the directory entry itself reaches the disk.
void syncDirectory(const std::string& file) {
    const std::string dir = fs::path(file).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A file operation's failure as SQLite would name it.
int sqliteCode(const std::error_code& ec) {
    switch (ec.value()) {
        case ENOSPC:
        case EDQUOT:
            return SQLITE_FULL;
        case EROFS:
        case EACCES:
        case EPERM:
            return SQLITE_READONLY;
        case ENOENT:
            return SQLITE_CANTOPEN;
        default:
            return SQLITE_IOERR;
    }
}

}  // namespace

std::string KXDBController::levelKey(int stage) {
    char key[32];
    std::snprintf(key, sizeof key, "LEVEL_STATS_%d", stage);
    return key;
}

KXDBController* KXDBController::sharedInstence() {
    if (!currenetInstence) currenetInstence = engine::makeRef<KXDBController>();
    return currenetInstence.get();
}

void KXDBController::purgeSharedInstence() {
    currenetInstence.reset();
}

KXDBController::KXDBController()
    : path_(engine::FileUtils::getInstance()->getWritablePath() + kFileName) {
    std::error_code ec;
    if (!fs::exists(path_, ec))
        createDatabase();
    else
        openDatabase(path_, true);
    // When either store cannot save, neither does, so the two stay in step.
    if (!savingProblem_ && !settings().savesToFile())
        goOnWithoutSaving(settings().failedWrite(), "the settings store cannot be saved", false);
    // A run without saving leaves an interrupted save for a start that can finish it.
    if (!savingProblem_) finishInterruptedUnit();
    seedMissingRecords();
}

void KXDBController::reopenDatabase() {
    db_.close();
    openDatabase(path_, true);
}

void KXDBController::openDatabase(const std::string& path, bool create) {
    const int rc = db_.open(path, create);
    if (rc != SQLITE_OK) {
        const std::string message = db_.errorMessage();
        engine::log("OPENING WRONG, %d, MSG:%s", rc, message.c_str());
        engine::log("KXDBController: cannot use database '%s': %s", path.c_str(), message.c_str());
        if (path == path_) goOnWithoutSaving(db_.lastResult(), message);
        return;
    }
    std::string why;
    int code = SQLITE_OK;
    const Check check = makeCrashSafe(path, why, code);
    if (check == Check::Sound) {
        db_.waitForLocks(engine::store::kBusyWaitMs);
        return;
    }
    // A file that could not be read is named once, by the line that says the game goes on.
    if (check == Check::Damaged || path != path_)
        engine::log("KXDBController: cannot use database '%s': %s", path.c_str(), why.c_str());
    if (path != path_)  // a file being built: createDatabase gives up on it
        db_.giveUp(code, why);
    else if (check == Check::Damaged && !setAsideThisStart_)
        setAsideAndRebuild(why);
    else
        goOnWithoutSaving(code, why);  // nothing is known to be wrong with the file itself
}

KXDBController::Check KXDBController::makeCrashSafe(const std::string& path, std::string& why,
                                                    int& code) {
    // WAL with synchronous=FULL: a commit is one append to the log and one sync of it, and a
    // crash or power cut at any moment leaves the old or the new value (the log's checksums
    // drop a commit cut short). A file still in rollback-journal (DELETE) mode, as a first
    // run builds it or an older version left it, keeps that mode until its first write
    // (useWriteAheadLog), so a start that only reads changes nothing on the disk. Meanwhile
    // it runs at synchronous=EXTRA: each change's journal is synced before the file is
    // touched, and the directory once the journal is deleted, since a deletion a power cut
    // lost would bring the journal back and undo a commit.
    // quick_check refuses a file that is not a database or whose pages are damaged, so the
    // game never writes into one. A statement that could not run at all (busy, locked, an I/O
    // error, a full disk) says nothing about the file: only SQLite's own word for damage, or
    // an answer from the check, is damage.
    walWanted_ = false;
    auto failed = [&](const std::string& problem) {
        code = db_.lastResult();
        why = problem.empty() ? db_.errorMessage() : problem;
        return engine::store::isDamage(code) ? Check::Damaged : Check::Unusable;
    };
    const bool wal = db_.readText("PRAGMA journal_mode") == "wal";
    if (db_.lastResult() != SQLITE_OK) return failed("");
    if (db_.exec(wal ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=EXTRA") != SQLITE_OK)
        return failed("");
    const std::string check = db_.readText("PRAGMA quick_check");
    if (db_.lastResult() != SQLITE_OK) return failed("");
    if (check != "ok") {
        code = SQLITE_CORRUPT;
        why = check;
        return Check::Damaged;
    }
    if (path == path_) {
        const std::string rows = db_.readText("SELECT count(*) FROM USER_DATA");
        // A sound file without the table is no store of ours; an empty one holds no player.
        if ((db_.lastResult() & 0xff) == SQLITE_ERROR) {
            code = SQLITE_NOTADB;
            why = "it is not a store of ours (" + db_.errorMessage() + ")";
            return Check::Damaged;
        }
        if (db_.lastResult() != SQLITE_OK) return failed("");
        if (rows == "0") {
            code = SQLITE_NOTADB;
            why = "it has no user record";
            return Check::Damaged;
        }
    }
    // The file a first run builds is renamed into place whole, so it keeps one file.
    walWanted_ = !wal && path == path_;
    return Check::Sound;
}

void KXDBController::goOnWithoutSaving(int failure, const std::string& why, bool fromDatabase) {
    const std::string folder = fs::path(path_).parent_path().string();
    const int code = engine::store::failureIn(folder, failure);
    const std::string reason = engine::store::describe(code);
    savingProblem_ = SavingProblem{reason, folder, true};
    const std::string holder = fromDatabase && (code & 0xff) == SQLITE_BUSY
                                   ? ", held by " + engine::store::whoHolds(path_)
                                   : "";
    engine::log(
        "KXDBController: cannot save to '%s' (%s%s: %s); playing on without saving until the "
        "next start",
        folder.c_str(), reason.c_str(), holder.c_str(), why.c_str());
    settings().keepInMemory(code);
    // The player plays on with what the file holds; one that cannot be read, or is not a
    // sound store, gives a new player's start in memory.
    walWanted_ = false;
    db_.openCopyInMemory(path_);
    const bool usable = db_.readText("PRAGMA quick_check") == "ok" && hasUserRecord();
    if (usable) return;
    db_.openCopyInMemory("");
    createTables();
    seedProgress();
}

void KXDBController::noteWrite(int rc) {
    if (rc != SQLITE_OK && writeFailure_ == SQLITE_OK)
        writeFailure_ = db_.lastResult() != SQLITE_OK ? db_.lastResult() : rc;
}

void KXDBController::noteSave(int databaseCode) {
    if (savingProblem_ && savingProblem_->forThisRun) return;
    const std::string folder = fs::path(path_).parent_path().string();
    const int code = engine::store::failureIn(
        folder, databaseCode != SQLITE_OK ? databaseCode : settings().failedWrite());
    if (code == SQLITE_OK) {
        if (savingProblem_) engine::log("KXDBController: saving works again");
        savingProblem_.reset();
        return;
    }
    const SavingProblem problem{engine::store::describe(code), folder, false};
    if (savingProblem_ != problem)
        engine::log("KXDBController: cannot save to '%s': %s", problem.folder.c_str(),
                    problem.reason.c_str());
    savingProblem_ = problem;
}

void KXDBController::useWriteAheadLog() {
    if (!walWanted_) return;
    walWanted_ = false;
#ifdef __EMSCRIPTEN__
    // The browser's SQLite has no WAL (no shared memory): the rollback journal is its journal.
    return;
#endif
    if (db_.readText("PRAGMA journal_mode=WAL") == "wal" &&
        db_.exec("PRAGMA synchronous=FULL") == SQLITE_OK)
        return;
    // The rollback journal at synchronous=EXTRA is as safe, only slower.
    engine::log("KXDBController: '%s' keeps its rollback journal: %s", path_.c_str(),
                db_.errorMessage().c_str());
}

void KXDBController::noteIfMoved() {
    if (writeFailure_ != SQLITE_OK || !db_.hasMoved()) return;
    writeFailure_ = SQLITE_READONLY_DBMOVED;
    engine::log("KXDBController: '%s' is gone from its folder", path_.c_str());
}

void KXDBController::bringBackDatabase() {
    if (unitDepth_ > 0 || !db_.hasMoved()) return;
    if (!fs::is_directory(fs::path(path_).parent_path())) return;
    const int rc = db_.writeCopyTo(path_);
    if (rc != SQLITE_OK) {
        engine::log("KXDBController: cannot write '%s' again: %s", path_.c_str(),
                    engine::store::describe(rc).c_str());
        return;
    }
    engine::log("KXDBController: '%s' was gone from its folder; written there again",
                path_.c_str());
    db_.close();
    openDatabase(path_, false);
}

int KXDBController::committedUnit() {
    return db_.readLastInt("PRAGMA user_version").value;
}

void KXDBController::markCommittedUnit(int unit) {
    const int rc = db_.exec("PRAGMA user_version = " + std::to_string(unit));
    noteWrite(rc);
    if (rc != SQLITE_OK)
        engine::log("KXDBController: cannot number a save: %s", db_.errorMessage().c_str());
}

bool KXDBController::hasUserRecord() {
    const std::string rows = db_.readText("SELECT count(*) FROM USER_DATA");
    return !rows.empty() && rows != "0";
}

void KXDBController::setAsideAndRebuild(const std::string& why) {
    setAsideThisStart_ = true;
    db_.close();
    std::error_code ec;
    const std::string stamp = path_ + ".broken-" + std::to_string(std::time(nullptr));
    std::string target = stamp;
    for (int n = 1; fs::exists(target, ec); ++n) target = stamp + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        engine::log("KXDBController: cannot move damaged database '%s' aside: %s", path_.c_str(),
                    ec.message().c_str());
        goOnWithoutSaving(sqliteCode(ec), why);
        return;
    }
    // Its journal or log belongs to the damaged file, not to the one built next.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, target + suffix, ec);
    syncDirectory(path_);
    engine::log("KXDBController: damaged database '%s' (%s) moved to '%s'; building a new one",
                path_.c_str(), why.c_str(), target.c_str());
    createDatabase();
}

// The settings half of a unit was kept, with the database half beside it and the unit's
// number, but the database may not have committed it: its writes (absolute values) are made
// again unless the database's number says it has them, then the key is forgotten.
void KXDBController::finishInterruptedUnit() {
    const std::string pending = settings().getStringForKey(kPendingKey);
    if (pending.empty()) return;
    // A unit of number 0 was written before units were numbered: always made again.
    const quill::pending::Decoded decoded = quill::pending::decode(pending);
    const int unit = decoded.unit;
    const auto& writes = decoded.writes;
    for (const std::string& part : decoded.ignored)
        engine::log("KXDBController: ignoring '%s' in an interrupted save", part.c_str());
    useWriteAheadLog();  // before BEGIN: the journal mode cannot change inside a transaction
    if (db_.exec("BEGIN IMMEDIATE") != SQLITE_OK) {
        engine::log("KXDBController: cannot finish an interrupted save: %s",
                    db_.errorMessage().c_str());
        return;  // the key stays for the next start
    }
    writeFailure_ = SQLITE_OK;
    const int committed = committedUnit();
    const bool missing = unit == 0 || unit > committed;
    if (missing)
        for (const auto& [name, value] : writes)
            if (!replayWrite(name, value))
                engine::log("KXDBController: ignoring '%s=%s' in an interrupted save", name.c_str(),
                            value.c_str());
    // Numbered even when the database had the unit: this commit's sync carries the log to the
    // disk, and with it a commit a kill may have left written but not yet synced.
    markCommittedUnit(std::max(unit, committed));
    noteIfMoved();
    // A write that failed (a full disk) leaves the unit, and the key, for the next try.
    if (writeFailure_ != SQLITE_OK || db_.exec("COMMIT") != SQLITE_OK) {
        const int code = writeFailure_ != SQLITE_OK ? writeFailure_ : db_.lastResult();
        engine::log("KXDBController: cannot finish an interrupted save: %s",
                    db_.errorMessage().c_str());
        db_.exec("ROLLBACK");
        noteSave(code);
        return;
    }
    settings().deleteValueForKeyUnsynced(kPendingKey);
    engine::log(missing ? "KXDBController: finished the save that was interrupted last time"
                        : "KXDBController: the save interrupted last time had reached both stores");
}

void KXDBController::beginProgressUnit() {
    if (unitDepth_ > 0) {
        ++unitDepth_;
        return;
    }
    bringBackDatabase();
    unitDepth_ = 1;
    unitWrites_.clear();
    useWriteAheadLog();  // before BEGIN: the journal mode cannot change inside a transaction
    settings().beginTransaction();
    writeFailure_ = SQLITE_OK;
    if (db_.exec("BEGIN IMMEDIATE") != SQLITE_OK) {
        engine::log("KXDBController: cannot start a save: %s", db_.errorMessage().c_str());
        noteWrite(db_.lastResult());
    }
    // A damaged number at the top (or below zero) would overflow: the count starts again,
    // which is sound, as no unit is waiting now.
    const int committed = committedUnit();
    if (committed < 0 || committed == INT_MAX)
        engine::log("KXDBController: the save number %d is out of range; counting from 1",
                    committed);
    unitNumber_ = committed >= 0 && committed < INT_MAX ? committed + 1 : 1;
    takeInUnsavedUnit(committed);
}

void KXDBController::takeInUnsavedUnit(int committed) {
    if (savingProblem_ && savingProblem_->forThisRun) return;
    const std::string pending = settings().getStringForKey(kPendingKey);
    if (pending.empty()) return;
    const quill::pending::Decoded decoded = quill::pending::decode(pending);
    if (decoded.unit != 0 && decoded.unit <= committed) return;  // the database has it
    // Its writes go first, each noted once however its replay notes it, so that this unit's
    // key carries them on and its later values win.
    for (const auto& [name, value] : decoded.writes) {
        const std::size_t before = unitWrites_.size();
        if (!replayWrite(name, value)) continue;
        unitWrites_.resize(before);
        unitWrites_.emplace_back(name, value);
    }
}

void KXDBController::saveUnsavedProgress() {
    if (unitDepth_ > 0 || (savingProblem_ && savingProblem_->forThisRun)) return;
    const bool waited = settings().hasUnsavedWrites();
    bringBackDatabase();
    // The settings half first: the database's commit may follow only a kept key.
    if (!settings().saveUnsavedWrites()) {
        noteSave(SQLITE_OK);
        return;
    }
    if (!settings().hasKey(kPendingKey)) {
        if (waited) noteSave(SQLITE_OK);
        return;
    }
    finishInterruptedUnit();
    if (!settings().hasKey(kPendingKey)) noteSave(SQLITE_OK);
}

bool KXDBController::hasUnsavedProgress() {
    return settings().hasUnsavedWrites() || (savingProblem_ && savingProblem_->forThisRun);
}

namespace {
std::function<void()>& unitCommittedHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void KXDBController::setUnitCommittedHook(std::function<void()> hook) {
    unitCommittedHook() = std::move(hook);
}

bool KXDBController::commitProgressUnit() {
    if (unitDepth_ == 0 || --unitDepth_ > 0) return true;
    struct AfterCommit {
        ~AfterCommit() {
            if (unitCommittedHook()) unitCommittedHook()();
        }
    } afterCommit;
    const auto writes = std::move(unitWrites_);
    unitWrites_.clear();
    // The database half rides in the settings transaction: once that is kept, a crash before
    // the database commits is finished at the next start (finishInterruptedUnit). The
    // database commits the unit's number with its writes, so that start can tell.
    if (!writes.empty()) {
        markCommittedUnit(unitNumber_);
        settings().setStringForKey(kPendingKey, quill::pending::encode(unitNumber_, writes));
    }
    if (!settings().commitTransaction()) {
        // Neither half is kept, and both wait in the settings store's memory (the database's
        // in the pending key), written again by the next save or at exit.
        db_.exec("ROLLBACK");
        noteSave(SQLITE_OK);  // the settings store's failure
        return false;
    }
    // A database write of the unit that failed (a full disk) fails its commit: the settings
    // store keeps the unit's values for the next try.
    noteIfMoved();
    const int failed = writeFailure_;
    if (failed != SQLITE_OK || db_.exec("COMMIT") != SQLITE_OK) {
        const int code = failed != SQLITE_OK ? failed : db_.lastResult();
        engine::log("KXDBController: cannot commit a save: %s", db_.errorMessage().c_str());
        db_.exec("ROLLBACK");
        // Kept all the same: the settings store holds the unit's values for the next start.
        finishInterruptedUnit();  // tries once more; the key stays when that fails too
        noteSave(settings().hasKey(kPendingKey) ? code : SQLITE_OK);
        return true;
    }
    // Both commits are synced; the key may go without a sync of its own. A power cut that
    // brings it back costs nothing: the database has this unit's number, so the next start
    // only forgets the key again and never writes its values over later ones.
    if (!writes.empty()) settings().deleteValueForKeyUnsynced(kPendingKey);
    noteSave(SQLITE_OK);
    // A run without saving keeps it only in memory, until the game ends.
    return !(savingProblem_ && savingProblem_->forThisRun);
}

void KXDBController::createDatabase() {
    const std::string built = path_ + kBuildSuffix;
    // Leftovers of an interrupted build, or a journal whose database is gone, would be played
    // back into the new file.
    for (const std::string& p :
         {built, built + "-journal", path_ + "-journal", path_ + "-wal", path_ + "-shm"})
        removeIfPresent(p);

    openDatabase(built, true);
    int failure = createTables();
    if (db_.isOpen()) {
        db_.close();
        openDatabase(built, false);
    }
    const int seeded = seedProgress();
    if (failure == SQLITE_OK) failure = db_.isOpen() ? seeded : db_.lastResult();
    if (failure != SQLITE_OK) {
        // A half-built file is no store: nothing is left of it to be taken for one.
        db_.close();
        for (const std::string& p : {built, built + "-journal"}) removeIfPresent(p);
        goOnWithoutSaving(failure, "a new database cannot be built");
        return;
    }
    db_.close();
    if (putInPlace(built))
        openDatabase(path_, false);
    else
        goOnWithoutSaving(db_.lastResult(), db_.errorMessage());
}

bool KXDBController::putInPlace(const std::string& built) {
    std::error_code ec;
    fs::rename(built, path_, ec);
    if (ec) {
        engine::log("KXDBController: cannot move '%s' to '%s': %s", built.c_str(), path_.c_str(),
                    ec.message().c_str());
        db_.giveUp(sqliteCode(ec), ec.message());
        removeIfPresent(built);
        return false;
    }
    syncDirectory(path_);
    return true;
}

int KXDBController::createTables() {
    int first = SQLITE_OK;
    auto note = [&first](int rc) {
        if (first == SQLITE_OK) first = rc;
        return rc;
    };
    struct Table {
        const char* sql;
        const char* failure;  // logged as is, or with the code and message when it has a '%'
    };
    static const Table kFirstFour[] = {
        {"CREATE TABLE IF NOT EXISTS POWERUP_STATS(POWERUP_TYPE INT, POWERUP_RENEWTIME DOUBLE, "
         "POWERUP_STATUS INT)",
         "Faild to create table POWERUP_STATS"},
        {"CREATE TABLE IF NOT EXISTS STAGE_STATS(STAGE_NUMBER INT, STAGE_STARS INT, STAGE_STATUS "
         "INT, STAGE_WPM DOUBLE, NO_OF_LEVELS INT)",
         "Faild to create table STAGE_STATS"},
        {"CREATE TABLE IF NOT EXISTS LEVEL_STATS(STAGE_NUMBER INT, LEVEL_NUMBER INT, LEVEL_STARS "
         "INT, LEVEL_STATUS INT, LEVEL_WPM DOUBLE)",
         "Faild to create table LEVEL_STATS"},
        {"CREATE TABLE IF NOT EXISTS USER_DATA(USER_ID TEXT, USER_FBID TEXT, USER_STARS INT, "
         "USER_COINS INT, USER_DIAMONDS INT, USER_LIVES INT)",
         "Faild to create table USER_DATA"},
    };
    for (const auto& t : kFirstFour)
        if (note(db_.exec(t.sql)) != SQLITE_OK) engine::log("%s", t.failure);

    int rc = note(db_.exec(
        "CREATE TABLE IF NOT EXISTS levelsResult(level_num INT, Stage INT,WPM  INT,  stars INT, "
        "isUploaded INT,plevel_ID TEXT, goldCoins Text, PRIMARY KEY (level_num, Stage))"));
    if (rc != SQLITE_OK)
        engine::log("CREATE TABLE FAIL %d, Msg: %s", rc, db_.errorMessage().c_str());

    rc = note(db_.exec(
        "CREATE TABLE IF NOT EXISTS user(userID TEXT,FBId TEXT, userName TEXT, currentLevel TEXT, "
        "averageWPM TEXT, stars TEXT, keys TEXT, syncd INT, currentStage TEXT, goldCoins TEXT, "
        "lives TEXT)"));
    if (rc != SQLITE_OK) {
        engine::log("CREATE TABLE IF NOT EXISTS FAIL %d, Msg: %s", rc, db_.errorMessage().c_str());
    } else if (note(db_.exec("REPLACE into user values('aaaa','fffff', 'nnnnnn', '0','0' , '0', "
                             "'0','0', '0', '0','5')")) != SQLITE_OK) {
        engine::log("insert data failed! %s", db_.errorMessage().c_str());
    }

    rc = note(db_.exec(
        "CREATE TABLE IF NOT EXISTS LevelsData(lvlID INT, par TEXT, acc TEXT, wpm TEXT, maxTime "
        "TEXT)"));
    if (rc != SQLITE_OK)
        engine::log("CREATE TABLE IF NOT EXISTS FAIL %d, Msg: %s", rc, db_.errorMessage().c_str());
    return first;
}

// A new database file does not mean a new player: when the file was lost but the settings
// store was not, every record string, coin and diamond the player has is kept, and the total
// stars are counted again from the kept level records. Only what is missing gets its default.
int KXDBController::seedProgress() {
    seedMissingRecords();
    int keptStars = 0;
    for (int stage = 0; stage < kStageCount; ++stage)
        for (int level = 0; level < kLevelsPerStage; ++level)
            keptStars += getLevelStars(stage, level);
    return insertUserRow("", "", keptStars, 500, 15, 5);
}

// A settings store that was lost (or set aside as damaged) leaves the database's totals: the
// records come back with their defaults and the stages the total stars had opened open again.
void KXDBController::seedMissingRecords() {
    bool seeded = false;
    auto seed = [&seeded](const std::string& key, const std::string& value) {
        settings().setStringForKey(key, value);
        seeded = true;
    };
    if (isAbsentOrEmpty(kPowerupKey)) {
        std::string s;
        for (int type = kFirstPowerupType; type <= kLastPowerupType; ++type)
            s = records::appendRecord(std::move(s),
                                      records::powerupRecord(type, startingRenewTime(type), 1), 0);
        seed(kPowerupKey, s);
    }
    if (isAbsentOrEmpty(kStageKey)) {
        std::string s;
        for (int stage = 0; stage < kStageCount; ++stage)
            s = records::appendRecord(
                std::move(s), records::stageRecord(0, 0.0f, stage == 0 ? 1 : 0, kLevelsPerStage),
                1);
        seed(kStageKey, s);
    }
    for (int stage = 0; stage < kStageCount; ++stage)
        if (isAbsentOrEmpty(levelKey(stage))) seed(levelKey(stage), records::defaultLevelRecords());
    if (!settings().hasKey(kCoinsKey)) settings().setIntegerForKey(kCoinsKey, 500);
    if (!settings().hasKey(kDiamondsKey)) settings().setIntegerForKey(kDiamondsKey, 15);
    if (seeded && hasUserRecord()) updateLocalDataBase();
}

// ---- User record ----

void KXDBController::insertUserData(const std::string& userId, const std::string& fbId, int stars,
                                    int coins, int diamonds, int lives) {
    updateUserCoins(coins);
    updateDiamonds(diamonds);
    insertUserRow(userId, fbId, stars, coins, diamonds, lives);
}

int KXDBController::insertUserRow(const std::string& userId, const std::string& fbId, int stars,
                                  int coins, int diamonds, int lives) {
    useWriteAheadLog();
    char sql[160];
    std::snprintf(sql, sizeof sql, "INSERT INTO USER_DATA VALUES(?, ?, '%d', '%d', '%d', '%d')",
                  stars, coins, diamonds, lives);
    const int rc = db_.execWithTexts(sql, {userId, fbId});
    if (rc != SQLITE_OK)
        engine::log("Data insertion failed in USER_DATA %s", db_.errorMessage().c_str());
    return rc;
}

void KXDBController::recordUnitWrite(std::string name, std::string value) {
    if (unitDepth_ > 0)
        unitWrites_.emplace_back(std::move(name), std::move(value));
    else
        useWriteAheadLog();
}

bool KXDBController::replayWrite(const std::string& name, const std::string& value) {
    if (const char* column = knownColumn(name)) {
        changeUserData(column, records::leadingInt(value));
        return true;
    }
    if (name == kHistoryField) {
        // A unit kept by a version before the typists' figures has seven numbers.
        auto n = quill::pending::numbers(value, 9);
        if (!n) n = quill::pending::numbers(value, 7);
        if (!n) return false;
        auto figure = [&n](std::size_t i) -> std::optional<float> {
            if (n->size() <= i || (*n)[i] < 0) return std::nullopt;
            return static_cast<float>((*n)[i]);
        };
        writeHistoryEntry({.time = static_cast<long long>((*n)[0]),
                           .stage = records::truncateToInt((*n)[1]),
                           .level = records::truncateToInt((*n)[2]),
                           .wpm = static_cast<float>((*n)[3]),
                           .accuracy = static_cast<float>((*n)[4]),
                           .stars = records::truncateToInt((*n)[5]),
                           .practice = (*n)[6] != 0,
                           .keystrokeAccuracy = figure(7),
                           .standardWpm = figure(8)});
        return true;
    }
    if (name.starts_with(kKeyPrefix)) {
        const auto key = quill::pending::fromHex(std::string_view(name).substr(kKeyPrefix.size()));
        const auto n = quill::pending::numbers(value, 2);
        if (!key || !n) return false;
        writeKeyTally({*key, records::truncateToInt((*n)[0]), records::truncateToInt((*n)[1])});
        return true;
    }
    if (name.starts_with(kWordPrefix)) {
        const auto word =
            quill::pending::fromHex(std::string_view(name).substr(kWordPrefix.size()));
        const auto n = quill::pending::numbers(value, 1);
        if (!word || !n) return false;
        writeWordMisses({*word, records::truncateToInt((*n)[0])});
        return true;
    }
    return false;
}

int KXDBController::changeUserData(const char* column, int value) {
    recordUnitWrite(column, std::to_string(value));
    const int rc = db_.exec(userUpdate(column, value));
    noteWrite(rc);
    if (rc != SQLITE_OK)
        engine::log("Data insertion failed in USER_DATA %s", db_.errorMessage().c_str());
    return rc;
}

int KXDBController::readUserData(const char* sql) {
    const auto read = db_.readLastInt(sql);
    if (!read.ok) engine::log("error: %s!\n", db_.errorMessage().c_str());
    return read.value;
}

void KXDBController::updateUserStars(int stars) {
    const int rc = changeUserData(kStarsColumn, stars);
    if (unitDepth_ == 0) noteSave(rc);
}

int KXDBController::getUserStars() {
    return readUserData("SELECT USER_STARS FROM USER_DATA");
}

void KXDBController::updateLives(int lives) {
    const int rc = changeUserData(kLivesColumn, lives);
    if (unitDepth_ == 0) noteSave(rc);
}

int KXDBController::getUserLives() {
    return readUserData("SELECT USER_LIVES FROM USER_DATA");
}

void KXDBController::updateUserCoins(int coins) {
    settings().setIntegerForKey(kCoinsKey, coins);
    if (unitDepth_ == 0) noteSave(SQLITE_OK);
}

int KXDBController::getUserCoins() {
    return settings().getIntegerForKey(kCoinsKey, 0);
}

void KXDBController::updateDiamonds(int diamonds) {
    settings().setIntegerForKey(kDiamondsKey, diamonds);
    if (unitDepth_ == 0) noteSave(SQLITE_OK);
}

int KXDBController::getUserDiamonds() {
    return settings().getIntegerForKey(kDiamondsKey, 0);
}

// ---- Powerup records ----

void KXDBController::insertPowerUp(int type, float renewTime, int status) {
    settings().setStringForKey(
        kPowerupKey, records::appendRecord(settings().getStringForKey(kPowerupKey),
                                           records::powerupRecord(type, renewTime, status), 0));
}

float KXDBController::getPowerupRenewTime(int type) {
    return records::toFloat(records::leadingReal(powerupField(type, 2, ',')));
}

int KXDBController::getPowerupStatus(int type) {
    return records::leadingInt(powerupField(type, 3, ';'));
}

void KXDBController::updatePowerupRenewTime(int type, float renewTime) {
    rewritePowerupField(type, 2, records::formatReal(renewTime));
}

void KXDBController::updatePowerupStatus(int type, int status) {
    rewritePowerupField(type, 3, records::formatInt(status));
}

quill::exchange::Units KXDBController::getPowerupUnits(int type) {
    const std::string s = settings().getStringForKey(kPowerupKey);
    const int record = records::findPowerupRecord(s, type);
    return record < 0 ? quill::exchange::Units{} : quill::exchange::readUnits(s, record);
}

void KXDBController::setPowerupUnits(int type, const quill::exchange::Units& units) {
    const std::string old = settings().getStringForKey(kPowerupKey);
    const int record = records::findPowerupRecord(old, type);
    if (record < 0) return;
    rewriteRecord(kPowerupKey, quill::exchange::writeUnits(old, record, units), old);
}

void KXDBController::addBoughtUnits(int type, int units) {
    namespace ex = quill::exchange;
    ex::Units u = getPowerupUnits(type);
    const long long count =
        std::clamp<long long>(static_cast<long long>(u.count) + units, u.count,
                              std::min(ex::kMaxUnitCount, ex::kMaxUnitCounter - u.spent));
    u.bought = u.spent + static_cast<int>(count);
    u.count = static_cast<int>(count);
    setPowerupUnits(type, u);
}

bool KXDBController::spendUnit(int type) {
    quill::exchange::Units u = getPowerupUnits(type);
    if (u.count <= 0 || u.spent >= quill::exchange::kMaxUnitCounter) return false;
    ++u.spent;
    --u.count;
    setPowerupUnits(type, u);
    return true;
}

// ---- Stage records ----

void KXDBController::insertStage(int, int stars, float wpm, int status, int levels) {
    settings().setStringForKey(
        kStageKey, records::appendRecord(settings().getStringForKey(kStageKey),
                                         records::stageRecord(stars, wpm, status, levels), 1));
}

int KXDBController::getStageStars(int stage) {
    return records::leadingInt(recordField(kStageKey, stage, 1));
}

int KXDBController::getStageStatus(int stage) {
    return records::leadingInt(recordField(kStageKey, stage, 2));
}

float KXDBController::getStageWpm(int stage) {
    return records::toFloat(records::leadingReal(recordField(kStageKey, stage, 3)));
}

int KXDBController::getNumberOfLevels(int stage) {
    return records::leadingInt(recordField(kStageKey, stage, 4));
}

void KXDBController::updateStageStars(int stage, int stars) {
    rewriteField(kStageKey, stage, 1, records::formatInt(stars));
}

void KXDBController::updateStageStatus(int stage, int status) {
    rewriteField(kStageKey, stage, 2, records::formatInt(status));
}

void KXDBController::updateStageWpm(int stage, float wpm) {
    rewriteField(kStageKey, stage, 3, records::formatReal(wpm));
}

// ---- Level records ----

void KXDBController::insertLevel(int, int, int, int, float) {
    for (int stage = 0; stage < kStageCount; ++stage)
        settings().setStringForKey(levelKey(stage), records::defaultLevelRecords());
}

int KXDBController::getLevelStars(int stage, int level) {
    return records::truncateToInt(records::leadingReal(recordField(levelKey(stage), level, 1)));
}

int KXDBController::getLevelStatus(int stage, int level) {
    return records::leadingInt(recordField(levelKey(stage), level, 2));
}

float KXDBController::getLevelWpm(int stage, int level) {
    return records::toFloat(records::leadingReal(recordField(levelKey(stage), level, 3)));
}

void KXDBController::updateLevelStars(int stage, int level, int stars) {
    rewriteField(levelKey(stage), level, 1, records::formatInt(stars));
}

void KXDBController::updateLevelStatus(int stage, int level, int status) {
    rewriteField(levelKey(stage), level, 2, records::formatInt(status));
}

void KXDBController::updateLevelWpm(int stage, int level, float wpm) {
    rewriteField(levelKey(stage), level, 3, records::formatReal(wpm));
}

// ---- Stage unlocking ----

void KXDBController::updateLocalDataBase() {
    const int totalStars = getUserStars();
    int threshold = 0;
    for (int stage = 1; stage < kStageCount; ++stage) {
        threshold = records::truncateToInt(threshold + 3.0 * getNumberOfLevels(stage) * 0.8);
        if (totalStars >= threshold) updateStageStatus(stage, 1);
    }
}

// ---- Typing history ----

bool KXDBController::hasHistoryTables() {
    return db_.readText(
               "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
               "('LevelHistory', 'KeyErrors', 'MissedWords')") == "3";
}

bool KXDBController::hasHistoryFigures() {
    return db_.readText(
               "SELECT count(*) FROM pragma_table_info('LevelHistory') WHERE name IN "
               "('KEY_ACCURACY', 'STANDARD_WPM')") == "2";
}

void KXDBController::ensureHistoryTables() {
    // Inside the caller's transaction: an older file gains the tables with their first rows,
    // and an older LevelHistory its new columns, its rows keeping NULL in them.
    for (const char* sql : {kCreateHistory, kCreateKeyErrors, kCreateMissedWords})
        if (db_.exec(sql) != SQLITE_OK)
            engine::log("KXDBController: cannot add the typing history: %s",
                        db_.errorMessage().c_str());
    if (!hasHistoryFigures()) {
        for (const char* column : kHistoryFigureColumns) {
            const auto present = db_.readRows(
                "SELECT count(*) FROM pragma_table_info('LevelHistory') WHERE name = ?", {column});
            if (!present.rows.empty() && present.rows[0][0] != "0") continue;
            if (db_.exec(std::string("ALTER TABLE LevelHistory ADD COLUMN ") + column +
                         " DOUBLE DEFAULT NULL") != SQLITE_OK)
                engine::log("KXDBController: cannot add %s to the typing history: %s", column,
                            db_.errorMessage().c_str());
        }
    }
    // A history kept before the indexes gains them once, with its next row.
    std::string names;
    for (const auto& index : kHistoryIndexes)
        names += std::string(names.empty() ? "'" : ", '") + index.name + "'";
    if (db_.readText("SELECT count(*) FROM sqlite_master WHERE type='index' AND name IN (" + names +
                     ")") == std::to_string(std::size(kHistoryIndexes)))
        return;
    for (const auto& index : kHistoryIndexes)
        if (db_.exec(std::string("CREATE INDEX IF NOT EXISTS ") + index.name + " ON LevelHistory(" +
                     index.column + ")") != SQLITE_OK)
            engine::log("KXDBController: cannot index the typing history: %s",
                        db_.errorMessage().c_str());
}

void KXDBController::addHistoryEntry(const HistoryEntry& e) {
    // The row is no absolute value, but a pending unit is only made again when the database
    // lacks the unit, and so the row.
    recordUnitWrite(kHistoryField, std::to_string(e.time) + "," + std::to_string(e.stage) + "," +
                                       std::to_string(e.level) + "," +
                                       formatted("%.2f", static_cast<double>(e.wpm)) + "," +
                                       formatted("%.4f", static_cast<double>(e.accuracy)) + "," +
                                       std::to_string(e.stars) + "," + (e.practice ? "1" : "0") +
                                       "," + pendingFigure(e.keystrokeAccuracy) + "," +
                                       pendingFigure(e.standardWpm));
    writeHistoryEntry(e);
}

void KXDBController::writeHistoryEntry(const HistoryEntry& e) {
    ensureHistoryTables();
    std::string sql =
        "INSERT INTO LevelHistory(TIME, STAGE, LEVEL, WPM, ACCURACY, STARS, PRACTICE, "
        "KEY_ACCURACY, STANDARD_WPM) VALUES(?, ?, ?, ?, ?, ?, ?";
    std::vector<std::string> values{std::to_string(e.time),
                                    std::to_string(e.stage),
                                    std::to_string(e.level),
                                    formatted("%.2f", static_cast<double>(e.wpm)),
                                    formatted("%.4f", static_cast<double>(e.accuracy)),
                                    std::to_string(e.stars),
                                    e.practice ? "1" : "0"};
    for (const std::optional<float>& figure : {e.keystrokeAccuracy, e.standardWpm}) {
        if (!figure) {
            sql += ", NULL";
            continue;
        }
        sql += ", ?";
        values.push_back(formatted("%.2f", static_cast<double>(*figure)));
    }
    const int rc = db_.execWithTexts(sql + ")", values);
    noteWrite(rc);
    if (rc != SQLITE_OK)
        engine::log("KXDBController: cannot add a history row: %s", db_.errorMessage().c_str());
}

std::vector<KXDBController::HistoryEntry> KXDBController::getRecentHistory(int count) {
    std::vector<HistoryEntry> out;
    if (count <= 0 || !hasHistoryTables()) return out;
    // A file not yet written since the figures came has no columns for them.
    const std::string figures = hasHistoryFigures() ? "KEY_ACCURACY, STANDARD_WPM" : "NULL, NULL";
    const auto read = db_.readRows(
        "SELECT TIME, STAGE, LEVEL, WPM, ACCURACY, STARS, PRACTICE, " + figures +
            " FROM (SELECT rowid AS r, * FROM LevelHistory ORDER BY rowid DESC LIMIT ?) ORDER BY r",
        {std::to_string(count)});
    if (!read.ok)
        engine::log("KXDBController: cannot read the history: %s", db_.errorMessage().c_str());
    for (const auto& row : read.rows)
        out.push_back({.time = std::atoll(row[0].c_str()),
                       .stage = std::atoi(row[1].c_str()),
                       .level = std::atoi(row[2].c_str()),
                       .wpm = std::strtof(row[3].c_str(), nullptr),
                       .accuracy = std::strtof(row[4].c_str(), nullptr),
                       .stars = std::atoi(row[5].c_str()),
                       .practice = row[6] != "0",
                       .keystrokeAccuracy = storedFigure(row[7]),
                       .standardWpm = storedFigure(row[8])});
    return out;
}

int KXDBController::getHistoryCount() {
    if (!hasHistoryTables()) return 0;
    return std::atoi(db_.readText("SELECT count(*) FROM LevelHistory").c_str());
}

KXDBController::HistoryBests KXDBController::getHistoryBests() {
    HistoryBests bests;
    if (!hasHistoryTables()) return bests;
    // Each MAX alone in its own SELECT: only so does SQLite read it off the column's index.
    auto best = [](const char* column) {
        return std::string("(SELECT MAX(") + column + ") FROM LevelHistory)";
    };
    // A file not yet written since the figures came has no columns for them.
    const bool figures = hasHistoryFigures();
    const std::string sql = "SELECT " + best("WPM") + ", " + best("ACCURACY") + ", " +
                            (figures ? best("KEY_ACCURACY") : "NULL") + ", " +
                            (figures ? best("STANDARD_WPM") : "NULL");
    const auto read = db_.readRows(sql);
    if (!read.ok || read.rows.empty()) {
        engine::log("KXDBController: cannot read the history's bests: %s",
                    db_.errorMessage().c_str());
        return bests;
    }
    const auto& row = read.rows[0];
    // As the runs' own figures are read, then held at 0 as a fold from 0 would be.
    bests.wpm = std::max(0.0f, storedFigure(row[0]).value_or(0));
    bests.accuracy = std::max(0.0f, storedFigure(row[1]).value_or(0));
    bests.keystrokeAccuracy = storedFigure(row[2]);
    bests.standardWpm = storedFigure(row[3]);
    return bests;
}

void KXDBController::addKeyTallies(const std::vector<KeyTally>& run) {
    if (run.empty()) return;
    const bool tables = hasHistoryTables();
    for (const KeyTally& add : run) {
        KeyTally total{add.key, add.typed, add.missed};
        if (tables) {
            const auto read =
                db_.readRows("SELECT TYPED, MISSED FROM KeyErrors WHERE KEY = ?", {add.key});
            if (!read.rows.empty()) {
                total.typed += std::atoi(read.rows[0][0].c_str());
                total.missed += std::atoi(read.rows[0][1].c_str());
            }
        }
        recordUnitWrite(std::string(kKeyPrefix) + quill::pending::toHex(total.key),
                        std::to_string(total.typed) + "," + std::to_string(total.missed));
        writeKeyTally(total);
    }
}

void KXDBController::writeKeyTally(const KeyTally& t) {
    ensureHistoryTables();
    const int rc = db_.execWithTexts("INSERT OR REPLACE INTO KeyErrors VALUES(?, ?, ?)",
                                     {t.key, std::to_string(t.typed), std::to_string(t.missed)});
    noteWrite(rc);
    if (rc != SQLITE_OK)
        engine::log("KXDBController: cannot count a key: %s", db_.errorMessage().c_str());
}

std::vector<KXDBController::KeyTally> KXDBController::getKeyTallies() {
    std::vector<KeyTally> out;
    if (!hasHistoryTables()) return out;
    const auto read = db_.readRows("SELECT KEY, TYPED, MISSED FROM KeyErrors ORDER BY KEY");
    for (const auto& row : read.rows)
        out.push_back({row[0], std::atoi(row[1].c_str()), std::atoi(row[2].c_str())});
    return out;
}

void KXDBController::addWordMisses(const std::vector<WordMisses>& run) {
    if (run.empty()) return;
    const bool tables = hasHistoryTables();
    for (const WordMisses& add : run) {
        if (add.word.empty() || add.misses == 0) continue;
        WordMisses total = add;
        if (tables) {
            const auto read =
                db_.readRows("SELECT MISSES FROM MissedWords WHERE WORD = ?", {add.word});
            if (!read.rows.empty()) total.misses += std::atoi(read.rows[0][0].c_str());
        }
        total.misses = std::max(total.misses, 0);
        recordUnitWrite(std::string(kWordPrefix) + quill::pending::toHex(total.word),
                        std::to_string(total.misses));
        writeWordMisses(total);
    }
}

void KXDBController::writeWordMisses(const WordMisses& w) {
    ensureHistoryTables();
    const int rc = w.misses > 0
                       ? db_.execWithTexts("INSERT OR REPLACE INTO MissedWords VALUES(?, ?)",
                                           {w.word, std::to_string(w.misses)})
                       : db_.execWithTexts("DELETE FROM MissedWords WHERE WORD = ?", {w.word});
    noteWrite(rc);
    if (rc != SQLITE_OK)
        engine::log("KXDBController: cannot count a missed word: %s", db_.errorMessage().c_str());
}

std::vector<KXDBController::WordMisses> KXDBController::getMostMissedWords(int count) {
    std::vector<WordMisses> out;
    if (count <= 0 || !hasHistoryTables()) return out;
    const auto read = db_.readRows(
        "SELECT WORD, MISSES FROM MissedWords WHERE MISSES > 0 ORDER BY MISSES DESC, WORD LIMIT ?",
        {std::to_string(count)});
    for (const auto& row : read.rows) out.push_back({row[0], std::atoi(row[1].c_str())});
    return out;
}
