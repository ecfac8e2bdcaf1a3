/*
 * Sets up the base emitter as fire from its constructor, leaving emitting, moving and drawing to
 * ParticleSystem. The window size is read once, while constructing, so the Director must be usable
 * before either factory is called.
 */
#include "engine/scene/ParticleFire.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<ParticleFire> ParticleFire::create() {
    return createWithTotalParticles(250);
}

RefPtr<ParticleFire> ParticleFire::createWithTotalParticles(int totalParticles) {
    return RefPtr<ParticleFire>(new ParticleFire(totalParticles));
}

ParticleFire::ParticleFire(int totalParticles) : ParticleSystem(totalParticles) {
    const Size win = Director::getInstance()->getWinSize();
    setDuration(kDurationInfinity);
    setPosition(win.width / 2, 60);
    setPosVar({40, 20});
    setGravity({0, 0});
    setAngle(90);
    setAngleVar(10);
    setSpeed(60);
    setSpeedVar(20);
    setRadialAccel(0);
    setRadialAccelVar(0);
    setTangentialAccel(0);
    setTangentialAccelVar(0);
    setLife(3);
    setLifeVar(0.25f);
    setStartSize(54);
    setStartSizeVar(10);
    setEndSize(kStartSizeEqualToEndSize);
    setStartColor({0.76f, 0.25f, 0.12f, 1});
    setStartColorVar({0, 0, 0, 0});
    setEndColor({0, 0, 0, 1});
    setEndColorVar({0, 0, 0, 0});
    // Must follow setLife, because it divides by the life stored by then: 250 / 3 gives about 83
    // particles per second. Later changes to life or pool size do not update it.
    setEmissionRate(static_cast<float>(getTotalParticles()) / getLife());
    // Overlapping flames brighten towards yellow-white, as a fire's core does.
    setBlendAdditive(true);
}

}  // namespace engine
