#include "game/StageAtmosphere.h"

#include <cstdint>

#include "app/KXSoundController.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveBy.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/ParticleFire.h"
#include "engine/scene/ParticleSmoke.h"
#include "engine/scene/ParticleSnow.h"
#include "engine/scene/Sprite.h"
#include "game/KXHudLayer.h"
#include "game/LevelEffects.h"
#include "social/KXSocialAPIController.h"

namespace StageAtmosphere {

namespace {

using engine::Vec2;

engine::Size win() {
    return engine::Director::getInstance()->getWinSize();
}

KXSoundController& sound() {
    return *KXSoundController::getSharedInstance();
}

// A fade of zero length adds no time to a sequence, so the cycle lengths below come from their
// delays alone.
engine::RefPtr<engine::FadeTo> opacityAtOnce(std::uint8_t opacity) {
    return engine::FadeTo::create(0, opacity);
}

// The wind that carries dust across the screen from the left; storm and sandstorm differ
// only in the band it blows through and how thick it is.
engine::RefPtr<engine::ParticleSystem> dustWind(float centreY, float halfBand, float rate) {
    auto dust = engine::ParticleSnow::create();
    dust->setTextureByName("dust particle.png");
    dust->setPosition(-100, centreY);
    // The band reaches halfBand above and below centreY: the storm's 0.75 and 0.25 of the height
    // cover the upper half, the sandstorm's 0.625 and 0.375 everything above the lowest quarter.
    dust->setPosVar({0, halfBand});
    dust->setEmitterMode(engine::ParticleSystem::Mode::Gravity);
    // The sideways pull does most of the carrying: over a 5 second life it adds about 6250 units
    // of travel, against some 200 from the starting speed of 40.
    dust->setGravity({500, 0});
    dust->setStartSize(300);
    dust->setStartSizeVar(100);
    dust->setEndSize(500);
    dust->setEndSizeVar(100);
    dust->setStartColor({0.8f, 0.8f, 0.8f, 1});
    dust->setLife(5);
    dust->setLifeVar(1);
    dust->setSpeed(40);
    dust->setSpeedVar(30);
    dust->setEmissionRate(rate);
    dust->setColor(engine::Color3B::WHITE);
    return dust;
}

engine::RefPtr<engine::ParticleSystem> leaves(const char* texture) {
    const engine::Size w = win();
    auto leaf = engine::ParticleSmoke::create();
    leaf->setTextureByName(texture);
    leaf->setPosition(-70, 0.75f * w.height);
    // Leaves enter anywhere in the upper half of the screen, 0.75 of the height plus or minus
    // 0.25.
    leaf->setPosVar({0, 0.25f * w.height});
    leaf->setEmitterMode(engine::ParticleSystem::Mode::Gravity);
    leaf->setGravity({300, 0});
    leaf->setSpeed(60);
    leaf->setSpeedVar(40);
    leaf->setStartSize(90);
    leaf->setStartSizeVar(30);
    leaf->setEndSize(5);
    leaf->setColor({128, 128, 128});
    leaf->setStartSpin(400);
    leaf->setStartSpinVar(50);
    leaf->setEndSpin(900);
    leaf->setEndSpinVar(100);
    leaf->setEmissionRate(2);
    // Only the variance is set here; the base life stays whatever ParticleSmoke gives it.
    leaf->setLifeVar(4);
    return leaf;
}

engine::RefPtr<engine::Sprite> cloud(const char* frame) {
    return engine::Sprite::createWithSpriteFrameName(frame);
}

}  // namespace

void showParticle(engine::Layer* level, engine::Node* backdrop, int stage, int levelIndex) {
    if (!level || !backdrop || levelIndex <= 9) return;
    auto* frames = engine::SpriteFrameCache::getInstance();
    switch (stage) {
        case 0:
            frames->addSpriteFramesWithFile("Leaves.plist", "Leaves.png");
            showStorm(level, backdrop);
            break;
        case 1:
            showSnow(backdrop);
            break;
        case 2:
            showFire(backdrop);
            break;
        case 3:
            frames->addSpriteFramesWithFile("Clouds.plist", "Clouds.png");
            frames->addSpriteFramesWithFile("Lightening.plist", "Lightening.png");
            showLightening(backdrop);
            break;
        case 4:
            showEarthquake(level);
            break;
        case 5:
            showSandStorm(backdrop);
            break;
        case 6:
            frames->addSpriteFramesWithFile("Clouds.plist", "Clouds.png");
            showDarkNight(backdrop);
            break;
        default:
            engine::log("StageAtmosphere: no weather for stage %d", stage);
            break;
    }
}

void showStorm(engine::Node* level, engine::Node* backdrop) {
    struct Leaf {
        const char* texture;
        int z;
    };
    for (const Leaf& leaf :
         {Leaf{"leave1.png", 9995}, Leaf{"leave2.png", 9995}, Leaf{"leave3.png", 9993}}) {
        // One seed for both, so the faded leaves over the furniture are the solid ones under it.
        engine::Random* random = engine::Director::getInstance()->getRandom();
        const std::uint32_t seed = random ? random->next() : 1;
        for (engine::Node* parent : {backdrop, level}) {
            auto emitter = leaves(leaf.texture);
            emitter->setSeed(seed);
            if (parent == level) level_effects::makeSeeThrough(*emitter);
            parent->addChild(emitter.get(), leaf.z);
        }
    }
    backdrop->addChild(dustWind(0.75f * win().height, 0.25f * win().height, 150).get(), 9999);
    sound().playStormEffect();
}

void showSnow(engine::Node* backdrop) {
    const engine::Size w = win();
    backdrop->addChild(engine::ColorLayer::create({128, 128, 128, 128}, w.width, w.height).get(),
                       9998);
    auto snow = engine::ParticleSnow::create();
    snow->setPosition(w.width / 2, w.height);
    snow->setPosVar({w.width / 2, 0});
    snow->setSpeed(200);
    snow->setSpeedVar(40);
    snow->setStartSize(150);
    snow->setStartSizeVar(50);
    snow->setEndSize(5);
    snow->setColor({128, 128, 128});
    snow->setEmissionRate(15);
    snow->setLifeVar(3);
    backdrop->addChild(snow.get(), 9998);
}

void showFire(engine::Node* backdrop) {
    const engine::Size w = win();
    auto fire = engine::ParticleFire::createWithTotalParticles(500);
    fire->setTextureByName("fireParticle.png");
    fire->setPosition(w.width / 2, -50);
    fire->setPosVar({w.width / 2, 0});
    fire->setAngleVar(15);
    fire->setSpeed(300);
    fire->setLife(1.5f);
    fire->setStartSize(250);
    fire->setStartSizeVar(50);
    fire->setEndSize(50);
    fire->setEndSizeVar(0);
    fire->setStartSpin(300);
    fire->setStartSpinVar(50);
    fire->setEndSpin(500);
    fire->setEndSpinVar(100);
    fire->setRadialAccel(90);
    fire->setRadialAccelVar(180);
    fire->setGravity({0, 100});
    backdrop->addChild(fire.get(), 9999);

    auto smoke = engine::ParticleSnow::createWithTotalParticles(500);
    smoke->setTextureByName("dust particle.png");
    smoke->setPosition(w.width / 2, 0);
    smoke->setPosVar({w.width / 2, 0});
    smoke->setEmitterMode(engine::ParticleSystem::Mode::Gravity);
    smoke->setGravity({0, 400});
    smoke->setAngle(90);
    smoke->setAngleVar(90);
    smoke->setStartSize(150);
    smoke->setStartSizeVar(40);
    smoke->setEndSize(300);
    smoke->setEndSizeVar(50);
    smoke->setStartColor({0.1f, 0.1f, 0.1f, 1});
    smoke->setStartSpin(30);
    smoke->setStartSpinVar(2);
    smoke->setLife(5);
    smoke->setLifeVar(1);
    smoke->setSpeed(2);
    smoke->setSpeedVar(1);
    smoke->setEmissionRate(300);
    smoke->setColor(engine::Color3B::WHITE);
    backdrop->addChild(smoke.get(), 9998);

    sound().playFireEffect();
}

void showLightening(engine::Node* backdrop) {
    const engine::Size w = win();
    auto dim = engine::ColorLayer::create({0, 0, 0, 120}, w.width, w.height);
    backdrop->addChild(dim.get(), 9999);

    auto flash = engine::ColorLayer::create({146, 206, 237, 255}, w.width, w.height);
    flash->setOpacity(0);
    dim->addChild(flash.get(), 8);

    auto left = cloud("cloud2.png");
    const engine::Size l = left->getContentSize();
    left->setPosition(0.25f * w.width, w.height - 0.25f * l.height);
    dim->addChild(left.get(), 21);
    auto leftAcross = engine::MoveBy::create(45, {w.width + l.width, 0});
    left->runAction(engine::Sequence::create(engine::MoveBy::create(20, {-0.75f * l.width, 0}),
                                             leftAcross, leftAcross->reverse()));

    auto right = cloud("cloud3.png");
    const engine::Size r = right->getContentSize();
    right->setPosition(0.75f * w.width, w.height - 0.25f * r.height);
    dim->addChild(right.get(), 21);
    auto rightAcross = engine::MoveBy::create(40, {-w.width - r.width, 0});
    right->runAction(engine::Sequence::create(engine::MoveBy::create(20, {0.75f * r.width, 0}),
                                              rightAcross, rightAcross->reverse()));

    auto bolt1 = engine::Sprite::createWithSpriteFrameName("lightening1.png");
    const engine::Size b1 = bolt1->getContentSize();
    bolt1->setPosition(w.width - b1.width / 2 - 100, w.height - b1.height / 2);
    bolt1->setOpacity(0);
    dim->addChild(bolt1.get(), 9);
    auto bolt2 = engine::Sprite::createWithSpriteFrameName("lightening2.png");
    const engine::Size b2 = bolt2->getContentSize();
    bolt2->setPosition(b2.width / 2, w.height - b2.height / 2 - 300);
    bolt2->setOpacity(0);
    dim->addChild(bolt2.get(), 9);

    // Each node keeps its own clock; all three cycles last kThunderCycle, so they stay in step.
    auto flicker = engine::Sequence::create(opacityAtOnce(128), engine::DelayTime::create(0.05f),
                                            opacityAtOnce(0), engine::DelayTime::create(0.05f));
    flash->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(5), engine::Repeat::create(flicker, 4))));
    bolt1->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(5), engine::CallFunc::create(playLightening), opacityAtOnce(255),
        engine::DelayTime::create(0.2f), opacityAtOnce(0), engine::DelayTime::create(0.2f))));
    bolt2->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(5.2f), opacityAtOnce(255),
                                 engine::DelayTime::create(0.2f), opacityAtOnce(0))));
}

