/*
 * Configures a ParticleSystem as smoke in its constructor and adds no behaviour of its own; the
 * factories differ only in who picks the pool size.
 */
#include "engine/scene/ParticleSmoke.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<ParticleSmoke> ParticleSmoke::create() {
    return createWithTotalParticles(200);
}

RefPtr<ParticleSmoke> ParticleSmoke::createWithTotalParticles(int totalParticles) {
    return RefPtr<ParticleSmoke>(new ParticleSmoke(totalParticles));
}

ParticleSmoke::ParticleSmoke(int totalParticles) : ParticleSystem(totalParticles) {
    const Size win = Director::getInstance()->getWinSize();
    setDuration(kDurationInfinity);
    setPosition(win.width / 2, 0);
    setPosVar({20, 0});
    setGravity({0, 0});
    setAngle(90);
    setAngleVar(5);
    setSpeed(25);
    setSpeedVar(10);
    setRadialAccel(0);
    setRadialAccelVar(0);
    setTangentialAccel(0);
    setTangentialAccelVar(0);
    setLife(4);
    setLifeVar(1);
    setStartSize(60);
    setStartSizeVar(10);
    setEndSize(kStartSizeEqualToEndSize);
    setStartColor({0.8f, 0.8f, 0.8f, 1});
    // Each channel draws its own shift, so a puff starts between 0.78 and 0.82 per channel and may
    // be faintly tinted.
    setStartColorVar({0.02f, 0.02f, 0.02f, 0});
    setEndColor({0, 0, 0, 1});
    setEndColorVar({0, 0, 0, 0});
    // Reads the life set above, so it has to come after setLife: 200 / 4 gives 50 particles per
    // second.
    setEmissionRate(static_cast<float>(getTotalParticles()) / getLife());
    setBlendAdditive(false);
}

}  // namespace engine
