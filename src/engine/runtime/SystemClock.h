#pragma once

#include "engine/runtime/Clock.h"

namespace engine {

/// The real clocks: std::chrono's steady clock and system clock.
class SystemClock : public Clock {
public:
    double now() const override;
    long long nowSeconds() const override;
};

}  // namespace engine
