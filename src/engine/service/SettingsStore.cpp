#include "engine/service/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/service/StoreAccess.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Column "type" says how "value" was written, so each getter can convert sensibly.
constexpr const char* kTypeBool = "bool";
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// One row, with its value read three ways at once; the getters pick the field that suits the
// stored type.
struct Stored {
    std::string type;
    std::string text;  // the value as SQLite renders it as text
    std::int64_t integer = 0;
    double real = 0;
};

// Takes the number a text starts with and ignores the rest: "12abc" gives 12, while "abc" and ""
// give nothing, so the caller can fall back to its default.
std::optional<double> leadingNumber(const std::string& s) {
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    return d;
}

// strtoll stops at the ends of the long long range on overflow, and clampToInt then narrows the
// result, so a huge number in text reads as the largest int.
std::optional<std::int64_t> leadingInteger(const std::string& s) {
    const char* begin = s.c_str();
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 10);
    if (end == begin) return std::nullopt;
    // "2.9" stored as text reads as 2, like the number it starts with.
    return static_cast<std::int64_t>(v);
}

// Limits instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would give a
// negative number.
int clampToInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string formatFloat(double d) {
    char buf[64];
#ifdef __EMSCRIPTEN__
    // Emscripten's libc++ has no to_chars for double: the shortest of %.15g and %.17g that
    // reads back as the same number, as to_chars would give.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    if (std::strtod(buf, nullptr) != d) std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
#else
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
#endif
}

}  // namespace

