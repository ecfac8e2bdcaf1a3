#pragma once

#include <csignal>

namespace replay {

/// Turns a crash of the game into the runner's failure report: on SIGSEGV, SIGBUS, SIGFPE,
/// SIGILL or SIGABRT it prints "quillmoor-replay: SCRIPT:N: the game crashed (SIGNAME)" on
/// standard error, then brings the output folder's records up to date as best it can, and
/// exits with status 1. A handler that was installed before (AddressSanitizer's) then gets
/// the signal too, so its report follows ours; it exits with status 1 as well. A call to
/// exit() while the game starts or a line runs is reported the same way ("the game ended the
/// process before the script did"), since the lines after it would otherwise never run; the
/// records then hold what the lines before it recorded.
class CrashGuard {
public:
    using LastWords = void (*)();

    /// `script` names the script in the report; it must outlive the process' last line.
    static void install(const char* script);
    /// The script line now running: 0 while the game starts, -1 once the script is done
    /// (the game shutting down).
    static void setLine(int line);
    /// Called after the report, to flush what the run recorded. It need not be
    /// async-signal-safe: it gets two seconds, after which the process exits with status 1
    /// anyway (a crash inside the allocator or under a lock would otherwise hang it).
    static void setLastWords(LastWords lastWords);

private:
    static void onSignal(int signal, siginfo_t* info, void* context);
};

}  // namespace replay
