#pragma once

#include "engine/scene/ParticleSystem.h"

namespace engine {

/// Smoke: large grey puffs rising slowly from the bottom centre of the canvas and darkening;
/// soft dots, normal blending, 200 particles, forever.
/// Every setting can be changed after create; the emission rate is the pool size over the
/// life, so the pool is about full once the first particles die.
class ParticleSmoke : public ParticleSystem {
public:
    static RefPtr<ParticleSmoke> create();
    static RefPtr<ParticleSmoke> createWithTotalParticles(int totalParticles);

protected:
    explicit ParticleSmoke(int totalParticles);
};

}  // namespace engine
