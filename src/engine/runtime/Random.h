#pragma once

#include <cstdint>
#include <memory>

namespace engine {

/// Uniform 32-bit random source. Injected through the Director so runs can be replayed.
class Random {
public:
    virtual ~Random() = default;

    virtual std::uint32_t next() = 0;
    /// A new independent generator seeded from this one, so one consumer's draws never shift
    /// another's (each particle emitter owns one).
    virtual std::unique_ptr<Random> fork() = 0;

    /// Uniform in [0, 1).
    float nextFloat01() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in [lo, hi], both ends included; lo when hi < lo.
    int nextInt(int lo, int hi);
};

}  // namespace engine
