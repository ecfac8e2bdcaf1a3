#pragma once

#include <chrono>

#include "engine/runtime/Clock.h"

namespace replay {

/// The clock of a --window run: frame time is real time, and the wall clock starts at the
/// run's epoch and moves with real time, so a script's `clock +S` and timers that read the
/// date behave as in a headless run.
class RealTimeClock : public engine::Clock {
public:
    explicit RealTimeClock(long long epoch) : epoch_(epoch) {}

    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    long long nowSeconds() const override { return epoch_ + static_cast<long long>(now()); }
    /// Moves the wall clock on without waiting, as if the game had been closed meanwhile.
    void advanceWallClock(long long seconds) { epoch_ += seconds; }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    long long epoch_;
};

}  // namespace replay
