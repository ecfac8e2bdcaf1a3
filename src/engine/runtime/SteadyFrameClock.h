#pragma once

#include <functional>

#include "engine/runtime/FrameClock.h"

namespace engine {

/// Paces the real-time loop at a steady rate with the thread asleep between frames, so an
/// idle game costs next to no CPU. Frames are due on a fixed grid (the previous due time
/// plus the interval, not "now plus the interval"), so small oversleeps do not add up and 60
/// fps stays 60 fps. When a frame's work runs past the next tick, the next frame starts at
/// once and the grid restarts from it: the frame after a slow one has a whole interval, so
/// one slow frame never makes the next late too. The frame after a stall longer than kMaxStep
/// (a debugger, a dragged window) reports kMaxStep, so timers and actions do not leap ahead.
///
/// Waiting on input, a frame starts as soon as input comes, between two ticks; the grid stays
/// where it was, so the next frame is still due on its tick. One frame at most between two
/// ticks starts so, so input never runs the loop at more than twice its rate.
///
///     SteadyFrameClock clock;
///     Director::getInstance()->mainLoop(clock);
class SteadyFrameClock : public FrameClock {
public:
    static constexpr double kMaxStep = 0.25;

    /// Real time (std::chrono::steady_clock and sleeping).
    SteadyFrameClock();
    /// `now` gives monotonic seconds, `sleepUntil` waits until that time (tests pass fakes).
    SteadyFrameClock(std::function<double()> now, std::function<void(double)> sleepUntil);

    /// Sleeps until the next frame is due; returns the seconds since the previous frame.
    double waitForNextFrame(double interval) override;
    double waitForNextFrame(double interval, const InputWait& waitForInput) override;

private:
    std::function<double()> now_;
    std::function<void(double)> sleepUntil_;
    double last_ = 0;              // when the previous frame started
    double due_ = 0;               // when the next one is due
    bool startedOnInput_ = false;  // a frame since the last tick started on input
};

}  // namespace engine
