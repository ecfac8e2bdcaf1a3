#include "CrashVfs.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "PassThroughVfs.h"
#include "engine/service/HttpClient.h"

namespace quill::testing {

namespace {

/// Power loss: a file as the program sees it while some of its writes are not yet synced.
struct Pending {
    bool held = false;  // the image below is the file's content; the disk has the synced part
    std::vector<unsigned char> image;
};

struct State {
    sqlite3_vfs* real = nullptr;
    CrashVfs::Mode mode = CrashVfs::Mode::Kill;
    long killAt = 0;
    long count = 0;
    bool trace = false;
    // By path, and kept after a file is closed: a reopened file sees the writes its last
    // handle made, as the operating system's cache would show them.
    std::map<std::string, std::shared_ptr<Pending>> pending;
    // Power loss: files deleted without a sync of their directory, with what the disk held of
    // them. A power cut may lose such a deletion, so they come back at the kill.
    std::map<std::string, std::vector<char>> unsyncedDeletes;
};

State& state() {
    static State s;
    return s;
}

bool powerLoss() {
    return state().mode == CrashVfs::Mode::PowerLoss;
}

// QUILL_CRASH_TRACE=1 lists the boundaries on stderr, to tell which one a failure names.
void boundary(const char* operation, const std::string& file) {
    State& s = state();
    ++s.count;
    if (s.trace) std::fprintf(stderr, "boundary %ld: %s %s\n", s.count, operation, file.c_str());
    if (s.count != s.killAt) return;
    for (const auto& [path, bytes] : s.unsyncedDeletes) {
        std::FILE* back = std::fopen(path.c_str(), "wb");
        if (!back) continue;
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), back);  // an empty log
        std::fclose(back);
    }
    raise(SIGKILL);
}

struct CrashFile {
    sqlite3_file base;  // first, so SQLite's pointer is ours
    sqlite3_file* real = nullptr;
    std::shared_ptr<Pending> pending;  // power loss only
    std::string name;
};

// The wrapped layer's file lives right behind ours in the block SQLite allocates.
constexpr int kRealOffset = (sizeof(CrashFile) + 15) / 16 * 16;

CrashFile* crashFile(sqlite3_file* f) {
    return reinterpret_cast<CrashFile*>(f);
}

const sqlite3_io_methods& realMethods(sqlite3_file* f) {
    return *crashFile(f)->real->pMethods;
}

sqlite3_file* realFile(sqlite3_file* f) {
    return crashFile(f)->real;
}

Pending* heldWrites(sqlite3_file* f) {
    Pending* p = crashFile(f)->pending.get();
    return p && p->held ? p : nullptr;
}

// The first write after a sync copies the file's content into memory; later ones change it.
int holdWrites(sqlite3_file* f, Pending*& out) {
    Pending& p = *crashFile(f)->pending;
    out = &p;
    if (p.held) return SQLITE_OK;
    sqlite3_int64 size = 0;
    int rc = realMethods(f).xFileSize(realFile(f), &size);
    if (rc != SQLITE_OK) return rc;
    p.image.assign(static_cast<std::size_t>(size), 0);
    if (size > 0) rc = realMethods(f).xRead(realFile(f), p.image.data(), static_cast<int>(size), 0);
    if (rc != SQLITE_OK) return rc;
    p.held = true;
    return SQLITE_OK;
}

int fileClose(sqlite3_file* f) {
    CrashFile* cf = crashFile(f);
    const int rc = cf->real->pMethods ? cf->real->pMethods->xClose(cf->real) : SQLITE_OK;
    cf->~CrashFile();
    return rc;
}

int fileRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    const Pending* p = heldWrites(f);
    if (!p) return realMethods(f).xRead(realFile(f), buf, amount, offset);
    const auto size = static_cast<sqlite3_int64>(p->image.size());
    const auto have = static_cast<int>(std::clamp<sqlite3_int64>(size - offset, 0, amount));
    auto* out = static_cast<unsigned char*>(buf);
    if (have > 0) std::memcpy(out, p->image.data() + offset, static_cast<std::size_t>(have));
    if (have == amount) return SQLITE_OK;
    std::memset(out + have, 0, static_cast<std::size_t>(amount - have));
    return SQLITE_IOERR_SHORT_READ;
}

int fileWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    boundary("write", crashFile(f)->name);
    if (!powerLoss()) return realMethods(f).xWrite(realFile(f), buf, amount, offset);
    Pending* p = nullptr;
    if (const int rc = holdWrites(f, p); rc != SQLITE_OK) return rc;
    const auto end = static_cast<std::size_t>(offset + amount);
    if (p->image.size() < end) p->image.resize(end, 0);
    std::memcpy(p->image.data() + offset, buf, static_cast<std::size_t>(amount));
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    boundary("truncate", crashFile(f)->name);
    if (!powerLoss()) return realMethods(f).xTruncate(realFile(f), size);
    Pending* p = nullptr;
    if (const int rc = holdWrites(f, p); rc != SQLITE_OK) return rc;
    p->image.resize(static_cast<std::size_t>(size), 0);
    return SQLITE_OK;
}

int fileSync(sqlite3_file* f, int flags) {
    boundary("sync", crashFile(f)->name);
    if (Pending* p = heldWrites(f)) {
        const auto size = static_cast<int>(p->image.size());
        int rc = realMethods(f).xTruncate(realFile(f), size);
        if (rc == SQLITE_OK && size > 0)
            rc = realMethods(f).xWrite(realFile(f), p->image.data(), size, 0);
        if (rc != SQLITE_OK) return rc;
        p->held = false;
        p->image.clear();
    }
    return realMethods(f).xSync(realFile(f), flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    if (const Pending* p = heldWrites(f)) {
        *size = static_cast<sqlite3_int64>(p->image.size());
        return SQLITE_OK;
    }
    return realMethods(f).xFileSize(realFile(f), size);
}

int fileLock(sqlite3_file* f, int level) {
    return realMethods(f).xLock(realFile(f), level);
}

int fileUnlock(sqlite3_file* f, int level) {
    return realMethods(f).xUnlock(realFile(f), level);
}

int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return realMethods(f).xCheckReservedLock(realFile(f), out);
}

int fileControl(sqlite3_file* f, int op, void* arg) {
    // Growing the file ahead of its writes would change the disk behind the held writes;
    // both are only hints.
    if (powerLoss() && (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE))
        return SQLITE_OK;
    return realMethods(f).xFileControl(realFile(f), op, arg);
}

int fileSectorSize(sqlite3_file* f) {
    return realMethods(f).xSectorSize(realFile(f));
}

int fileDeviceCharacteristics(sqlite3_file* f) {
    return realMethods(f).xDeviceCharacteristics(realFile(f));
}

// The WAL index is shared memory, not durable state: after a crash the first connection
// rebuilds it from the log, so it passes straight through.
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realMethods(f).xShmMap(realFile(f), region, size, extend, out);
}

int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realMethods(f).xShmLock(realFile(f), offset, n, flags);
}

void fileShmBarrier(sqlite3_file* f) {
    realMethods(f).xShmBarrier(realFile(f));
}

int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realMethods(f).xShmUnmap(realFile(f), deleteFlag);
}

// Memory-mapped reads would go round the held writes: SQLite is told none is available and
// reads through xRead.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}

int fileUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

const sqlite3_io_methods kFileMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    State& s = state();
    auto* cf = new (f) CrashFile{};
    cf->base.pMethods = nullptr;
    cf->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
    cf->real->pMethods = nullptr;
    const int rc = s.real->xOpen(s.real, name, cf->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    if (!cf->real->pMethods) {
        cf->~CrashFile();
        return rc;
    }
    // A new file's name is durable at once, like an unlink; SQLite's own layer syncs the
    // directory after a new journal's first sync anyway.
    cf->base.pMethods = &kFileMethods;
    cf->name = name ? name : "(temporary file)";
    if (name) s.unsyncedDeletes.erase(name);  // the name is a new file's now
    if (powerLoss()) {
        if (name) {
            auto& shared = s.pending[name];
            if (!shared) shared = std::make_shared<Pending>();
            cf->pending = shared;
        } else {
            cf->pending = std::make_shared<Pending>();  // a temporary file no one else opens
        }
    }
    return rc;
}

