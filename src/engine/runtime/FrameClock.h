#pragma once

namespace engine {

/// Paces the real-time main loop: blocks until the next frame is due and returns the seconds
/// since the previous one. The desktop loop implements it; headless runs step frames directly.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double waitForNextFrame(double interval) = 0;
};

}  // namespace engine