void showEarthquake(engine::Layer* level) {
    showEarthquake(level, level->getChildByTag<KXHudLayer>(KXHudLayer::kHudTag));
}

void showEarthquake(engine::Layer* level, KXHudLayer* hud) {
    if (hud) hud->dissabelHudLayer();
    const engine::Size w = win();
    // The jolts are fractions of the screen that alternate right and left and shrink; on a 1000 by
    // 2000 screen the first is 50 across and 160 up, the last 10 and 40.
    const Vec2 jolts[] = {
        {0.05f * w.width, 0.08f * w.height}, {-0.05f * w.width, 0.08f * w.height},
        {0.03f * w.width, 0.05f * w.height}, {-0.03f * w.width, 0.05f * w.height},
        {0.01f * w.width, 0.02f * w.height}, {-0.01f * w.width, 0.02f * w.height},
    };
    // The vibration starts as the calm ends, and its one second spans the 0.96 seconds of shaking.
    engine::detail::ActionList cycle{engine::DelayTime::create(5),
                                     engine::CallFunc::create(simulateEarthquake)};
    for (const Vec2& jolt : jolts) {
        auto move = engine::MoveBy::create(0.08f, jolt);
        cycle.push_back(move);
        // Each jolt is undone at once, so the level is back in place after every pair and repeated
        // cycles add no offset. Six pairs of 0.08 second moves give the 0.96 seconds.
        cycle.push_back(move->reverse());
    }
    level->runAction(engine::RepeatForever::create(engine::Sequence::create(cycle)));
}

