#include "engine/runtime/SteadyFrameClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepUntilSteady(double seconds) {
    using namespace std::chrono;
    std::this_thread::sleep_until(
        steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds))));
}

}  // namespace

SteadyFrameClock::SteadyFrameClock() : SteadyFrameClock(steadySeconds, sleepUntilSteady) {}

SteadyFrameClock::SteadyFrameClock(std::function<double()> now,
                                   std::function<void(double)> sleepUntil)
    : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {
    last_ = due_ = now_();
}

double SteadyFrameClock::waitForNextFrame(double interval) {
    return waitForNextFrame(interval, nullptr);
}

double SteadyFrameClock::waitForNextFrame(double interval, const InputWait& waitForInput) {
    interval = std::max(0.0, interval);
    double now = now_();
    if (waitForInput && !startedOnInput_ && now < due_ + interval &&
        waitForInput(due_ + interval - now)) {
        // Input first: its frame now, the tick it came before left on the grid. One such frame
        // between two ticks, so a stream of pointer moves cannot run the loop any faster.
        startedOnInput_ = true;
        now = std::max(now_(), last_);
        const double dt = now - last_;
        last_ = now;
        return std::min(dt, kMaxStep);
    }
    startedOnInput_ = false;
    due_ += interval;
    now = now_();
    if (now < due_) {
        sleepUntil_(due_);
        now = std::max(now_(), due_);
    } else {
        // Late: this frame starts now and the grid again from it, so the next one has a whole
        // interval rather than what is left of a tick already missed.
        due_ = now;
    }
    const double dt = now - last_;
    last_ = now;
    return std::min(dt, kMaxStep);
}

}  // namespace engine
