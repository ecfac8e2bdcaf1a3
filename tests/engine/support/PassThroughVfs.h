#pragma once

#include <sqlite3.h>

#include <algorithm>

namespace quill::testing {

/// The calls of an SQLite file layer that only hand over to the layer it wraps, for the test
/// layers that wrap the default one (the crash layer, the fault layer). `Real` gives the
/// wrapped layer.
///
///     sqlite3_vfs v = PassThroughVfs<realVfs>::table("quill-fault", 2, kRealOffset);
///     v.xOpen = vfsOpen;   // the wrapper's own calls over the pass-throughs
template <sqlite3_vfs* (*Real)()>
struct PassThroughVfs {
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        return Real()->xDelete(Real(), name, syncDir);
    }
    static int access(sqlite3_vfs*, const char* name, int flags, int* out) {
        return Real()->xAccess(Real(), name, flags, out);
    }
    static int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
        return Real()->xFullPathname(Real(), name, size, out);
    }
    static void* dlOpen(sqlite3_vfs*, const char* name) { return Real()->xDlOpen(Real(), name); }
    static void dlError(sqlite3_vfs*, int size, char* out) { Real()->xDlError(Real(), size, out); }
    static void (*dlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
        return Real()->xDlSym(Real(), handle, symbol);
    }
    static void dlClose(sqlite3_vfs*, void* handle) { Real()->xDlClose(Real(), handle); }
    static int randomness(sqlite3_vfs*, int size, char* out) {
        return Real()->xRandomness(Real(), size, out);
    }
    static int sleep(sqlite3_vfs*, int microseconds) {
        return Real()->xSleep(Real(), microseconds);
    }
    static int currentTime(sqlite3_vfs*, double* out) { return Real()->xCurrentTime(Real(), out); }
    static int getLastError(sqlite3_vfs*, int size, char* out) {
        return Real()->xGetLastError(Real(), size, out);
    }
    static int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
        return Real()->xCurrentTimeInt64(Real(), out);
    }
    static int setSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
        return Real()->xSetSystemCall(Real(), name, call);
    }
    static sqlite3_syscall_ptr getSystemCall(sqlite3_vfs*, const char* name) {
        return Real()->xGetSystemCall(Real(), name);
    }
    static const char* nextSystemCall(sqlite3_vfs*, const char* name) {
        return Real()->xNextSystemCall(Real(), name);
    }

    /// A layer named `name` of at most version `maxVersion` whose files hold the wrapped
    /// layer's file `realOffset` bytes in; every call passes through but xOpen, left unset.
    static sqlite3_vfs table(const char* name, int maxVersion, int realOffset) {
        sqlite3_vfs* real = Real();
        sqlite3_vfs v{};
        v.iVersion = std::min(real->iVersion, maxVersion);
        v.szOsFile = realOffset + real->szOsFile;
        v.mxPathname = real->mxPathname;
        v.zName = name;
        v.xDelete = remove;
        v.xAccess = access;
        v.xFullPathname = fullPathname;
        v.xDlOpen = dlOpen;
        v.xDlError = dlError;
        v.xDlSym = dlSym;
        v.xDlClose = dlClose;
        v.xRandomness = randomness;
        v.xSleep = sleep;
        v.xCurrentTime = currentTime;
        v.xGetLastError = getLastError;
        v.xCurrentTimeInt64 = currentTimeInt64;
        if (v.iVersion >= 3) {
            v.xSetSystemCall = setSystemCall;
            v.xGetSystemCall = getSystemCall;
            v.xNextSystemCall = nextSystemCall;
        }
        return v;
    }
};

}  // namespace quill::testing
