#include "CrashGuard.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace replay {

namespace {

constexpr int kGuarded[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr unsigned kLastWordsSeconds = 2;

volatile std::sig_atomic_t currentLine = 0;
volatile std::sig_atomic_t crashing = 0;
const char* scriptName = "script";
CrashGuard::LastWords lastWords = nullptr;
struct sigaction previous[sizeof kGuarded / sizeof kGuarded[0]];

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void writeText(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// snprintf is not async-signal-safe; digits by hand are.
void writeNumber(long value) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 23);
    char text[24];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = '\0';
    writeText(text);
}

void onAlarm(int) {
    _exit(1);
}

void writeWhere() {
    const long line = currentLine;
    writeText("quillmoor-replay: ");
    writeText(scriptName);
    writeText(":");
    if (line > 0) {
        writeNumber(line);
    } else {
        writeText(line == 0 ? " start-up" : " shut-down");
    }
}

void sayLastWords() {
    if (!lastWords) return;
    std::signal(SIGALRM, &onAlarm);
    alarm(kLastWordsSeconds);
    lastWords();
    alarm(0);
}

// The game called exit() while it started or a line ran: the lines left would silently never
// run, so that is a failure too. No last words: static objects made after this handler was
// registered (the log among them) are already destroyed; the records hold the lines before.
void onExit() {
    if (currentLine < 0 || crashing) return;
    writeWhere();
    writeText(": the game ended the process before the script did\n");
    _exit(1);
}

// Whoever handled the signal before us (a sanitizer), or null when it was the default.
const struct sigaction* previousHandler(int signal) {
    for (std::size_t i = 0; i < sizeof kGuarded / sizeof kGuarded[0]; ++i) {
        if (kGuarded[i] != signal) continue;
        const auto& p = previous[i];
        const bool custom = (p.sa_flags & SA_SIGINFO)
                                ? p.sa_sigaction != nullptr
                                : (p.sa_handler != SIG_DFL && p.sa_handler != SIG_IGN);
        return custom ? &p : nullptr;
    }
    return nullptr;
}

}  // namespace

void CrashGuard::install(const char* script) {
    if (script) scriptName = script;
    // Its own stack, so a stack overflow is reported too.
    static char altStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &CrashGuard::onSignal;
    sigemptyset(&action.sa_mask);
    // NODEFER: a second fault inside the last words comes back here and ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (std::size_t i = 0; i < sizeof kGuarded / sizeof kGuarded[0]; ++i)
        sigaction(kGuarded[i], &action, &previous[i]);
    std::atexit(&onExit);
}

void CrashGuard::setLine(int line) {
    currentLine = line;
}

void CrashGuard::setLastWords(LastWords words) {
    lastWords = words;
}

void CrashGuard::onSignal(int signal, siginfo_t* info, void*) {
    if (crashing) _exit(1);
    crashing = 1;
    writeWhere();
    writeText(": the game crashed (");
    writeText(signalName(signal));
    writeText(")\n");
    sayLastWords();
    if (const auto* before = previousHandler(signal)) {
        // Handed on to the sanitizer, which prints its own report and exits. A fault the
        // kernel raised comes back when the faulting instruction runs again, so the report
        // shows where it happened; a signal sent by a call (abort) is sent again.
        sigaction(signal, before, nullptr);
        crashing = 0;
        if (info && info->si_code > 0) return;
        raise(signal);
    }
    _exit(1);
}

}  // namespace replay
