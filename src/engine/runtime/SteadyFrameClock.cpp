/*
 * Turns a clock reading and a sleep function into frame pacing. due_ moves along the grid of due
 * times, while last_ holds the actual start of the previous frame, from which dt is measured.
 */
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
    interval = std::max(0.0, interval);
    due_ += interval;
    double now = now_();
    if (now < due_) {
        sleepUntil_(due_);
        // A sleep that ends early still counts as reaching the due time.
        now = std::max(now_(), due_);
    } else if (now - due_ > interval) {
        // Too far behind to catch up frame by frame: start the grid again from now.
        due_ = now;
    }
    const double dt = now - last_;
    last_ = now;
    return std::min(dt, kMaxStep);
}

}  // namespace engine
