#pragma once

#include "engine/scene/ParticleSystem.h"

namespace engine {

/// Falling snow: slow white flakes drifting down from a line above the top of the canvas,
/// fading out as they go; soft dots, normal blending, 700 particles, forever.
/// Every setting can be changed after create; the emission rate is the pool size over the
/// life, so the pool is about full once the first particles die.
class ParticleSnow : public ParticleSystem {
public:
    static RefPtr<ParticleSnow> create();
    static RefPtr<ParticleSnow> createWithTotalParticles(int totalParticles);

protected:
    explicit ParticleSnow(int totalParticles);
};

}  // namespace engine
