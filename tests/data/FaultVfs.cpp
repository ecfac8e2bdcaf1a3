/*
 * Registers an SQLite file layer that sits in front of the "unix" one and can make chosen calls
 * return an error code. Opening a file builds a wrapper in SQLite's block with the wrapped layer's
 * own file behind it, and from then on each file method forwards to that inner file. Opens,
 * writes, truncations, syncs, locks and index growth first ask one shared fault check, which
 * returns before the inner call is made, so a failed call leaves the file untouched. Installing,
 * healing and counting all work on a single process-wide state, so a change takes effect at once
 * on files already open through the layer.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <new>

#include "PassThroughVfs.h"

namespace quill::testing {

namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    FaultVfs::Fault fault;
    // Indexed by the value of Call, one slot for each of its four kinds, so a new kind needs a
    // longer array. Calls on any file count here, whether or not the fault's name ending matches.
    long calls[4] = {};
    long failing = 0;  // calls of the fault's kind on its files
    long sleptUs = 0;
};

State& state() {
    static State s;
    return s;
}

// The size test has to come first: the unsigned subtraction would wrap for a name shorter than the
// ending. An empty ending matches every name.
bool endsWith(const std::string& name, const std::string& end) {
    return name.size() >= end.size() &&
           name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Counts the call; the fault's code when it is one that fails, else SQLITE_OK.
int fault(FaultVfs::Call call, const std::string& name) {
    State& s = state();
    ++s.calls[static_cast<int>(call)];
    const FaultVfs::Fault& f = s.fault;
    if (f.code == 0 || f.call != call || !endsWith(name, f.file)) return SQLITE_OK;
    // Reached only by calls that match the fault's kind and file, so `from` counts those alone.
    const long n = ++s.failing;
    // With from 3 and count 2, calls 3 and 4 fail and call 5 goes through again; with count 0,
    // everything from call 3 on fails.
    const bool fails = n >= f.from && (f.count == 0 || n < f.from + f.count);
    return fails ? f.code : SQLITE_OK;
}

struct FaultFile {
    sqlite3_file base;  // first, so SQLite's pointer is ours
    sqlite3_file* real = nullptr;
    std::string name;
};

// The wrapped layer's file lives right behind ours in the block SQLite allocates.
constexpr int kRealOffset = (sizeof(FaultFile) + 15) / 16 * 16;

FaultFile* faultFile(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f);
}

sqlite3_file* realFile(sqlite3_file* f) {
    return faultFile(f)->real;
}

const sqlite3_io_methods& realMethods(sqlite3_file* f) {
    return *realFile(f)->pMethods;
}

int fileClose(sqlite3_file* f) {
    FaultFile* ff = faultFile(f);
    const int rc = ff->real->pMethods ? ff->real->pMethods->xClose(ff->real) : SQLITE_OK;
    // SQLite frees the block as raw memory, so the name string must be destroyed by hand, and only
    // after the inner file has been closed through `real`.
    ff->~FaultFile();
    return rc;
}

int fileRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return realMethods(f).xRead(realFile(f), buf, amount, offset);
}

int fileWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    if (const int rc = fault(FaultVfs::Call::Write, faultFile(f)->name)) return rc;
    return realMethods(f).xWrite(realFile(f), buf, amount, offset);
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const int rc = fault(FaultVfs::Call::Write, faultFile(f)->name)) return rc;
    return realMethods(f).xTruncate(realFile(f), size);
}

int fileSync(sqlite3_file* f, int flags) {
    if (const int rc = fault(FaultVfs::Call::Sync, faultFile(f)->name)) return rc;
    return realMethods(f).xSync(realFile(f), flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realMethods(f).xFileSize(realFile(f), size);
}

int fileLock(sqlite3_file* f, int level) {
    if (const int rc = fault(FaultVfs::Call::Lock, faultFile(f)->name)) return rc;
    return realMethods(f).xLock(realFile(f), level);
}

// Not counted and never failed, so a Lock fault cannot keep a lock that is already held from being
// released.
int fileUnlock(sqlite3_file* f, int level) {
    return realMethods(f).xUnlock(realFile(f), level);
}

int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return realMethods(f).xCheckReservedLock(realFile(f), out);
}

int fileControl(sqlite3_file* f, int op, void* arg) {
    return realMethods(f).xFileControl(realFile(f), op, arg);
}

int fileSectorSize(sqlite3_file* f) {
    return realMethods(f).xSectorSize(realFile(f));
}

int fileDeviceCharacteristics(sqlite3_file* f) {
    return realMethods(f).xDeviceCharacteristics(realFile(f));
}

// The WAL index grows by writing its file, which a full disk refuses.
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // Mapping a region without extending it writes nothing and is not counted. The "-shm" ending
    // means a fault set for "-wal" files leaves this call alone.
    if (extend)
        if (const int rc = fault(FaultVfs::Call::Write, faultFile(f)->name + "-shm")) return rc;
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

int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return realMethods(f).xFetch(realFile(f), offset, amount, out);
}

int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return realMethods(f).xUnfetch(realFile(f), offset, page);
}

// Version 3 tells SQLite that the shared-memory and fetch entries are present. Entries are
// positional and must keep the order of the struct.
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
    // The block arrives as raw memory, so the wrapper is constructed in place; each path that
    // leaves no methods set must destroy it here, because SQLite will not call close.
    auto* ff = new (f) FaultFile{};
    ff->base.pMethods = nullptr;
    // The block must hold kRealOffset bytes plus the wrapped layer's own file size.
    ff->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
    ff->real->pMethods = nullptr;
    // SQLite passes a null name for temporary files; they match only a fault with an empty ending.
    // The inner open still gets the null.
    ff->name = name ? name : "";
    if (const int rc = fault(FaultVfs::Call::Open, ff->name)) {
        ff->~FaultFile();
        return rc;
    }
    const int rc = s.real->xOpen(s.real, name, ff->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    if (!ff->real->pMethods) {
        ff->~FaultFile();
        return rc;
    }
    ff->base.pMethods = &kFileMethods;
    return rc;
}

// Reports the full time as slept without waiting.
int vfsSleep(sqlite3_vfs*, int microseconds) {
    state().sleptUs += microseconds;
    return microseconds;
}

sqlite3_vfs* realVfs() {
    return state().real;
}

// SQLite keeps the pointer it is given, so the table is static, and registering and unregistering
// use the same address.
sqlite3_vfs& faultVfs() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v = PassThroughVfs<realVfs>::table("quill-fault", 2, kRealOffset);
        v.xOpen = vfsOpen;
        v.xSleep = vfsSleep;
        return v;
    }();
    return vfs;
}

}  // namespace

void FaultVfs::install(const Fault& f) {
    State& s = state();
    // Looked up by name and kept, so a second install cannot end up wrapping this layer itself.
    if (!s.real) s.real = sqlite3_vfs_find("unix");
    s.fault = f;
    std::fill(std::begin(s.calls), std::end(s.calls), 0);
    s.failing = 0;
    s.sleptUs = 0;
    sqlite3_vfs_register(&faultVfs(), 1);
}

void FaultVfs::heal() {
    // Clearing the code alone is enough, as the check tests it first; calls and sleeps go on being
    // counted.
    state().fault.code = 0;
}

void FaultVfs::uninstall() {
    if (!state().real) return;  // never installed: its table would wrap nothing
    sqlite3_vfs_unregister(&faultVfs());
    // Registering the wrapped layer again with 1 makes it the default. The state is kept, so files
    // still open through this layer go on working and the counts can still be read.
    if (sqlite3_vfs* real = state().real) sqlite3_vfs_register(real, 1);
}

long FaultVfs::calls(Call call) {
    return state().calls[static_cast<int>(call)];
}

long FaultVfs::sleptMs() {
    // Whole milliseconds, rounded down: 1999 microseconds read as 1.
    return state().sleptUs / 1000;
}

}  // namespace quill::testing
