/*
 * Holds one SQLite connection, runs SQL on it and remembers how the last statement went. Statement
 * results pass through note, which records success or a failure code, while calls made without a
 * handle go through fail. When opening fails, giveUp closes the handle but keeps the code and
 * message, so later calls can still report why there is no database. Each statement is prepared,
 * stepped and finalized inside one call.
 */
#include "data/SqliteDatabase.h"

#include <sqlite3.h>

#include "engine/service/StoreAccess.h"

namespace quill {

SqliteDatabase::~SqliteDatabase() {
    close();
}

int SqliteDatabase::open(const std::string& path, bool create) {
    close();
    // NOMUTEX turns off SQLite's own lock on the connection, so two threads must not use it at the
    // same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Runs before giveUp, because the extended code is read from the handle that giveUp
        // closes.
        note(rc);
        const int failure = lastRc_;
        giveUp(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        lastRc_ = failure;
        return rc;
    }
    // Another copy of the game may hold the file for a moment; waiting beats failing a save.
    waitForLocks(engine::store::kOpenBusyWaitMs);
    return note(rc);
}

int SqliteDatabase::openCopyInMemory(const std::string& path) {
    close();
    db_ = engine::store::openCopyInMemory(path);
    if (db_) return note(SQLITE_OK);
    // Without a copy, an empty in-memory database takes its place, so SQLITE_OK here means a
    // usable handle, not that the file was read.
    const int rc =
        sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) giveUp(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return note(rc);
}

void SqliteDatabase::waitForLocks(int limitMs) {
    if (db_) engine::store::waitWhenBusy(db_, limitMs);
}

// Returns `rc` unchanged, while lastRc_ gets what failureOf makes of the extended code. A success
// sets lastRc_ back to SQLITE_OK.
int SqliteDatabase::note(int rc) {
    lastRc_ =
        rc == SQLITE_OK || !db_ ? rc : engine::store::failureOf(db_, sqlite3_extended_errcode(db_));
    return rc;
}

void SqliteDatabase::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteDatabase::hasMoved() {
    // The answer is also false when there is no handle or the file control fails.
    int moved = 0;
    return db_ && sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved != 0;
}

int SqliteDatabase::writeCopyTo(const std::string& path) {
    if (!db_) return fail(SQLITE_MISUSE);
    return engine::store::writeCopy(db_, path);
}

void SqliteDatabase::giveUp(int code, const std::string& message) {
    close();
    lostCode_ = code;
    lostMessage_ = message;
}

int SqliteDatabase::fail(int code) {
    // Without a handle, the code kept by giveUp is reported in place of `code`.
    lastRc_ = db_ ? code : lostCode_ ? lostCode_ : SQLITE_MISUSE;
    return lastRc_;
}

std::string SqliteDatabase::errorMessage() const {
    return db_ ? sqlite3_errmsg(db_) : lostMessage_;
}

int SqliteDatabase::exec(const std::string& sql) {
    if (!db_) return fail(SQLITE_MISUSE);
    return note(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
}

int SqliteDatabase::execWithTexts(const std::string& sql, const std::vector<std::string>& texts) {
    if (!db_) return fail(SQLITE_MISUSE);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return note(rc);
    // SQL parameters count from 1, so texts[0] fills the first. A failed bind ends the loop and
    // skips the step.
    for (std::size_t i = 0; i < texts.size() && rc == SQLITE_OK; ++i)
        rc = sqlite3_bind_text(stmt, static_cast<int>(i + 1), texts[i].data(),
                               static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    // The statement is stepped once, and a returned row counts as success but is not read.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    // finalize hands the step's error message on to the connection, so it can still be read.
    sqlite3_finalize(stmt);
    return note(rc);
}

SqliteDatabase::IntRead SqliteDatabase::readLastInt(const std::string& sql) {
    IntRead out;
    if (!db_) {
        fail(SQLITE_MISUSE);
        out.ok = false;
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr); rc != SQLITE_OK) {
        note(rc);
        out.ok = false;
        return out;
    }
    // Each row overwrites the value, so the last one wins. With no rows the initial value stays
    // and `ok` is still true.
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) out.value = sqlite3_column_int(stmt, 0);
    out.ok = rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    note(out.ok ? SQLITE_OK : rc);
    return out;
}

std::string SqliteDatabase::readText(const std::string& sql) {
    std::string out;
    if (!db_) {
        fail(SQLITE_MISUSE);
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr); rc != SQLITE_OK) {
        note(rc);
        return out;
    }
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        if (const auto* t = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(t);
    sqlite3_finalize(stmt);
    // An empty result can mean no row, a NULL, empty text or a failure; lastRc_ tells the failure
    // apart.
    note(rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc);
    return out;
}

SqliteDatabase::Rows SqliteDatabase::readRows(const std::string& sql,
                                              const std::vector<std::string>& texts) {
    Rows out;
    sqlite3_stmt* stmt = nullptr;
    if (!db_) {
        fail(SQLITE_MISUSE);
        out.ok = false;
        return out;
    }
    if (const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr); rc != SQLITE_OK) {
        note(rc);
        out.ok = false;
        return out;
    }
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < texts.size() && rc == SQLITE_OK; ++i)
        rc = sqlite3_bind_text(stmt, static_cast<int>(i + 1), texts[i].data(),
                               static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) {
        const int columns = sqlite3_column_count(stmt);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            auto& row = out.rows.emplace_back();
            for (int c = 0; c < columns; ++c) {
                // The pointer is good only until the next step, so the text is copied into the
                // row. A NULL becomes "".
                const auto* t = sqlite3_column_text(stmt, c);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
    }
    // Rows read before a failure stay in `out.rows`, so `ok` tells whether the list is complete.
    out.ok = rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    note(out.ok ? SQLITE_OK : rc);
    return out;
}

}  // namespace quill
