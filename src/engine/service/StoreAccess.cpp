#include "engine/service/StoreAccess.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine::store {

namespace {

constexpr int kBusyStepMs = 25;

// The limit rides in the handler's argument; `count` is how often it already waited for this
// statement, so each statement gets the whole limit.
int waitABit(void* limit, int count) {
    const auto limitMs = static_cast<int>(reinterpret_cast<std::intptr_t>(limit));
    if (static_cast<long>(count + 1) * kBusyStepMs > limitMs) return 0;
    sqlite3_sleep(kBusyStepMs);
    return 1;
}

// The pid of another process holding a lock on `path` in [start, start + length), or 0.
pid_t lockHolder(const std::string& path, off_t start, off_t length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    return asked && lock.l_type != F_UNLCK ? lock.l_pid : 0;
}

bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

void waitWhenBusy(sqlite3* db, int limitMs) {
    sqlite3_busy_handler(db, waitABit,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(limitMs)));
}

int failureOf(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (!db || (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN)) return rc;
    switch (sqlite3_system_errno(db)) {
        case ENOSPC:
        case EDQUOT:
            return SQLITE_FULL;
        case EROFS:
            return SQLITE_READONLY;
        default:
            return rc;
    }
}

int failureIn(const std::string& folder, int rc) {
    const int primary = rc & 0xff;
    if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return rc;
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0) return rc;
    return errno == EROFS ? SQLITE_READONLY : rc;
}

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describe(int code) {
    if (code == SQLITE_READONLY_DBMOVED) return "vanished";
    switch (code & 0xff) {
        case SQLITE_BUSY:
            return "busy";
        case SQLITE_LOCKED:
            return "locked";
        case SQLITE_FULL:
            return "full";
        case SQLITE_READONLY:
            return "read-only";
        case SQLITE_IOERR:
            return "I/O error";
        case SQLITE_CANTOPEN:
            return "cannot be opened";
        case SQLITE_PERM:
            return "not allowed";
        case SQLITE_NOMEM:
            return "out of memory";
        default:
            return sqlite3_errstr(code);
    }
}

std::string whoHolds(const std::string& path) {
    // SQLite locks the byte range from 1 GiB on (pending, reserved, shared) in the file itself,
    // and the first bytes past the header in the shared-memory index in WAL mode.
    pid_t pid = lockHolder(path, 0x40000000, 512);
    if (pid == 0) pid = lockHolder(path + "-shm", 120, 16);
    return pid != 0 ? "process " + std::to_string(pid) : "'" + path + "'";
}

int writeCopy(sqlite3* db, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string built = path + "-copy";
    for (const char* suffix : {"", "-journal"}) fs::remove(built + suffix, ec);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, built.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    }
    sqlite3_finalize(st);
    // VACUUM INTO does not sync what it wrote.
    if (rc == SQLITE_OK && !syncPath(built, O_RDONLY)) rc = SQLITE_IOERR_FSYNC;
    if (rc != SQLITE_OK) {
        fs::remove(built, ec);
        return failureOf(db, rc);
    }
    // Side files without their file would be played back into the copy; those of a file
    // someone put there go aside with it.
    const bool occupied = fs::exists(path, ec);
    const std::string aside = path + ".replaced-" + std::to_string(std::time(nullptr));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (!fs::exists(path + suffix, ec)) continue;
        if (occupied)
            fs::rename(path + suffix, aside + suffix, ec);
        else
            fs::remove(path + suffix, ec);
        if (ec) break;
    }
    if (!ec) fs::rename(built, path, ec);
    if (ec) {
        fs::remove(built, ec);
        return SQLITE_CANTOPEN;
    }
    const std::string folder = fs::path(path).parent_path().string();
    syncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    return SQLITE_OK;
}

sqlite3* openCopyInMemory(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 100) return nullptr;
    // A file in WAL mode says so in its header (bytes 18 and 19 are 2); a copy in memory has no
    // log, so it reads as a rollback-journal file.
    bytes[18] = bytes[19] = 1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
    if (!image) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), image);
    if (sqlite3_deserialize(db, "main", image, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

}  // namespace engine::store
