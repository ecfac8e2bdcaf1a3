#include "engine/runtime/FakeClock.h"

#include <cmath>

namespace engine {

void FakeClock::advance(double seconds) {
    now_ += seconds;
    wallFraction_ += seconds;
    // Frames of 1/60 s do not sum exactly; a hair below a whole second still counts as it.
    const double whole = std::floor(wallFraction_ + 1e-6);
    wallSeconds_ += static_cast<long long>(whole);
    wallFraction_ -= whole;
}

}  // namespace engine
