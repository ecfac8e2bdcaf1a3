/*
 * Checks the weather effects of StageAtmosphere by starting them on a small scene and reading back
 * the nodes, positions, opacities, sounds and host calls they leave. The fixture builds a level
 * with one backdrop child and registers plain frames; a test starts an effect on them, then looks
 * at the state at once or after stepping frames through the harness. Sprite frames, settings, the
 * audio record and the sound and social controllers are shared by the whole process, so the
 * fixture clears or closes them around a test. Many expected positions are worked out from the
 * screen size and the frame sizes registered in the constructor, so these have to change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/KXSoundController.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "game/KXHudLayer.h"
#include "game/LevelEffects.h"
#include "game/StageAtmosphere.h"
#include "social/KXSocialAPIController.h"

namespace {

// Expected positions and layer sizes below are fractions of this size, so it has to match the size
// the harness gives the scene.
constexpr float W = 768, H = 1024;
using engine::ColorLayer;
using engine::ParticleSystem;
using engine::Vec2;

/// A running level stand-in with its backdrop (where the weather goes, under the furniture),
/// the weather pictures as frames of known sizes, sound on, and the audio and host-call records
/// empty.
class AtmosphereTest : public ::testing::Test {
protected:
    // The shared controllers and the audio record can still hold what an earlier test in the same
    // process left, so they are reset before the scene is built.
    AtmosphereTest() {
        KXSoundController::purgeSharedInstance();
        KXSocialAPIController::purgeSharedInstance();
        engine::AudioEngine::getInstance()->clearRecord();
        engine::Image image;
        // One opaque square serves as the picture of each frame. Its side has to cover the widest
        // frame (440) and the tallest (520); the buffer takes four bytes a pixel.
        image.width = image.height = 520;
        image.rgba.assign(520 * 520 * 4, 255);
        texture_ = engine::Texture2D::create(std::move(image));
        for (const char* name :
             {"leave1.png", "leave2.png", "leave3.png", "dust particle.png", "fireParticle.png"})
            addFrame(name, 64, 64);
        // The sizes from here on feed the expected numbers: half of 440 is the 220 by which the
        // night cloud starts off screen, and half of 180 is the 90 in the first bolt's position.
        addFrame("cloud2.png", 440, 220);
        addFrame("cloud3.png", 400, 200);
        addFrame("lightening1.png", 180, 520);
        addFrame("lightening2.png", 140, 380);
        auto scene = engine::Scene::create();
        level_ = engine::Layer::create();
        scene->addChild(level_.get());
        // Leaves the level with exactly one child, the count the no-weather test relies on.
        addBackdrop();
        harness_.runScene(scene);
    }
    // The body runs before the members are destroyed, so the harness and the nodes still exist
    // while the shared state is dropped.
    ~AtmosphereTest() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        KXSoundController::purgeSharedInstance();
        KXSocialAPIController::purgeSharedInstance();
        engine::SettingsStore::getInstance()->close();
    }

    /// The level as it is built, before any weather: a backdrop and nothing else.
    void addBackdrop() {
        // Replaces the pointer that emitters() and veils() read, so after a second call they see
        // the new, empty backdrop and no longer the old one.
        backdrop_ = engine::Node::create();
        level_->addChild(backdrop_.get());
    }

    // The frames all start at the same corner of the one texture and overlap there; they differ in
    // name and size alone.
    void addFrame(const std::string& name, float w, float h) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(name, texture_, {0, 0, w, h}, false, {}, {w, h}), name);
    }

    template <typename T>
    std::vector<T*> children(engine::Node* parent) const {
        // Looks at direct children and does not descend, so a layer inside another layer is not
        // found from the backdrop. The order is that of getChildren(), and the pointers own
        // nothing: they are good only while the parent keeps its children.
        std::vector<T*> out;
        for (const auto& child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) out.push_back(t);
        return out;
    }
    std::vector<ParticleSystem*> emitters() const {
        return children<ParticleSystem>(backdrop_.get());
    }
    std::vector<ColorLayer*> veils() const { return children<ColorLayer>(backdrop_.get()); }
    engine::Node* sprite(const std::string& frame) const { return harness_.findByFrameName(frame); }

    /// Runs frames until `seconds` have passed since the fixture was built.
    void stepTo(double seconds) {
        // The target is rounded from the total time, not from the last step, so rounding errors do
        // not add up: 5.02 s is frame 301 and 5.07 s is frame 304. Frames run directly through
        // harness_ are not counted in frames_, so a test should use one way or the other, and
        // times must not go backwards.
        const int target = static_cast<int>(std::lround(seconds * 60));
        harness_.step(target - frames_);
        frames_ = target;
    }

    static std::vector<std::string> sounds() {
        return engine::AudioEngine::getInstance()->getRecord();
    }
    // Compares whole lines, so the same effect recorded with " loop" at its end would not be
    // counted.
    static int count(const std::string& line) {
        const auto& r = engine::AudioEngine::getInstance()->getRecord();
        return static_cast<int>(std::count(r.begin(), r.end(), line));
    }
    static const std::vector<std::string>& hostCalls() {
        return KXSocialAPIController::getSharedInstance()->getHostCalls();
    }

    // Declared first, so it is built before the node pointers and destroyed after they have let
    // go.
    engine::testing::Harness harness_;
    engine::RefPtr<engine::Texture2D> texture_;
    engine::RefPtr<engine::Layer> level_;
    engine::RefPtr<engine::Node> backdrop_;
    // Frames run through stepTo() so far.
    int frames_ = 0;
};

TEST_F(AtmosphereTest, LevelsZeroToNineOfEveryStageHaveNoWeather) {
    // The 70 calls share one level and backdrop with no cleanup between them, so anything a single
    // call adds is still there for the checks after the loops.
    for (int stage = 0; stage <= 6; ++stage)
        for (int level = 0; level <= 9; ++level)
            StageAtmosphere::showParticle(level_.get(), backdrop_.get(), stage, level);
    // The one child is the backdrop.
    EXPECT_EQ(level_->getChildrenCount(), 1u);
    EXPECT_EQ(backdrop_->getChildrenCount(), 0u);
    EXPECT_EQ(level_->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(AtmosphereTest, TheLastTwoLevelsOfEachStageStartItsEffectAndSound) {
    struct Case {
        int stage;
        std::size_t emitters, veils;
        const char* sound;  // "" for none at the start
    };
    // The veil count takes in direct children of the backdrop only, so a layer nested in a veil
    // does not raise it. The row with two zeros and no sound pins that its stage adds neither
    // emitters nor veils there and starts silently.
    const Case cases[] = {
        {0, 4, 0, "effect play storm effect.mp3 loop"},
        {1, 1, 1, ""},
        {2, 2, 0, "effect play fire effect.mp3 loop"},
        {3, 0, 1, ""},
        {4, 0, 0, ""},
        {5, 1, 0, "effect play storm effect.mp3 loop"},
        {6, 0, 1, "effect play night effect.mp3 loop"},
    };
    for (int levelIndex : {10, 11}) {
        for (const auto& c : cases) {
            // Removing the children takes the old backdrop with it, but actions run on the level
            // itself would outlast that, so they are stopped separately. The record is cleared
            // last, so that nothing noted during the reset counts for the next case.
            level_->removeAllChildren();
            level_->stopAllActions();
            addBackdrop();
            engine::AudioEngine::getInstance()->clearRecord();
            StageAtmosphere::showParticle(level_.get(), backdrop_.get(), c.stage, levelIndex);
            const std::string where =
                "stage " + std::to_string(c.stage) + " level " + std::to_string(levelIndex);
            EXPECT_EQ(emitters().size(), c.emitters) << where;
            EXPECT_EQ(veils().size(), c.veils) << where;
            // The first character decides: an empty name means an empty list, not a list with one
            // empty line. Comparing whole lists also rejects a second, unexpected sound.
            const std::vector<std::string> expected =
                *c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{};
            EXPECT_EQ(sounds(), expected) << where;
        }
    }
}

TEST_F(AtmosphereTest, StormBlowsLeavesAndDustInFromTheLeft) {
    StageAtmosphere::showStorm(level_.get(), backdrop_.get());
    const auto e = emitters();
    ASSERT_EQ(e.size(), 4u);
    struct Leaf {
        const char* texture;
        int z;
    };
    const Leaf leaves[] = {{"leave1.png", 9995}, {"leave2.png", 9995}, {"leave3.png", 9993}};
    for (const auto& leaf : leaves) {
        // Leaves are found by picture, so their order among the emitters does not matter here. The
        // dust is taken with back() further down and does have to come last.
        auto it = std::find_if(e.begin(), e.end(), [&](ParticleSystem* p) {
            return p->getDisplayName() == leaf.texture;
        });
        // Stops the test before the end iterator is dereferenced.
        ASSERT_NE(it, e.end()) << leaf.texture;
        const ParticleSystem& p = **it;
        EXPECT_EQ(p.getLocalZOrder(), leaf.z) << leaf.texture;
        // The centre 0.75 * 1024 = 768 with a spread of 256 covers heights 512 to 1024, the upper
        // half of the screen; x = -70 lies beyond the left edge.
        EXPECT_EQ(p.getPosition(), (Vec2{-70, 0.75f * H}));
        EXPECT_EQ(p.getPosVar(), (Vec2{0, 0.25f * H}));
        EXPECT_EQ(p.getGravity(), (Vec2{300, 0}));
        EXPECT_FLOAT_EQ(p.getSpeed(), 60);
        EXPECT_FLOAT_EQ(p.getSpeedVar(), 40);
        EXPECT_FLOAT_EQ(p.getStartSize(), 90);
        EXPECT_FLOAT_EQ(p.getStartSizeVar(), 30);
        EXPECT_FLOAT_EQ(p.getEndSize(), 5);
        EXPECT_EQ(p.getColor(), (engine::Color3B{128, 128, 128}));
        EXPECT_FLOAT_EQ(p.getStartSpin(), 400);
        EXPECT_FLOAT_EQ(p.getStartSpinVar(), 50);
        EXPECT_FLOAT_EQ(p.getEndSpin(), 900);
        EXPECT_FLOAT_EQ(p.getEndSpinVar(), 100);
        EXPECT_FLOAT_EQ(p.getEmissionRate(), 2);
        EXPECT_FLOAT_EQ(p.getLifeVar(), 4);
    }
    const ParticleSystem* dust = e.back();
    EXPECT_EQ(dust->getDisplayName(), "dust particle.png");
    EXPECT_EQ(dust->getLocalZOrder(), 9999);
    EXPECT_EQ(dust->getPosition(), (Vec2{-100, 0.75f * H}));
    EXPECT_EQ(dust->getPosVar(), (Vec2{0, 0.25f * H}));
    EXPECT_EQ(dust->getGravity(), (Vec2{500, 0}));
    EXPECT_FLOAT_EQ(dust->getEmissionRate(), 150);

    // Once blowing, the wind carries leaves to the right of where they set off.
    harness_.stepSeconds(4);
    // Starts well to the left of both starting points (-70 and -100), so the check fails if no
    // particle was made at all.
    float furthest = -1000;
    for (const ParticleSystem* p : e)
        for (const Vec2& at : p->getParticlePositions()) furthest = std::max(furthest, at.x);
    EXPECT_GT(furthest, 0);
}

TEST_F(AtmosphereTest, StormLeavesBlowPastInFrontSeeThroughOverTheirSolidTwins) {
    StageAtmosphere::showStorm(level_.get(), backdrop_.get());
    const auto solid = emitters();
    // The see-through copies hang on the level itself, while the solid ones are a step deeper,
    // under the backdrop, and so are not picked up here.
    const auto faded = children<ParticleSystem>(level_.get());
    ASSERT_EQ(solid.size(), 4u);
    ASSERT_EQ(faded.size(), 3u) << "the leaves, not the dust";
    harness_.stepSeconds(6);
    // Pairs the two lists by index, which needs the leaves in the same order in both and the dust
    // as the fourth solid emitter.
    for (std::size_t i = 0; i < faded.size(); ++i) {
        EXPECT_EQ(faded[i]->getDisplayName(), solid[i]->getDisplayName());
        EXPECT_EQ(faded[i]->getLocalZOrder(), solid[i]->getLocalZOrder());
        EXPECT_EQ(faded[i]->getDisplayedOpacity(), level_effects::kSeeThroughOpacity);
        EXPECT_EQ(solid[i]->getDisplayedOpacity(), 255);
        // Without this, two empty position lists would compare equal and prove nothing.
        ASSERT_GT(solid[i]->getParticleCount(), 0);
        EXPECT_EQ(faded[i]->getParticlePositions(), solid[i]->getParticlePositions())
            << "the same leaves, in step";
    }
}

TEST_F(AtmosphereTest, SandstormIsOneThickerDustWindOverMostOfTheScreen) {
    StageAtmosphere::showSandStorm(backdrop_.get());
    ASSERT_EQ(emitters().size(), 1u);
    const ParticleSystem& dust = *emitters().front();
    EXPECT_EQ(dust.getDisplayName(), "dust particle.png");
    EXPECT_EQ(dust.getLocalZOrder(), 9999);
    // The centre 640 with a spread of 384 covers heights 256 to 1024, the upper three quarters of
    // the screen, against the upper half in the storm.
    EXPECT_EQ(dust.getPosition(), (Vec2{-100, 0.625f * H}));
    EXPECT_EQ(dust.getPosVar(), (Vec2{0, 0.375f * H}));
    EXPECT_EQ(dust.getGravity(), (Vec2{500, 0}));
    EXPECT_FLOAT_EQ(dust.getStartSize(), 300);
    EXPECT_FLOAT_EQ(dust.getStartSizeVar(), 100);
    EXPECT_FLOAT_EQ(dust.getEndSize(), 500);
    EXPECT_FLOAT_EQ(dust.getEndSizeVar(), 100);
    EXPECT_FLOAT_EQ(dust.getStartColor().r, 0.8f);
    EXPECT_FLOAT_EQ(dust.getLife(), 5);
    EXPECT_FLOAT_EQ(dust.getLifeVar(), 1);
    EXPECT_FLOAT_EQ(dust.getSpeed(), 40);
    EXPECT_FLOAT_EQ(dust.getSpeedVar(), 30);
    EXPECT_FLOAT_EQ(dust.getEmissionRate(), 200);
    EXPECT_EQ(dust.getColor(), engine::Color3B::WHITE);
}

TEST_F(AtmosphereTest, SnowFallsFromTheTopBehindAGreyVeil) {
    StageAtmosphere::showSnow(backdrop_.get());
    ASSERT_EQ(veils().size(), 1u);
    const ColorLayer& veil = *veils().front();
    EXPECT_EQ(veil.getLocalZOrder(), 9998);
    EXPECT_EQ(veil.getColor(), (engine::Color3B{128, 128, 128}));
    EXPECT_EQ(veil.getOpacity(), 128);
    EXPECT_EQ(veil.getContentSize(), (engine::Size{W, H}));
    ASSERT_EQ(emitters().size(), 1u);
    const ParticleSystem& snow = *emitters().front();
    // The same z as the veil, so z alone does not settle which of the two is drawn first.
    EXPECT_EQ(snow.getLocalZOrder(), 9998);
    // The centre 384 with a spread of 384 covers the whole top edge, 0 to 768.
    EXPECT_EQ(snow.getPosition(), (Vec2{W / 2, H}));
    EXPECT_EQ(snow.getPosVar(), (Vec2{W / 2, 0}));
    EXPECT_FLOAT_EQ(snow.getSpeed(), 200);
    EXPECT_FLOAT_EQ(snow.getSpeedVar(), 40);
    EXPECT_FLOAT_EQ(snow.getStartSize(), 150);
    EXPECT_FLOAT_EQ(snow.getStartSizeVar(), 50);
    EXPECT_FLOAT_EQ(snow.getEndSize(), 5);
    EXPECT_EQ(snow.getColor(), (engine::Color3B{128, 128, 128}));
    EXPECT_FLOAT_EQ(snow.getEmissionRate(), 15);
    EXPECT_FLOAT_EQ(snow.getLifeVar(), 3);
}

TEST_F(AtmosphereTest, FireRisesFromBelowWithSmokeBehindIt) {
    StageAtmosphere::showFire(backdrop_.get());
    const auto e = emitters();
    ASSERT_EQ(e.size(), 2u);
    // Tells the two apart by z, not by child order. If neither had 9999, e[1] would be taken as
    // the fire and the next z check would fail.
    const ParticleSystem* fire = e[0]->getLocalZOrder() == 9999 ? e[0] : e[1];
    const ParticleSystem* smoke = fire == e[0] ? e[1] : e[0];
    EXPECT_EQ(fire->getLocalZOrder(), 9999);
    EXPECT_EQ(fire->getDisplayName(), "fireParticle.png");
    EXPECT_EQ(fire->getTotalParticles(), 500);
    // Starts 50 below the bottom edge across the full width, while the smoke starts on the edge
    // itself.
    EXPECT_EQ(fire->getPosition(), (Vec2{W / 2, -50}));
    EXPECT_EQ(fire->getPosVar(), (Vec2{W / 2, 0}));
    EXPECT_FLOAT_EQ(fire->getAngleVar(), 15);
    EXPECT_FLOAT_EQ(fire->getSpeed(), 300);
    EXPECT_FLOAT_EQ(fire->getLife(), 1.5f);
    EXPECT_FLOAT_EQ(fire->getStartSize(), 250);
    EXPECT_FLOAT_EQ(fire->getStartSizeVar(), 50);
    EXPECT_FLOAT_EQ(fire->getEndSize(), 50);
    EXPECT_FLOAT_EQ(fire->getEndSizeVar(), 0);
    EXPECT_FLOAT_EQ(fire->getStartSpin(), 300);
    EXPECT_FLOAT_EQ(fire->getStartSpinVar(), 50);
    EXPECT_FLOAT_EQ(fire->getEndSpin(), 500);
    EXPECT_FLOAT_EQ(fire->getEndSpinVar(), 100);
    EXPECT_FLOAT_EQ(fire->getRadialAccel(), 90);
    EXPECT_FLOAT_EQ(fire->getRadialAccelVar(), 180);
    EXPECT_EQ(fire->getGravity(), (Vec2{0, 100}));

    EXPECT_EQ(smoke->getLocalZOrder(), 9998);
    EXPECT_EQ(smoke->getDisplayName(), "dust particle.png");
    EXPECT_EQ(smoke->getTotalParticles(), 500);
    EXPECT_EQ(smoke->getPosition(), (Vec2{W / 2, 0}));
    EXPECT_EQ(smoke->getPosVar(), (Vec2{W / 2, 0}));
    EXPECT_EQ(smoke->getGravity(), (Vec2{0, 400}));
    EXPECT_FLOAT_EQ(smoke->getAngle(), 90);
    EXPECT_FLOAT_EQ(smoke->getAngleVar(), 90);
    EXPECT_FLOAT_EQ(smoke->getStartSize(), 150);
    EXPECT_FLOAT_EQ(smoke->getStartSizeVar(), 40);
    EXPECT_FLOAT_EQ(smoke->getEndSize(), 300);
    EXPECT_FLOAT_EQ(smoke->getEndSizeVar(), 50);
    EXPECT_FLOAT_EQ(smoke->getStartColor().r, 0.1f);
    EXPECT_FLOAT_EQ(smoke->getStartSpin(), 30);
    EXPECT_FLOAT_EQ(smoke->getStartSpinVar(), 2);
    EXPECT_FLOAT_EQ(smoke->getLife(), 5);
    EXPECT_FLOAT_EQ(smoke->getSpeed(), 2);
    EXPECT_FLOAT_EQ(smoke->getSpeedVar(), 1);
    EXPECT_FLOAT_EQ(smoke->getEmissionRate(), 300);

    // A few seconds in, both pools are busy over the paragraph.
    harness_.stepSeconds(3);
    EXPECT_GT(fire->getParticleCount(), 100);
    EXPECT_GT(smoke->getParticleCount(), 100);
}

TEST_F(AtmosphereTest, ThunderstormFlashesAndStrikesEveryCycleUnderADimSky) {
    StageAtmosphere::showLightening(backdrop_.get());
    ASSERT_EQ(veils().size(), 1u);
    ColorLayer* dim = veils().front();
    EXPECT_EQ(dim->getLocalZOrder(), 9999);
    EXPECT_EQ(dim->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(dim->getOpacity(), 120);
    // The flash is a child of the dim layer, which is why the backdrop shows one veil and not two.
    const auto flashes = children<ColorLayer>(dim);
    ASSERT_EQ(flashes.size(), 1u);
    ColorLayer* flash = flashes.front();
    EXPECT_EQ(flash->getLocalZOrder(), 8);
    EXPECT_EQ(flash->getColor(), (engine::Color3B{146, 206, 237}));

    auto* bolt1 = sprite("lightening1.png");
    auto* bolt2 = sprite("lightening2.png");
    ASSERT_NE(bolt1, nullptr);
    ASSERT_NE(bolt2, nullptr);
    EXPECT_EQ(bolt1->getParent(), dim);
    EXPECT_EQ(bolt1->getLocalZOrder(), 9);
    EXPECT_EQ(bolt2->getParent(), dim);
    EXPECT_EQ(bolt2->getLocalZOrder(), 9);
    // Half the frame size is built in: 768 - 90 - 100 = 578 and 1024 - 260 = 764. With the
    // position as its centre, the bolt ends 100 short of the right edge and its top touches the
    // top of the screen.
    EXPECT_EQ(bolt1->getPosition(), (Vec2{W - 90 - 100, H - 260}));
    // Here 70 is half of the frame's width of 140, so the bolt touches the left edge, and 190 is
    // half of its height of 380, which puts its top 300 below the top of the screen.
    EXPECT_EQ(bolt2->getPosition(), (Vec2{70, H - 190 - 300}));

    const std::string thunder = "effect play lightning effect.mp3";
    // The rows trace one cycle: quiet until 5 s, then flash, first bolt and thunder together, a
    // short gap in the flash, a second flash, the second bolt alone, and dark again by 5.45 s. The
    // later rows sit 5.4 s apart, at 10.42 and 15.82 s, to show the cycle repeating.
    struct Moment {
        double at;  // seconds since the effect started
        // The first three are opacities; thunders is the running total since the start, not the
        // number in this cycle.
        int flash, bolt1, bolt2, thunders;
    };
    // Opacities only change at cycle steps, so sample a frame or two after each.
    const Moment moments[] = {
        {0.1, 0, 0, 0, 0},       {4.9, 0, 0, 0, 0},       {5.02, 128, 255, 0, 1},
        {5.07, 0, 255, 0, 1},    {5.12, 128, 255, 0, 1},  {5.25, 0, 0, 255, 1},
        {5.38, 0, 0, 255, 1},    {5.45, 0, 0, 0, 1},      {10.0, 0, 0, 0, 1},
        {10.42, 128, 255, 0, 2}, {15.82, 128, 255, 0, 3},
    };
    // The rows have to stay in rising order of time, because stepTo() can only run forward.
    for (const auto& m : moments) {
        stepTo(m.at);
        EXPECT_EQ(flash->getOpacity(), m.flash) << "at " << m.at;
        EXPECT_EQ(bolt1->getOpacity(), m.bolt1) << "at " << m.at;
        EXPECT_EQ(bolt2->getOpacity(), m.bolt2) << "at " << m.at;
        EXPECT_EQ(count(thunder), m.thunders) << "at " << m.at;
    }
}

TEST_F(AtmosphereTest, ThunderCloudsDriftOnceAndStop) {
    StageAtmosphere::showLightening(backdrop_.get());
    auto* left = sprite("cloud2.png");
    auto* right = sprite("cloud3.png");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getLocalZOrder(), 21);
    EXPECT_EQ(right->getLocalZOrder(), 21);
    EXPECT_EQ(left->getPosition(), (Vec2{0.25f * W, H - 55}));
    EXPECT_EQ(right->getPosition(), (Vec2{0.75f * W, H - 50}));
    harness_.stepSeconds(20);
    // 192 - 330 = -138: the cloud moves left by three quarters of its own width. The right one
    // moves the other way, to 576 + 300 = 876.
    EXPECT_NEAR(left->getPositionX(), 0.25f * W - 0.75f * 440, 0.5);
    EXPECT_NEAR(right->getPositionX(), 0.75f * W + 0.75f * 400, 0.5);
    harness_.stepSeconds(40);  // right cloud has crossed the screen
    EXPECT_NEAR(right->getPositionX(), 0.75f * W + 0.75f * 400 - W - 400, 0.5);
    harness_.stepSeconds(60);  // both have come back and stopped
    EXPECT_NEAR(left->getPositionX(), 0.25f * W - 0.75f * 440, 0.5);
    EXPECT_NEAR(right->getPositionX(), 0.75f * W + 0.75f * 400, 0.5);
    // Another half minute changes nothing, and with no action left running the cloud has finished,
    // not merely paused.
    harness_.stepSeconds(30);
    EXPECT_NEAR(left->getPositionX(), 0.25f * W - 0.75f * 440, 0.5);
    EXPECT_EQ(left->getNumberOfRunningActions(), 0u);
}

TEST_F(AtmosphereTest, EarthquakeShakesTheLevelAndVibratesEveryCycle) {
    // Stands in for the panel the HUD is laid out against; it gets a size and a place before the
    // HUD is given it and enabled.
    auto panel = engine::Sprite::create();
    panel->setContentSize({700, 440});
    panel->setPosition(W / 2, 0.6f * H);
    level_->addChild(panel.get());
    auto hud = KXHudLayer::create();
    level_->addChild(hud.get(), 5, KXHudLayer::kHudTag);
    hud->setPBGRef(panel.get());
    hud->enableHudLayer();
    ASSERT_NE(hud->getPauseMenu(), nullptr);
    // Only the level is passed, yet the pause menu has to come out disabled, so the HUD must
    // already be on the level, under its tag, when the effect starts.
    StageAtmosphere::showEarthquake(level_.get());
    EXPECT_FALSE(hud->getPauseMenu()->isEnabled()) << "the HUD waits for the level to start";

    // 5 s of quiet plus six jolts of 0.16 s. The times stepped to below are worked out from this
    // value, so a change to it has to be carried through them.
    EXPECT_FLOAT_EQ(StageAtmosphere::kEarthquakeCycle, 5.96f);
    // Taken after the effect has started, since the checks are about movement away from this
    // point.
    const Vec2 rest = level_->getPosition();
    harness_.stepSeconds(4.9);
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_EQ(level_->getPosition(), rest);

    harness_.stepSeconds(0.2);  // 5.1 s: the first jolt is under way
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"vibrateForTime 1"});
    EXPECT_GT(level_->getPositionY(), rest.y + 1);

    harness_.stepSeconds(0.9);  // 6.0 s: the shaking is over and the level is back in place
    EXPECT_NEAR(level_->getPositionX(), rest.x, 0.01);
    EXPECT_NEAR(level_->getPositionY(), rest.y, 0.01);
    // Still one call after all six jolts: the phone vibrates once a cycle, not once a jolt.
    EXPECT_EQ(hostCalls().size(), 1u);

    // Cycles of 5.96 s: jolts at 5, 10.96, 16.92 and 22.88 s.
    harness_.stepSeconds(4.9);  // 10.9 s
    EXPECT_EQ(hostCalls().size(), 1u);
    harness_.stepSeconds(0.1);  // 11.0 s
    EXPECT_EQ(hostCalls().size(), 2u);
    // Passes the jolt at 16.92 s but stops just short of the one at 22.88 s, so exactly one more
    // call is due.
    harness_.stepSeconds(11.85);  // 22.85 s
    EXPECT_EQ(hostCalls().size(), 3u);
    harness_.stepSeconds(0.1);  // 22.95 s
    EXPECT_EQ(hostCalls().size(), 4u);
}

TEST_F(AtmosphereTest, EarthquakeJoltsSwingUpRightThenUpLeftAndDieDown) {
    StageAtmosphere::showEarthquake(level_.get(), nullptr);
    const Vec2 rest = level_->getPosition();
    // Each jolt is 0.08 s out and 0.08 s back; the frame furthest from rest in each 0.16 s
    // slot is within half a frame of the jolt's peak.
    const Vec2 peaks[] = {{0.05f * W, 0.08f * H}, {-0.05f * W, 0.08f * H},
                          {0.03f * W, 0.05f * H}, {-0.03f * W, 0.05f * H},
                          {0.01f * W, 0.02f * H}, {-0.01f * W, 0.02f * H}};
    // Ends on frame 300, the moment the quiet part is over, so that the first slot begins with the
    // first jolt.
    stepTo(5);
    for (int slot = 0; slot < 6; ++slot) {
        Vec2 furthest = rest;
        // Slot ends are rounded from the start of the shaking, so slots take 9 or 10 frames
        // without drifting: the first ends on frame 310 (309.6), the second on 319 (319.2) and the
        // last on 358 (357.6).
        while (frames_ < std::lround((5 + 0.16 * (slot + 1)) * 60)) {
            // Multiplying by 60 inside stepTo() gives the frame number back, so this runs exactly
            // one frame.
            stepTo((frames_ + 1) / 60.0);
            const Vec2 at = level_->getPosition();
            if ((at - rest).length() > (furthest - rest).length()) furthest = at;
        }
        const Vec2 offset = furthest - rest;
        const Vec2& peak = peaks[slot];
        // Half a frame is about a tenth of the 0.08 s way out, so the frame nearest the peak can
        // fall short by about that share; 15 percent leaves room. The extra 0.5 matters for small
        // jolts: the first allows 6.26 on 38.4, the last 1.65 on 7.68.
        EXPECT_NEAR(offset.x, peak.x, 0.15f * std::abs(peak.x) + 0.5f) << "jolt " << slot + 1;
        EXPECT_NEAR(offset.y, peak.y, 0.15f * std::abs(peak.y) + 0.5f) << "jolt " << slot + 1;
    }
}

TEST_F(AtmosphereTest, DarkNightFallsAndLiftsHalfway) {
    StageAtmosphere::showDarkNight(backdrop_.get());
    ASSERT_EQ(veils().size(), 1u);
    ColorLayer* night = veils().front();
    EXPECT_EQ(night->getLocalZOrder(), 9999);
    EXPECT_EQ(night->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(night->getContentSize(), (engine::Size{W, H}));
    EXPECT_EQ(night->getOpacity(), 0);

    struct Moment {
        double at;
        int opacity;
    };
    // The night deepens to 220 in 10 s, holds for 10 s, lifts to 128 by 30 s and is back at 220 by
    // 40 s. The values at 5, 25 and 35 s are halfway points, such as (220 + 128) / 2 = 174. The
    // rows at 50 and 60 s show the hold and the lift coming round again 30 s later.
    const Moment moments[] = {{5, 110},  {10, 220}, {20, 220}, {25, 174}, {30, 128},
                              {35, 174}, {40, 220}, {50, 220}, {60, 128}};
    for (const auto& m : moments) {
        stepTo(m.at);
        // The tolerance takes up whole-number opacities and frames that do not land exactly on the
        // moment.
        EXPECT_NEAR(night->getOpacity(), m.opacity, 2) << "at " << m.at;
    }
}

TEST_F(AtmosphereTest, NightCloudsCrossTheSkyAndBackForever) {
    StageAtmosphere::showDarkNight(backdrop_.get());
    auto* left = sprite("cloud2.png");
    auto* right = sprite("cloud3.png");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getLocalZOrder(), 9997);
    EXPECT_EQ(right->getLocalZOrder(), 9995);
    // Each cloud starts half its width beyond its edge, so it is just out of sight, and after 30 s
    // it is just out of sight on the other side.
    EXPECT_EQ(left->getPosition(), (Vec2{-220, H - 55}));
    EXPECT_EQ(right->getPosition(), (Vec2{W + 200, H - 50}));
    harness_.stepSeconds(30);
    EXPECT_NEAR(left->getPositionX(), W + 220, 0.5);
    EXPECT_NEAR(right->getPositionX(), -200, 0.5);
    harness_.stepSeconds(30);
    EXPECT_NEAR(left->getPositionX(), -220, 0.5);
    // 15 s into the next crossing the cloud is midway between -220 and 988, which is 384. A cloud
    // that had stopped after one round trip would still be at -220.
    harness_.stepSeconds(15);
    EXPECT_NEAR(left->getPositionX(), W / 2, 0.5);
}

TEST_F(AtmosphereTest, NoWeatherSoundWithSoundSwitchedOff) {
    // The setting is written before the controller is purged, so that the instance made next
    // starts with sound already off and none from earlier lives on with the old value.
    engine::SettingsStore::getInstance()->setIntegerForKey("music", 0);
    KXSoundController::purgeSharedInstance();
    // The seven effects pile up on one level and backdrop; that does no harm here, as the test
    // looks at sounds alone.
    for (int stage = 0; stage <= 6; ++stage)
        StageAtmosphere::showParticle(level_.get(), backdrop_.get(), stage, 10);
    // Runs past 5 s, when the first thunder would be heard, so sounds that come later in an effect
    // are covered as well as those at its start.
    harness_.stepSeconds(6);
    EXPECT_TRUE(sounds().empty());
}

}  // namespace
