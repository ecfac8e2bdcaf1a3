#include "CrashGuard.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace replay {

namespace {

volatile std::sig_atomic_t currentLine = 0;
const char* scriptName = "script";

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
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
    action.sa_handler = &CrashGuard::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &action, nullptr);
}

void CrashGuard::setLine(int line) { currentLine = line; }

void CrashGuard::onSignal(int signal) {
    const long line = currentLine;
    writeText("quillmoor-replay: ");
    writeText(scriptName);
    writeText(":");
    if (line > 0) {
        writeNumber(line);
    } else {
        writeText(line == 0 ? " start-up" : " shut-down");
    }
    writeText(": the game crashed (");
    writeText(signalName(signal));
    writeText(")\n");
    _exit(1);
}

}  // namespace replay
