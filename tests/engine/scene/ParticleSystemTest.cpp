/*
 * Checks particle emitters by stepping the engine for a fixed time and reading back positions,
 * counts, covers and the draw list. Most tests start from plainEmitter(), whose particles do not
 * move, and change just the settings under test before the scene runs. Expected values are worked
 * out from rate, life and speed, with margins for time moving in whole frames. The seed tests
 * compare positions exactly, since equal seeds must give equal particles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/ParticleFire.h"
#include "engine/scene/ParticleSmoke.h"
#include "engine/scene/ParticleSnow.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// The scene handle ends with this function, so the harness has to keep the running scene alive.
// The emitter is handed back for callers that passed in a temporary.
RefPtr<ParticleSystem> runEmitter(Harness& h, RefPtr<ParticleSystem> emitter) {
    auto scene = Scene::create();
    scene->addChild(emitter.get());
    h.runScene(scene);
    return emitter;
}

// An emitter with nothing random about it unless a test adds variance.
RefPtr<ParticleSystem> plainEmitter(int total) {
    auto e = ParticleSystem::createWithTotalParticles(total);
    e->setPosition(100, 100);
    // Ten seconds outlast the steps of the tests that keep this life, so no particle dies in them
    // and counts only grow. With speed 0 a particle stays where it was born unless a test adds
    // speed or gravity.
    e->setLife(10);
    e->setEmissionRate(60);
    e->setSpeed(0);
    return e;
}

TEST(ParticleSystem, SameSeedSameParticlesAndEmittersDoNotDisturbEachOther) {
    auto positionsAfterOneSecond = [](bool withNeighbour) {
        // A new harness with the same seed for every run, so nothing carries over from one run to
        // the next.
        Harness h(42);
        auto snow = ParticleSnow::create();
        auto scene = Scene::create();
        scene->addChild(snow.get());
        if (withNeighbour) {
            // Made after the snow, so the snow's own generator is the same either way.
            auto fire = ParticleFire::create();
            scene->addChild(fire.get());
        }
        h.runScene(scene);
        h.stepSeconds(1);
        return snow->getParticlePositions();
    };
    const auto alone = positionsAfterOneSecond(false);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(alone, positionsAfterOneSecond(false));
    EXPECT_EQ(alone, positionsAfterOneSecond(true));
}

TEST(ParticleSystem, EmittersGivenOneSeedEmitTheSameParticlesWhereverTheyAre) {
    Harness h;
    auto first = ParticleSnow::create();
    auto other = ParticleSnow::create();  // forked later, so its own draws differ
    auto twin = ParticleSnow::create();
    // Seeded before the scene runs, so no particle has yet been drawn from the generator each
    // emitter was created with. `other` keeps its own and serves as the contrast.
    first->setSeed(7);
    twin->setSeed(7);
    auto scene = Scene::create();
    auto elsewhere = Node::create();
    scene->addChild(first.get());
    scene->addChild(other.get());
    // The twin hangs under another parent at another z-order. That must not change what it emits.
    scene->addChild(elsewhere.get(), 5);
    elsewhere->addChild(twin.get());
    h.runScene(scene);
    h.stepSeconds(2);
    ASSERT_GT(first->getParticleCount(), 0);
    EXPECT_EQ(twin->getParticlePositions(), first->getParticlePositions());
    EXPECT_NE(other->getParticlePositions(), first->getParticlePositions());
}

TEST(ParticleSystem, EmitsAtItsRateUpToTheTotalAndForeverWithDurationMinusOne) {
    Harness h;
    auto e = runEmitter(h, plainEmitter(100));
    h.stepSeconds(0.5);
    // 60 a second for 0.5 s gives 30, with one to spare for where the frame boundaries fall.
    EXPECT_NEAR(e->getParticleCount(), 30, 1);
    // By now 5.5 s at 60 a second would have made 330 particles, and none has died, so only the
    // total of 100 can hold the count. A full pool must not end the emitter.
    h.stepSeconds(5);
    EXPECT_EQ(e->getParticleCount(), 100);  // the pool caps the count
    EXPECT_TRUE(e->isActive());
}

TEST(ParticleSystem, AFiniteDurationStopsEmissionAndLetsParticlesDie) {
    Harness h;
    auto e = plainEmitter(100);
    // Emission ends at 0.25 s and the last particle dies about 0.5 s later, near 0.75 s. The check
    // at 0.4 s falls after emission but before the first death, and the one at 0.9 s after the
    // last.
    e->setDuration(0.25f);
    e->setLife(0.5f);
    e->setAutoRemoveOnFinish(true);
    auto scene = Scene::create();
    scene->addChild(e.get());
    h.runScene(scene);
    h.stepSeconds(0.4);
    EXPECT_FALSE(e->isActive());
    EXPECT_GT(e->getParticleCount(), 0);
    h.stepSeconds(0.5);
    EXPECT_EQ(e->getParticleCount(), 0);
    // The test's own handle keeps the emitter alive once it has left the tree, so it can still be
    // asked for its parent.
    EXPECT_EQ(e->getParent(), nullptr);  // removed itself once empty
}

TEST(ParticleSystem, PositionVarianceSpreadsParticlesAroundTheSource) {
    Harness h;
    auto e = plainEmitter(500);
    e->setPosVar({300, 0});
    // 500 a second for 0.5 s makes about 250 particles, enough for some to land in the outer 50
    // units on both sides. The total of 500 is not reached.
    e->setEmissionRate(500);
    runEmitter(h, e);
    h.stepSeconds(0.5);
    float minX = 1e9f, maxX = -1e9f;
    for (Vec2 p : e->getParticlePositions()) {
        // A vertical variance of 0 must leave y exactly at the source.
        EXPECT_FLOAT_EQ(p.y, 100);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_GE(minX, 100 - 300);
    EXPECT_LE(maxX, 100 + 300);
    EXPECT_LT(minX, 100 - 250);  // the spread really reaches out
    EXPECT_GT(maxX, 100 + 250);
}

TEST(ParticleSystem, GravitySpeedAndAngleMoveParticles) {
    struct Case {
        float angle, speed;
        Vec2 gravity;
        Vec2 expectedAfterOneSecond;  // from the source, for the first particle
    };
    // Angles are in degrees from the positive x axis, turning towards positive y: 0 moves right
    // and 90 moves up.
    const Case cases[] = {
        {0, 100, {0, 0}, {100, 0}},
        {90, 50, {0, 0}, {0, 50}},
        {0, 0, {0, -200}, {0, -100}},  // from rest: half g t squared
        {0, 0, {300, 0}, {150, 0}},
    };
    for (const Case& c : cases) {
        Harness h;
        auto e = plainEmitter(1);
        e->setAngle(c.angle);
        e->setSpeed(c.speed);
        e->setGravity(c.gravity);
        e->setEmissionRate(1000);  // the one particle comes out in the first frame
        runEmitter(h, e);
        h.step(1);  // the first frame emits
        ASSERT_EQ(e->getParticleCount(), 1);
        // Taken after the emitting frame, so the difference below covers just the second that
        // follows.
        const Vec2 born = e->getParticlePositions()[0];
        h.stepSeconds(1);
        const Vec2 moved = e->getParticlePositions()[0] - born;
        // Stepping in frames of 1/60 s overshoots a constant pull by about one frame's worth.
        EXPECT_NEAR(moved.x, c.expectedAfterOneSecond.x, 10) << c.angle << " " << c.speed;
        // The margin of 10 covers that: a pull of 300 adds 300 / 60 = 5 units a second per frame,
        // so one frame's gain makes at most about 5 units over the second.
        EXPECT_NEAR(moved.y, c.expectedAfterOneSecond.y, 10) << c.angle << " " << c.speed;
    }
}

TEST(ParticleSystem, SizeSpinAndColourGoFromStartToEndOverTheLife) {
    Harness h;
    auto e = plainEmitter(1);
    e->setLife(1);
    e->setStartSize(100);
    e->setEndSize(20);
    e->setStartSpin(0);
    e->setEndSpin(90);
    e->setStartColor({1, 0, 0, 1});
    e->setEndColor({0, 0, 1, 0});
    runEmitter(h, e);
    // At 60 a second, one frame of 1/60 s emits the single particle. The half second after it then
    // brings a life of 1 s to its middle.
    h.step(1);
    h.stepSeconds(0.5);
    const DrawList& list = h.lastDrawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    const DrawVertex& a = list.vertices[0];
    const DrawVertex& b = list.vertices[1];
    // Half way: size 60, turned 45 degrees, half red half blue, half transparent.
    EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 60, 2);
    // Unspun, the edge from vertex 0 to vertex 1 points along positive x. Positive spin turns
    // clockwise, hence the minus. One frame is 90 / 60 = 1.5 degrees, inside the margin of 2.
    EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x) * 180 / 3.14159265f, -45, 2);
    // One frame shifts a channel by 255 / 60, about 4, so 6 allows for being a frame off the
    // middle.
    EXPECT_NEAR(a.color.r, 128, 6);
    EXPECT_NEAR(a.color.b, 128, 6);
    EXPECT_NEAR(a.color.a, 128, 6);
}

TEST(ParticleSystem, ACoverIsTheScreenRectangleAndAlphaTheParticleIsDrawnWith) {
    for (const auto type :
         {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Relative}) {
        Harness h;
        auto e = plainEmitter(1);
        e->setPositionType(type);
        e->setLife(1);
        e->setStartSize(60);
        e->setStartSpin(0);
        e->setEndSpin(90);
        e->setOpacity(128);
        e->setEmissionRate(1000);
        auto holder = Node::create();
        // An offset and a scale on the parent make a cover that ignored the parent's transform
        // miss the drawn quad.
        holder->setPosition(200, 50);
        holder->setScale(2);
        holder->addChild(e.get());
        auto scene = Scene::create();
        scene->addChild(holder.get());
        h.runScene(scene);
        h.step(1);
        h.stepSeconds(0.5);  // turned 45 degrees, half faded

        const auto covers = e->getParticleCovers();
        ASSERT_EQ(covers.size(), 1u);
        const DrawList& list = h.lastDrawList();
        ASSERT_EQ(list.vertices.size(), 4u);
        // The drawn quad is turned, so its upright bounds are gathered from all four corners. The
        // extremes start inverted so that the first vertex replaces them.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const DrawVertex& v : list.vertices) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        const Rect& r = covers[0].worldBounds;
        EXPECT_NEAR(r.getMinX(), minX, 0.01) << static_cast<int>(type);
        EXPECT_NEAR(r.getMaxX(), maxX, 0.01) << static_cast<int>(type);
        EXPECT_NEAR(r.getMinY(), minY, 0.01) << static_cast<int>(type);
        EXPECT_NEAR(r.getMaxY(), maxY, 0.01) << static_cast<int>(type);
        // A square turned 45 degrees is as wide as its diagonal: 2 * 60 * 1.414 is about 169.7.
        // Near 45 degrees that width hardly changes, so a frame more or less of spin does not
        // matter.
        EXPECT_NEAR(r.size.width, 2 * 60 * std::sqrt(2.0f), 1) << "spun, and doubled by its parent";
        // Covers give alpha from 0 to 1 and vertices from 0 to 255. Half the life leaves about
        // 0.5, and opacity 128 / 255 halves it to 0.25.
        EXPECT_NEAR(covers[0].alpha * 255, list.vertices[0].color.a, 1.5);
        EXPECT_NEAR(covers[0].alpha, 0.25f, 0.02f) << "half faded, at half opacity";
    }
}

TEST(ParticleSystem, AllParticlesOfAnEmitterAreOneDrawCommand) {
    Harness h;
    auto fire = ParticleFire::create();
    auto smoke = ParticleSmoke::create();
    auto scene = Scene::create();
    scene->addChild(fire.get());
    scene->addChild(smoke.get());
    h.runScene(scene);
    h.stepSeconds(2);
    const DrawList& list = h.lastDrawList();
    ASSERT_EQ(list.commands.size(), 2u);
    // Each particle is a quad of two triangles, so six indices. Counts and draw list are read with
    // no step between them, or they could describe different frames.
    EXPECT_EQ(list.commands[0].indexCount, 6u * fire->getParticleCount());
    EXPECT_EQ(list.commands[0].blend, BlendMode::Additive);
    EXPECT_EQ(list.commands[1].indexCount, 6u * smoke->getParticleCount());
    EXPECT_EQ(list.commands[1].blend, BlendMode::Alpha);
}

TEST(ParticleSystem, PresetsRunForeverFromTheirPlaceOnTheCanvas) {
    Harness h;
    auto snow = ParticleSnow::create();
    auto fire = ParticleFire::create();
    auto smoke = ParticleSmoke::create();
    EXPECT_GT(snow->getPositionY(), 1024);  // flakes come in from above
    // Angles above 0 point up and those below 0 down, so snow falls while fire and smoke rise.
    EXPECT_LT(snow->getAngle(), 0);
    EXPECT_GT(fire->getAngle(), 0);
    EXPECT_GT(smoke->getAngle(), 0);
    // The casts give the list one element type; three different pointer types in the braces would
    // not compile.
    for (ParticleSystem* e :
         {static_cast<ParticleSystem*>(snow.get()), static_cast<ParticleSystem*>(fire.get()),
          static_cast<ParticleSystem*>(smoke.get())}) {
        EXPECT_EQ(e->getDuration(), ParticleSystem::kDurationInfinity);
        EXPECT_GT(e->getEmissionRate(), 0);
        EXPECT_GT(e->getTotalParticles(), 0);
        EXPECT_NE(e->getTexture(), nullptr);  // the soft dot
    }
    EXPECT_EQ(ParticleFire::createWithTotalParticles(500)->getTotalParticles(), 500);
}

TEST(ParticleSystem, MissingTextureLogsAndKeepsTheSoftDot) {
    Harness h;
    auto e = plainEmitter(10);
    // Held only to compare identity: a failed load must leave the very same texture in place.
    Texture2D* dot = e->getTexture();
    EXPECT_FALSE(e->setTextureByName("no such particle.png"));
    EXPECT_EQ(e->getTexture(), dot);
    EXPECT_TRUE(h.logContains("no such particle.png"));
}

}  // namespace
