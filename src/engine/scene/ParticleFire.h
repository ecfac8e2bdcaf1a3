#pragma once

#include "engine/scene/ParticleSystem.h"

namespace engine {

/// A fire: warm orange particles rising from a short strip near the bottom of the canvas,
/// darkening as they burn out; soft dots, additive blending, 250 particles, forever.
/// Every setting can be changed after create; the emission rate is the pool size over the
/// life, so the pool is about full once the first particles die.
class ParticleFire : public ParticleSystem {
public:
    static RefPtr<ParticleFire> create();
    static RefPtr<ParticleFire> createWithTotalParticles(int totalParticles);

protected:
    explicit ParticleFire(int totalParticles);
};

}  // namespace engine
