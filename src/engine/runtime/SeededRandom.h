#pragma once

#include <random>

#include "engine/runtime/Random.h"

namespace engine {

/// Mersenne Twister with a fixed seed: the same seed gives the same sequence everywhere.
class SeededRandom : public Random {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}

    std::uint32_t next() override { return static_cast<std::uint32_t>(engine_()); }
    std::unique_ptr<Random> fork() override { return std::make_unique<SeededRandom>(next()); }

private:
    std::mt19937 engine_;
};

}  // namespace engine
