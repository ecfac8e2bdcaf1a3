#include "engine/scene/ParticleSnow.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<ParticleSnow> ParticleSnow::create() {
    return createWithTotalParticles(700);
}

RefPtr<ParticleSnow> ParticleSnow::createWithTotalParticles(int totalParticles) {
    return RefPtr<ParticleSnow>(new ParticleSnow(totalParticles));
}

ParticleSnow::ParticleSnow(int totalParticles) : ParticleSystem(totalParticles) {
    const Size win = Director::getInstance()->getWinSize();
    setDuration(kDurationInfinity);
    setPosition(win.width / 2, win.height + 10);
    setPosVar({win.width / 2, 0});
    // Barely any pull: flakes keep the speed they start with and sway a little.
    setGravity({0, -1});
    setAngle(-90);
    setAngleVar(5);
    setSpeed(60);
    setSpeedVar(10);
    setRadialAccel(0);
    setRadialAccelVar(1);
    setTangentialAccel(0);
    setTangentialAccelVar(1);
    // Long enough to cross a tall canvas at the slowest speed.
    setLife(20);
    setLifeVar(5);
    setStartSize(10);
    setStartSizeVar(5);
    setEndSize(kStartSizeEqualToEndSize);
    setStartSpin(0);
    setEndSpin(0);
    setStartColor({1, 1, 1, 1});
    setStartColorVar({0, 0, 0, 0});
    setEndColor({1, 1, 1, 0});
    setEndColorVar({0, 0, 0, 0});
    setEmissionRate(10);
    setBlendAdditive(false);
}

}  // namespace engine
