/*
 * Reads steady time as fractional seconds for measuring spans, and system time as whole seconds,
 * which can jump when reset.
 */
#include "engine/runtime/SystemClock.h"

#include <chrono>

namespace engine {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

long long SystemClock::nowSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