void showSandStorm(engine::Node* backdrop) {
    backdrop->addChild(dustWind(0.625f * win().height, 0.375f * win().height, 200).get(), 9999);
    sound().playStormEffect();
}

void showDarkNight(engine::Node* backdrop) {
    const engine::Size w = win();
    auto night = engine::ColorLayer::create({0, 0, 0, 255}, w.width, w.height);
    night->setOpacity(0);
    backdrop->addChild(night.get(), 9999);
    night->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(10, 220), engine::DelayTime::create(10),
                                 engine::FadeTo::create(10, 128))));

    auto left = cloud("cloud2.png");
    const engine::Size l = left->getContentSize();
    left->setPosition(-l.width / 2, w.height - 0.25f * l.height);
    backdrop->addChild(left.get(), 9997);
    auto leftAcross = engine::MoveBy::create(30, {w.width + l.width, 0});
    left->runAction(
        engine::RepeatForever::create(engine::Sequence::create(leftAcross, leftAcross->reverse())));

    auto right = cloud("cloud3.png");
    const engine::Size r = right->getContentSize();
    right->setPosition(w.width + r.width / 2, w.height - 0.25f * r.height);
    backdrop->addChild(right.get(), 9995);
    auto rightAcross = engine::MoveBy::create(30, {-w.width - r.width, 0});
    right->runAction(engine::RepeatForever::create(
        engine::Sequence::create(rightAcross, rightAcross->reverse())));

    sound().playNightEffect();
}

void simulateEarthquake() {
    KXSocialAPIController::getSharedInstance()->vibrateForTime(1);
}

void playLightening() {
    KXSoundController::getSharedInstance()->playLightningEffect();
}

}  // namespace StageAtmosphere
