/*
 * Counts each interval from the previous wake-up, so time spent on a frame uses up part of the
 * wait, and a due time already past returns without sleeping.
 */
#include "SleepingFrameClock.h"

#include <algorithm>
#include <thread>

SleepingFrameClock::SleepingFrameClock() : last_(std::chrono::steady_clock::now()) {}

double SleepingFrameClock::waitForNextFrame(double interval) {
    using namespace std::chrono;
    const auto due = last_ + duration_cast<steady_clock::duration>(duration<double>(interval));
    std::this_thread::sleep_until(due);
    const auto now = steady_clock::now();
    const double dt = duration<double>(now - last_).count();
    // Stores the real time even when the result is capped: a 2 s stall returns 0.25 and the rest
    // is dropped.
    last_ = now;
    return std::min(dt, kMaxStep);
}
