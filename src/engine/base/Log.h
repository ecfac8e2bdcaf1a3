#pragma once

#include <string>
#include <vector>

namespace engine {

/// printf-style log line to standard error, also kept in a buffer that tests and the replay
/// tool read. Not thread-safe by design: everything that logs runs on the main thread, except
/// that worker threads may log too, so the buffer is guarded.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A line for developers (what the game is doing, not what went wrong): kept in the buffer like
/// any other, but shown on standard error only while verbose output is on.
void logVerbose(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace logbuffer {
/// Every line logged since the last clear, without trailing newlines.
std::vector<std::string> lines();
void clear();
/// Whether lines also go to standard error (on by default; quiet tests turn it off).
void setEcho(bool echo);
/// Whether `logVerbose` lines are echoed too (off by default).
void setVerbose(bool verbose);
bool isVerbose();
/// True when some logged line contains `needle`.
bool contains(const std::string& needle);
}  // namespace logbuffer

}  // namespace engine
