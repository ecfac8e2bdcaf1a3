#pragma once

#include <functional>
#include <string>

namespace quill::testing {

/// An SQLite file layer for kill tests, installed in a forked child only. It wraps the default
/// ("unix") layer and counts every boundary at which the files on disk can change: each write,
/// sync, truncate and delete, and the directory sync a delete asks for, across all files. At
/// boundary `killAt` the process sends itself SIGKILL before doing that operation.
///
/// Kill mode is a crash of the program: what was written stays, as the operating system keeps
/// it. PowerLoss mode is a power cut, as SQLite's own crash tests model it: a file's writes are
/// held in memory (its reads, size and truncation see them) and reach the disk only when the
/// file is synced, so the kill drops every write not yet synced. Code that looks at a file
/// past SQLite (std::filesystem) sees only its synced part meanwhile.
///
///     const auto end = CrashVfs::runInChild(CrashVfs::Mode::PowerLoss, 7, save);
///     EXPECT_TRUE(end.killed);  // at the seventh boundary; the files show what survived
class CrashVfs {
public:
    enum class Mode { Kill, PowerLoss };

    struct ChildEnd {
        bool killed = false;   // by the layer, with SIGKILL
        long boundaries = -1;  // passed, when the child ran `work` to its end
    };
    /// Forks; the child installs the layer, runs `work` and leaves with _exit, so it never
    /// returns into the caller's code (the test framework's included). SQLite connections
    /// must not cross the fork: close them all first.
    static ChildEnd runInChild(Mode mode, long killAt, const std::function<void()>& work);

    /// Makes the layer SQLite's default for files opened from now on; `killAt` 0 only counts.
    /// Installing again re-arms it and starts the count over.
    static void install(Mode mode, long killAt);
    /// A boundary of a file written past SQLite (the sandbox host's own files), counted and
    /// killed at as the layer's own; Kill mode only, as those writes go straight to the disk.
    static void passBoundary(const char* operation, const std::string& file);
    /// Boundaries passed since install.
    static long boundaries();
};

}  // namespace quill::testing
