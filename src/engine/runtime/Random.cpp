/*
 * Folds one 32-bit draw into a closed range, in 64 bits because hi - lo + 1 can overflow int.
 */
#include "engine/runtime/Random.h"

namespace engine {

int Random::nextInt(int lo, int hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

}  // namespace engine