struct SettingsStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    bool damaged = false;        // the file is empty, or quick_check found damage
    int openCode = SQLITE_OK;    // why the last open failed
    int failedCode = SQLITE_OK;  // of the last write that could not be kept
    bool inMemory = false;       // on a copy in memory for the rest of the run
    int transactionDepth = 0;
    bool began = false;    // the open transaction's BEGIN worked
    std::string openPath;  // for log lines
    // Writes no commit could keep yet (a full disk, the file gone from its folder), by key;
    // none for a deletion. Reads see them, and the next transaction writes them again, so
    // nothing is lost while the disk refuses it.
    std::map<std::string, std::optional<Stored>> unsaved;
    // The open transaction's writes, kept among the unsaved ones when its commit fails.
    std::map<std::string, std::optional<Stored>> transactionWrites;

    ~Impl() { close(); }

    void close() {
        transactionDepth = 0;  // an open transaction is rolled back with the connection
        transactionWrites.clear();
        for (sqlite3_stmt** s : {&getStmt, &setStmt, &deleteStmt}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        inMemory = false;
        failedCode = SQLITE_OK;
    }

    // Unreadable lets ensureOpen move the file away; Failed leaves it where it is and leads to the
    // in-memory store.
    enum class Opened { Ok, Unreadable, Failed };

    bool ensureOpen() {
        if (db) return true;
        const std::string path = FileUtils::getInstance()->getWritablePath() + kFileName;
        Opened result = openAt(path);
        // An unreadable store must not stop the game: keep it aside for inspection, start fresh.
        // Set aside once: a fresh store that cannot be built either is a disk's failure.
        if (result == Opened::Unreadable && setAside(path)) result = openAt(path);
        if (result == Opened::Ok) {
            store::waitWhenBusy(db, store::kBusyWaitMs);
            return true;
        }
        // Busy, full, read-only, gone: the file is left as it is, and the game plays on with
        // what it holds.
        const int code = result == Opened::Unreadable
                             ? SQLITE_CORRUPT
                             : store::failureIn(fs::path(path).parent_path().string(), openCode);
        const std::string holder =
            (code & 0xff) == SQLITE_BUSY ? ", held by " + store::whoHolds(path) : "";
        log("SettingsStore: cannot save to '%s' (%s%s); settings last only until the game ends",
            path.c_str(), store::describe(code).c_str(), holder.c_str());
        return useCopyInMemory(result == Opened::Unreadable ? std::string() : path, code);
    }

    Opened openAt(const std::string& path) {
        std::error_code ec;
        const bool existed = fs::exists(path, ec);
        const Opened result = tryOpen(path);
        if (result != Opened::Ok) {
            openCode = db ? store::failureOf(db, sqlite3_extended_errcode(db)) : SQLITE_CANTOPEN;
            close();
            // A store that could not even be built leaves nothing behind to be taken, next
            // time, for a damaged one.
            if (!existed)
                for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                    fs::remove(path + suffix, ec);
        }
        openPath = path;
        return result;
    }

    /// The rest of the run on a copy of `path` (none: an empty store) in memory.
    bool useCopyInMemory(const std::string& path, int code) {
        close();
        if (!path.empty()) db = store::openCopyInMemory(path);
        if (db && setUp(":memory:") != Opened::Ok) close();
        if (!db && (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                    setUp(":memory:") != Opened::Ok)) {
            close();
            return false;
        }
        inMemory = true;
        failedCode = code;
        return true;
    }

    void noteWrite(int rc) {
        if (!inMemory)
            failedCode = rc == SQLITE_DONE || rc == SQLITE_OK
                             ? SQLITE_OK
                             : store::failureOf(db, sqlite3_extended_errcode(db));
    }

    Opened tryOpen(const std::string& path) {
        damaged = false;
        // SQLite takes an empty file for an empty database, but a store is never empty once
        // written: a file cut to nothing lost everything it held, like a damaged one.
        std::error_code sizeError;
        if (path != ":memory:" && fs::exists(path, sizeError) &&
            fs::file_size(path, sizeError) == 0 && !sizeError) {
            log("SettingsStore: '%s' is empty", path.c_str());
            damaged = true;
            return Opened::Unreadable;
        }
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            logError("open", path);
            return Opened::Failed;
        }
        store::waitWhenBusy(db, store::kOpenBusyWaitMs);
        // WAL with synchronous=FULL: every write is its own transaction, committed by one
        // append-and-fsync of the log, so a crash or power cut at any moment leaves either the
        // old value or the new one, and a write never rewrites the main file in place.
        // quick_check catches a file that is not a database or whose pages are damaged before
        // the game trusts anything read from it.
        if (!exec("PRAGMA journal_mode=WAL", path) || !exec("PRAGMA synchronous=FULL", path))
            return classify();
        return setUp(path);
    }

    /// The table and statements, once the file is known to be a sound database.
    Opened setUp(const std::string& path) {
        if (!quickCheck(path) ||
            !exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value, type TEXT)",
                  path))
            return classify();
        const bool prepared =
            prepare("SELECT type, value FROM settings WHERE key = ?1", &getStmt, path) &&
            prepare(
                "INSERT INTO settings (key, value, type) VALUES (?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value, type = excluded.type",
                &setStmt, path) &&
            prepare("DELETE FROM settings WHERE key = ?1", &deleteStmt, path);
        return prepared ? Opened::Ok : classify();
    }

    // Damage is set aside; anything else (a full disk, a locked file) leaves the file alone.
    // SQLITE_ERROR here is a file whose schema is not a store's.
    Opened classify() const {
        const int code = sqlite3_errcode(db);
        return store::isDamage(code) || code == SQLITE_ERROR || damaged ? Opened::Unreadable
                                                                        : Opened::Failed;
    }

    bool exec(const char* sql, const std::string& path) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        // A busy file is named once, with what holds it, by the line that gives up on it.
        if ((rc & 0xff) != SQLITE_BUSY) logError(sql, path);
        return false;
    }

    bool quickCheck(const std::string& path) {
        sqlite3_stmt* stmt = nullptr;
        bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
                  sqlite3_step(stmt) == SQLITE_ROW;
        // Only an answer other than "ok" is damage; a check that could not run (busy, an I/O
        // error) says nothing about the file.
        if (ok) {
            const auto* text = sqlite3_column_text(stmt, 0);
            ok = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
            damaged = !ok;
        }
        if (!ok) logError("PRAGMA quick_check", path);
        sqlite3_finalize(stmt);
        return ok;
    }

    bool prepare(const char* sql, sqlite3_stmt** out, const std::string& path) {
        if (sqlite3_prepare_v2(db, sql, -1, out, nullptr) == SQLITE_OK) return true;
        logError(sql, path);
        return false;
    }

    void logError(const char* what, const std::string& path) {
        log("SettingsStore: '%s' failed on '%s': %s", what, path.c_str(),
            db ? sqlite3_errmsg(db) : "out of memory");
    }

    // The connection must be closed before the file is moved; openAt has done that by the time
    // ensureOpen calls this.
    static bool setAside(const std::string& path) {
        std::error_code ec;
        const std::string stamp = path + ".broken-" + std::to_string(std::time(nullptr));
        std::string target = stamp;
        // Two stores set aside within the same second must not overwrite each other: after
        // "x.broken-1000" come "x.broken-1000-1" and "x.broken-1000-2".
        for (int n = 1; fs::exists(target, ec); ++n) target = stamp + "-" + std::to_string(n);
        fs::rename(path, target, ec);
        // The false return keeps ensureOpen from trying the same bad file again, and the game goes
        // on in memory.
        if (ec) {
            log("SettingsStore: cannot move unreadable store '%s' aside: %s", path.c_str(),
                ec.message().c_str());
            return false;
        }
        // The log files belong to the broken store; keep them with it.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
        log("SettingsStore: unreadable store '%s' moved to '%s'; starting with defaults",
            path.c_str(), target.c_str());
        return true;
    }

    std::optional<Stored> get(const std::string& key) {
        if (!ensureOpen()) return std::nullopt;
        if (const auto it = unsaved.find(key); it != unsaved.end()) return it->second;
        sqlite3_reset(getStmt);
        sqlite3_bind_text(getStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(getStmt);
        std::optional<Stored> out;
        if (rc == SQLITE_ROW) {
            Stored s;
            if (const auto* t = sqlite3_column_text(getStmt, 0))
                s.type = reinterpret_cast<const char*>(t);
            s.integer = sqlite3_column_int64(getStmt, 1);
            s.real = sqlite3_column_double(getStmt, 1);
            if (const auto* v = sqlite3_column_text(getStmt, 1))
                s.text.assign(reinterpret_cast<const char*>(v),
                              static_cast<std::size_t>(sqlite3_column_bytes(getStmt, 1)));
            out = std::move(s);
        } else if (rc != SQLITE_DONE) {
            log("SettingsStore: cannot read '%s': %s", key.c_str(), sqlite3_errmsg(db));
        }
        sqlite3_reset(getStmt);
        sqlite3_clear_bindings(getStmt);
        return out;
    }

    /// One write (none: the key deleted) as a statement of the open transaction, or alone.
    int step(const std::string& key, const std::optional<Stored>& value) {
        sqlite3_stmt* st = value ? setStmt : deleteStmt;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) {
            if (value->type == kTypeString)
                sqlite3_bind_text(st, 2, value->text.data(), static_cast<int>(value->text.size()),
                                  SQLITE_TRANSIENT);
            else if (value->type == kTypeFloat)
                sqlite3_bind_double(st, 2, value->real);
            else
                sqlite3_bind_int64(st, 2, value->integer);
            sqlite3_bind_text(st, 3, value->type.c_str(), -1, SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            log("SettingsStore: cannot %s '%s': %s", value ? "write" : "delete", key.c_str(),
                sqlite3_errmsg(db));
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc;
    }

    void put(SettingsStore& store, const std::string& key, const std::optional<Stored>& value) {
        if (!ensureOpen()) return;
        if (transactionDepth == 0 && (!unsaved.empty() || hasMoved())) {
            // Alone it would commit without the writes still waiting, or into a file no
            // longer there: a transaction takes them along and checks the file.
            store.beginTransaction();
            put(store, key, value);
            store.commitTransaction();
            return;
        }
        if (transactionDepth > 0) transactionWrites[key] = value;
        if (const auto it = unsaved.find(key); it != unsaved.end()) it->second = value;
        const int rc = step(key, value);
        noteWrite(rc);
        // Outside a transaction that holds it, a write that failed waits with the unsaved ones.
        if (rc != SQLITE_DONE && !inMemory && (transactionDepth == 0 || !began))
            unsaved[key] = value;
    }

    /// SQLite's word for a file removed, or moved away, since it was opened (the folder
    /// deleted or renamed under the game): a connection writes on into the removed file.
    bool hasMoved() {
        if (!db || inMemory) return false;
        int moved = 0;
        return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
               moved != 0;
    }

    /// A store whose file went from its folder is written there again, whole, from the open
    /// connection (which still reads the removed file) once the folder is back, and goes on in
    /// it. Before a transaction only: nothing is open then.
    void bringBack() {
        if (transactionDepth > 0 || !hasMoved()) return;
        if (!fs::is_directory(fs::path(openPath).parent_path())) return;
        const std::string path = openPath;
        const int rc = store::writeCopy(db, path);
        if (rc != SQLITE_OK) {
            log("SettingsStore: cannot write '%s' again: %s", path.c_str(),
                store::describe(rc).c_str());
            return;
        }
        log("SettingsStore: '%s' was gone from its folder; written there again", path.c_str());
        close();
        ensureOpen();
    }
};

// Creating the instance opens nothing; its destruction at program exit closes the connection
// through Impl.
SettingsStore* SettingsStore::getInstance() {
    static SettingsStore instance;
    return &instance;
}

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
SettingsStore::~SettingsStore() = default;

// Text is tried as a word first, then as a number: "YES" is true, "0" is false, "2.5" is true, and
// "maybe" gives the default.
bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const auto s = impl_->get(key);
    if (!s) return defaultValue;
    if (s->type == kTypeBool || s->type == kTypeInt) return s->integer != 0;
    if (s->type == kTypeFloat) return s->real != 0;
    if (s->text == "true" || s->text == "YES" || s->text == "yes") return true;
    if (s->text == "false" || s->text == "NO" || s->text == "no") return false;
    if (const auto d = leadingNumber(s->text)) return *d != 0;
    return defaultValue;
}

