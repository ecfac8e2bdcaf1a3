#pragma once

namespace replay {

/// Turns a crash of the game into the runner's failure report: on SIGSEGV, SIGBUS, SIGFPE,
/// SIGILL or SIGABRT it prints "quillmoor-replay: SCRIPT:N: the game crashed (SIGNAME)" on
/// standard error and exits with status 1. Only async-signal-safe calls run in the handler.
class CrashGuard {
public:
    /// `script` names the script in the report; it must outlive the process' last line.
    static void install(const char* script);
    /// The script line now running: 0 while the game starts, -1 while it shuts down.
    static void setLine(int line);

private:
    static void onSignal(int signal);
};

}  // namespace replay
