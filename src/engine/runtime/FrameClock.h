#pragma once

#include <functional>

namespace engine {

/// Paces the real-time main loop: blocks until the next frame is due and returns the seconds
/// since the previous one. The desktop loop implements it; headless runs step frames directly.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double waitForNextFrame(double interval) = 0;
    /// Waits for input for up to the given seconds; true when input is waiting.
    using InputWait = std::function<bool(double seconds)>;
    /// The same, but the wait ends early when `waitForInput` says input came: that frame
    /// starts at once, so what the player did shows without waiting for the next tick. A
    /// clock that cannot wait on input paces as waitForNextFrame does.
    virtual double waitForNextFrame(double interval, const InputWait& waitForInput) {
        (void)waitForInput;
        return waitForNextFrame(interval);
    }
};

}  // namespace engine