// A stored true reads as 1, a stored float 3.7 as 3, and the text "12 apples" as 12.
int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const auto s = impl_->get(key);
    if (!s) return defaultValue;
    if (s->type == kTypeBool || s->type == kTypeInt) return clampToInt(s->integer);
    if (s->type == kTypeFloat) return clampToInt(static_cast<std::int64_t>(s->real));
    if (const auto v = leadingInteger(s->text)) return clampToInt(*v);
    return defaultValue;
}

// Integers beyond 24 bits are rounded to the nearest float: 16777217 reads as 16777216.
float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
    const auto s = impl_->get(key);
    if (!s) return defaultValue;
    if (s->type == kTypeBool || s->type == kTypeInt) return static_cast<float>(s->integer);
    if (s->type == kTypeFloat) return static_cast<float>(s->real);
    if (const auto d = leadingNumber(s->text)) return static_cast<float>(*d);
    return defaultValue;
}

// An integer uses SQLite's own text, 42 as "42". A bool is stored as 0 or 1 and needs its word
// back, and a float goes through formatFloat so that no digits are lost.
std::string SettingsStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
    const auto s = impl_->get(key);
    if (!s) return defaultValue;
    if (s->type == kTypeBool) return s->integer ? "true" : "false";
    if (s->type == kTypeFloat) return formatFloat(s->real);
    return s->text;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    impl_->put(*this, key, Stored{kTypeBool, value ? "1" : "0", value ? 1 : 0, value ? 1.0 : 0.0});
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    impl_->put(*this, key, Stored{kTypeInt, std::to_string(value), value, double(value)});
}

