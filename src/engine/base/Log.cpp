/*
 * Formats log lines, prints them to standard error when the echo settings allow, and stores them
 * in a process-wide buffer that the logbuffer functions read. log() and logVerbose() both go
 * through logLine(), and one mutex guards the buffer and both flags.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex& bufferMutex() {
    // Built on first use, so logging works even from another file's static initialiser.
    static std::mutex m;
    return m;
}
std::vector<std::string>& buffer() {
    static std::vector<std::string> b;
    return b;
}
bool gEcho = true;
bool gVerbose = false;

void logLine(bool verbose, const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args for the
    // second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative n means formatting failed; an empty line is logged then.
    std::string line(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
    while (!line.empty() && line.back() == '\n') line.pop_back();

    std::lock_guard lock(bufferMutex());
    if (gEcho && (!verbose || gVerbose)) std::fprintf(stderr, "%s\n", line.c_str());
    buffer().push_back(std::move(line));
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(false, format, args);
    va_end(args);
}

void logVerbose(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(true, format, args);
    va_end(args);
}

namespace logbuffer {
std::vector<std::string> lines() {
    std::lock_guard lock(bufferMutex());
    return buffer();
}
void clear() {
    std::lock_guard lock(bufferMutex());
    buffer().clear();
}
void setEcho(bool echo) {
    std::lock_guard lock(bufferMutex());
    gEcho = echo;
}
void setVerbose(bool verbose) {
    std::lock_guard lock(bufferMutex());
    gVerbose = verbose;
}
bool isVerbose() {
    std::lock_guard lock(bufferMutex());
    return gVerbose;
}
bool contains(const std::string& needle) {
    std::lock_guard lock(bufferMutex());
    for (const auto& l : buffer())
        if (l.find(needle) != std::string::npos) return true;
    return false;
}
}  // namespace logbuffer

}  // namespace engine
