#pragma once

#include <string>

struct sqlite3;

namespace engine::store {

/// What the game's two SQLite stores share about a file they cannot write: how long a busy
/// file is waited for, what a failure is called, who holds a lock, and a copy of a file in
/// memory to play on when it cannot be saved to.

/// A statement waits this long for a file another connection holds, as a save would.
constexpr int kBusyWaitMs = 2000;
/// Opening waits this long in all: another copy of the game may be finishing its save.
constexpr int kOpenBusyWaitMs = 10000;

/// Makes `db` wait up to `limitMs` for a lock, each time a statement finds the file busy. The
/// wait sleeps through SQLite's default file layer, so a test's layer can make it take no time.
void waitWhenBusy(sqlite3* db, int limitMs);

/// Only these say the file is not a store at all or is damaged; every other failure (busy,
/// locked, full, read-only, an I/O error, a folder gone) says nothing about its content.
bool isDamage(int code);
/// `rc` as the failure it is: an I/O error or a file that cannot be opened because the disk is
/// full or the file system read-only (SQLite's growing of the WAL index reports those so)
/// becomes SQLITE_FULL or SQLITE_READONLY.
int failureOf(sqlite3* db, int rc);
/// The same for a store in `folder`, asking the folder itself: SQLite cannot always tell a
/// read-only file system from a file it cannot open.
int failureIn(const std::string& folder, int rc);
/// The failure in plain words: "busy", "locked", "full", "read-only", "I/O error", ...
std::string describe(int code);

/// "process <pid>" when fcntl reports a lock another process holds on the file (or its
/// shared-memory index), else the file's path.
std::string whoHolds(const std::string& path);

/// Writes the whole database `db` holds to a new file at `path` (synced, renamed into place,
/// the folder synced), for a store whose file was removed under the game. A file already at
/// `path` is not ours: it is renamed aside (`<path>.replaced-<epoch>`), never written over.
/// SQLite's code; the file is left as it was on failure.
int writeCopy(sqlite3* db, const std::string& path);

/// A connection to a copy in memory of the file's content as it is on the disk, or nullptr when
/// it cannot be read. Writes to it never reach the file.
sqlite3* openCopyInMemory(const std::string& path);

}  // namespace engine::store