void SettingsStore::setFloatForKey(const std::string& key, float value) {
    const double d = static_cast<double>(value);
    impl_->put(*this, key, Stored{kTypeFloat, formatFloat(d), static_cast<std::int64_t>(d), d});
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    impl_->put(*this, key, Stored{kTypeString, value, 0, 0});
}

// Looks only for the row, so a key set to false, 0 or "" still counts as present.
bool SettingsStore::hasKey(const std::string& key) {
    return impl_->get(key).has_value();
}

void SettingsStore::deleteValueForKeyUnsynced(const std::string& key) {
    if (!impl_->ensureOpen()) return;
    // The safety level cannot change inside a transaction, whose commit syncs anyway.
    const bool alone = impl_->transactionDepth == 0;
    // In WAL mode, NORMAL appends the commit to the log without syncing it; the log's
    // checksums make a power cut drop it whole.
    if (alone) impl_->exec("PRAGMA synchronous=NORMAL", impl_->openPath);
    deleteValueForKey(key);
    // Runs even when the deletion failed, since deleteValueForKey only logs; otherwise later
    // writes would stay unsynced.
    if (alone) impl_->exec("PRAGMA synchronous=FULL", impl_->openPath);
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    impl_->put(*this, key, std::nullopt);
}

std::map<std::string, std::string> SettingsStore::allEntries() {
    std::map<std::string, std::string> out;
    if (!impl_->ensureOpen()) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(impl_->db, "SELECT key FROM settings ORDER BY key", -1, &st, nullptr) !=
        SQLITE_OK) {
        log("SettingsStore: cannot list keys: %s", sqlite3_errmsg(impl_->db));
        return out;
    }
    std::vector<std::string> keys;
    while (sqlite3_step(st) == SQLITE_ROW)
        if (const auto* k = sqlite3_column_text(st, 0))
            keys.emplace_back(reinterpret_cast<const char*>(k),
                              static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    sqlite3_finalize(st);
    for (const auto& [k, value] : impl_->unsaved)
        if (value) keys.push_back(k);
    for (const auto& k : keys)
        if (hasKey(k)) out[k] = getStringForKey(k);
    return out;
}

