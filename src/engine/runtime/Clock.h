#pragma once

namespace engine {

/// Where the game reads time: a monotonic frame clock and the wall clock. Injected through the
/// Director so tests can run days of play in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    /// Monotonic time in seconds since an arbitrary start.
    virtual double now() const = 0;
    /// Wall-clock time, whole seconds since the epoch.
    virtual long long nowSeconds() const = 0;
};

}  // namespace engine