// A kill keeps an unlink. A power cut keeps it only once its directory is synced: a file
// system that syncs one file's log need not carry a deletion along (ext4's ordered journal
// does), so in that mode a file deleted without the directory sync comes back at the kill, as
// the disk last held it. A rollback journal that came back would be played back, undoing a
// database commit; SQLite syncs the directory after deleting it only at synchronous=EXTRA.
// The directory sync, when asked for, is a boundary of its own.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    State& s = state();
    boundary("delete", name);
    s.pending.erase(name);
    if (powerLoss() && !syncDir) {
        std::vector<char> onDisk;
        if (std::FILE* in = std::fopen(name, "rb")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
                onDisk.insert(onDisk.end(), buf, buf + n);
            std::fclose(in);
            s.unsyncedDeletes[name] = std::move(onDisk);
        }
    }
    const int rc = s.real->xDelete(s.real, name, 0);
    if (rc != SQLITE_OK || !syncDir) return rc;
    boundary("sync the directory of", name);
    std::string dir = name;
    const auto slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return SQLITE_OK;  // as SQLite's own layer: no directory to sync is no failure
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // Every deletion in that directory is on the disk now.
    for (auto it = s.unsyncedDeletes.begin(); it != s.unsyncedDeletes.end();)
        it = it->first.rfind(dir + "/", 0) == 0 ? s.unsyncedDeletes.erase(it) : std::next(it);
    return synced ? SQLITE_OK : SQLITE_IOERR_DIR_FSYNC;
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    State& s = state();
    // SQLite's layer counts an empty file as absent, so a file with held writes answers by
    // the size the program sees.
    if (powerLoss() && flags == SQLITE_ACCESS_EXISTS) {
        const auto it = s.pending.find(name);
        if (it != s.pending.end() && it->second->held) {
            *out = !it->second->image.empty();
            return SQLITE_OK;
        }
    }
    return s.real->xAccess(s.real, name, flags, out);
}

sqlite3_vfs* realVfs() {
    return state().real;
}

sqlite3_vfs& crashVfs() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v = PassThroughVfs<realVfs>::table("quill-crash", 3, kRealOffset);
        v.xOpen = vfsOpen;
        v.xDelete = vfsDelete;
        v.xAccess = vfsAccess;
        return v;
    }();
    return vfs;
}

}  // namespace

void CrashVfs::install(Mode mode, long killAt) {
    State& s = state();
    if (!s.real) s.real = sqlite3_vfs_find(nullptr);
    s.mode = mode;
    s.killAt = killAt;
    s.count = 0;
    s.trace = std::getenv("QUILL_CRASH_TRACE") != nullptr;
    s.pending.clear();
    s.unsyncedDeletes.clear();
    sqlite3_vfs_register(&crashVfs(), 1);
}

void CrashVfs::passBoundary(const char* operation, const std::string& file) {
    boundary(operation, file);
}

long CrashVfs::boundaries() {
    return state().count;
}

CrashVfs::ChildEnd CrashVfs::runInChild(Mode mode, long killAt, const std::function<void()>& work) {
    ChildEnd end;
    int fds[2];
    if (::pipe(fds) != 0) return end;
    std::fflush(nullptr);  // else the child could write out the parent's pending output too
    // No other thread may cross the fork: one caught holding a lock (the allocator's, say) leaves
    // it held in the child for ever. The HTTP client's worker is the one a run leaves behind; it
    // starts again when next asked.
    engine::HttpClient::getInstance()->shutdown();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        install(mode, killAt);
        work();
        const long passed = boundaries();
        const bool sent =
            ::write(fds[1], &passed, sizeof passed) == static_cast<ssize_t>(sizeof passed);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    long passed = -1;
    if (pid > 0 && ::read(fds[0], &passed, sizeof passed) == static_cast<ssize_t>(sizeof passed))
        end.boundaries = passed;
    ::close(fds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return end;
}

}  // namespace quill::testing