void SettingsStore::beginTransaction() {
    if (!impl_->ensureOpen()) return;
    if (impl_->transactionDepth > 0) {
        ++impl_->transactionDepth;
        return;
    }
    impl_->bringBack();
    if (!impl_->ensureOpen()) return;
    impl_->transactionDepth = 1;
    impl_->transactionWrites.clear();
    impl_->began =
        sqlite3_exec(impl_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!impl_->began) {
        log("SettingsStore: cannot start a transaction: %s", sqlite3_errmsg(impl_->db));
        return;
    }
    // The writes a failed commit left come first, so that this commit keeps them too.
    for (const auto& [key, value] : impl_->unsaved) {
        impl_->transactionWrites[key] = value;
        impl_->step(key, value);
    }
}

bool SettingsStore::commitTransaction() {
    Impl& d = *impl_;
    if (!d.db || d.transactionDepth == 0) return false;
    if (--d.transactionDepth > 0) return true;
    auto writes = std::move(d.transactionWrites);
    d.transactionWrites.clear();
    if (!d.began) return d.unsaved.empty();  // each write stood alone; a failed one waits
    int rc = SQLITE_OK;
    if (sqlite3_get_autocommit(d.db)) {
        // SQLite gave the transaction up when one of its writes failed.
        rc = d.failedCode != SQLITE_OK ? d.failedCode : SQLITE_ABORT;
    } else if (d.hasMoved()) {
        rc = SQLITE_READONLY_DBMOVED;
        log("SettingsStore: '%s' is gone from its folder", d.openPath.c_str());
    } else {
        rc = sqlite3_exec(d.db, "COMMIT", nullptr, nullptr, nullptr);
        d.noteWrite(rc);
        if (rc != SQLITE_OK)
            log("SettingsStore: cannot commit a transaction: %s", sqlite3_errmsg(d.db));
    }
    if (rc == SQLITE_OK) {
        d.unsaved.clear();
        return true;
    }
    if (!sqlite3_get_autocommit(d.db)) sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!d.inMemory) {
        if (d.failedCode == SQLITE_OK || rc == SQLITE_READONLY_DBMOVED) d.failedCode = rc;
        // Kept here and written again by the next transaction or write.
        for (auto& [key, value] : writes) d.unsaved[key] = std::move(value);
    }
    return false;
}

bool SettingsStore::hasUnsavedWrites() const {
    return !impl_->unsaved.empty();
}

bool SettingsStore::saveUnsavedWrites() {
    if (impl_->unsaved.empty()) return true;
    if (impl_->transactionDepth > 0) return false;
    beginTransaction();
    return commitTransaction();
}

int SettingsStore::failedWrite() const {
    return impl_->failedCode;
}

bool SettingsStore::savesToFile() {
    return impl_->ensureOpen() && !impl_->inMemory;
}

void SettingsStore::keepInMemory(int code) {
    if (!impl_->ensureOpen() || impl_->inMemory) return;
    // The caller's log line says why.
    impl_->useCopyInMemory(impl_->openPath, code);
}

std::string SettingsStore::readPragma(const std::string& name) {
    const bool plainWord = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || c == '_';
    });
    if (!plainWord) {
        log("SettingsStore: '%s' is not a pragma name", name.c_str());
        return {};
    }
    if (!impl_->ensureOpen()) return {};
    sqlite3_stmt* st = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(impl_->db, ("PRAGMA " + name).c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        if (const auto* text = sqlite3_column_text(st, 0))
            value = reinterpret_cast<const char*>(text);
    sqlite3_finalize(st);
    return value;
}

void SettingsStore::close() {
    // The game ends: a last try for the writes still waiting.
    if (impl_->db && !saveUnsavedWrites())
        log("SettingsStore: %zu settings could not be saved and are lost", impl_->unsaved.size());
    impl_->unsaved.clear();
    impl_->close();
}

}  // namespace engine
