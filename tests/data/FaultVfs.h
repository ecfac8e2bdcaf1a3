#pragma once

#include <string>

namespace quill::testing {

/// An SQLite file layer for tests that makes chosen calls fail as a full disk, a read-only
/// folder, a failing device or a file another program holds would. It wraps the default
/// ("unix") layer; from the `from`-th call of the chosen kind on (counted over the files whose
/// name ends with `file`, every file when it is empty), `count` calls (every later one when 0)
/// return `code` and change nothing. Write covers writes, truncation and growing the WAL
/// index (its file's name is the database's with "-shm"); Lock covers the locks on the file
/// a connection takes to read or write.
///
/// It also sleeps in no time and counts the time it was asked to sleep, so a busy wait in a
/// test takes none and can be measured.
///
///     FaultVfs::install({SQLITE_FULL, FaultVfs::Call::Write});
///     restart();  // connections opened from now on see a full disk
class FaultVfs {
public:
    enum class Call { Open, Write, Sync, Lock };
    struct Fault {
        int code = 0;  // 0: no fault, only the instant sleep
        Call call = Call::Write;
        long from = 1;
        long count = 0;
        std::string file;
    };
    /// Makes the layer SQLite's default for files opened from now on, with the count at 0.
    static void install(const Fault& fault);
    static void install() { install(Fault{}); }
    /// The disk is freed: no call fails from now on (the layer stays, for open connections).
    static void heal();
    /// SQLite's own layer is the default again.
    static void uninstall();
    /// Calls of `call` counted since install, failed or not.
    static long calls(Call call);
    static long sleptMs();
};

}  // namespace quill::testing
