#pragma once

#include "engine/runtime/Clock.h"

namespace engine {

/// A clock that only moves when told to. advance() moves frame time and wall clock together;
/// setWallClock() jumps the wall clock alone (time spent with the game closed).
class FakeClock : public Clock {
public:
    explicit FakeClock(long long wallClockStart = 0) : wallSeconds_(wallClockStart) {}

    double now() const override { return now_; }
    long long nowSeconds() const override { return wallSeconds_; }

    void advance(double seconds);
    void setWallClock(long long epochSeconds) {
        wallSeconds_ = epochSeconds;
        wallFraction_ = 0;
    }

private:
    double now_ = 0;
    // Whole and fractional seconds apart: added to a 1.7e9 total, frames of 1/60 s would
    // lose precision and a minute of frames could come out a second short.
    long long wallSeconds_;
    double wallFraction_ = 0;
};

}  // namespace engine
