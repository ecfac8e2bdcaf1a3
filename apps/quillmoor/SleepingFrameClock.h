#pragma once

#include <chrono>

#include "engine/runtime/FrameClock.h"

/// Paces the desktop loop in real time: sleeps until the next frame is due. A long stall (a
/// debugger, a dragged window) is reported as at most kMaxStep seconds, so timers and actions
/// do not leap ahead in one frame.
class SleepingFrameClock : public engine::FrameClock {
public:
    static constexpr double kMaxStep = 0.25;

    SleepingFrameClock();
    double waitForNextFrame(double interval) override;

private:
    std::chrono::steady_clock::time_point last_;
};
