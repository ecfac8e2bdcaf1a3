#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/SteadyFrameClock.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

constexpr double kFrame = 1.0 / 60;

// Time that moves only when the clock sleeps or the test says the frame's work took long.
struct FakeTime {
    double now = 100;
    std::vector<double> sleptUntil;

    SteadyFrameClock clock() {
        return SteadyFrameClock([this] { return now; },
                                [this](double t) {
                                    sleptUntil.push_back(t);
                                    if (t > now) now = t;
                                });
    }
};

TEST(SteadyFrameClock, SleepsToAFixedGridAndAfterASlowFrameGivesTheNextAWholeInterval) {
    FakeTime t;
    SteadyFrameClock clock = t.clock();
    EXPECT_NEAR(clock.waitForNextFrame(kFrame), kFrame, 1e-9);
    t.now += 0.004;  // work of the frame, or a vsync wait
    EXPECT_NEAR(clock.waitForNextFrame(kFrame), kFrame, 1e-9);
    EXPECT_NEAR(t.sleptUntil.back(), 100 + 2 * kFrame, 1e-9) << "the grid held";
    t.now += 0.020;  // a slow frame: more than one interval of work
    const double slow = clock.waitForNextFrame(kFrame);
    EXPECT_NEAR(slow, 0.020, 1e-9);  // no sleep: already late
    const double lateStart = t.now;
    t.now += 0.010;
    clock.waitForNextFrame(kFrame);
    // Not the tick the slow frame ran past, 6.7 ms on, but a whole interval after its
    // successor began: that one is not late too.
    EXPECT_NEAR(t.sleptUntil.back(), lateStart + kFrame, 1e-9);
}

TEST(SteadyFrameClock, InputStartsItsFrameAtOnceAndTheNextStaysOnItsTick) {
    FakeTime t;
    SteadyFrameClock clock = t.clock();
    clock.waitForNextFrame(kFrame);
    t.now += 0.002;  // the frame's work
    std::vector<double> waits;
    auto keyAfter = [&](double seconds) {
        return [&, seconds](double wait) {
            waits.push_back(wait);
            if (seconds >= wait) {
                t.now += wait;
                return false;
            }
            t.now += seconds;
            return true;
        };
    };
    const std::size_t sleeps = t.sleptUntil.size();
    EXPECT_NEAR(clock.waitForNextFrame(kFrame, keyAfter(0.005)), 0.007, 1e-9);
    EXPECT_EQ(t.sleptUntil.size(), sleeps) << "no sleep to the tick";
    EXPECT_NEAR(waits.back(), kFrame - 0.002, 1e-9) << "waited on input up to the tick";
    t.now += 0.002;
    // More input before the tick waits for it: one frame between two ticks starts on input.
    clock.waitForNextFrame(kFrame, keyAfter(0.001));
    EXPECT_NEAR(t.now, 100 + 2 * kFrame, 1e-9) << "the next frame on the tick it came before";
    t.now += 0.002;
    EXPECT_NEAR(clock.waitForNextFrame(kFrame, keyAfter(0.003)), 0.005, 1e-9)
        << "after the tick, input starts a frame at once again";
}

TEST(SteadyFrameClock, AfterAStallTheStepIsCappedAndTheGridRestarts) {
    FakeTime t;
    SteadyFrameClock clock = t.clock();
    clock.waitForNextFrame(kFrame);
    t.now += 3;  // a debugger break
    EXPECT_DOUBLE_EQ(clock.waitForNextFrame(kFrame), SteadyFrameClock::kMaxStep);
    const double resumedAt = t.now;
    EXPECT_NEAR(clock.waitForNextFrame(kFrame), kFrame, 1e-9);
    EXPECT_NEAR(t.sleptUntil.back(), resumedAt + kFrame, 1e-9);  // no burst of catch-up frames
}

TEST(FrameLoop, StoppedAnimationIsPacedSlowly) {
    Harness h;
    EXPECT_DOUBLE_EQ(h.director()->getPacingInterval(), kFrame);
    h.director()->stopAnimation();
    EXPECT_DOUBLE_EQ(h.director()->getPacingInterval(), Director::kStoppedFrameInterval);
}

TEST(FrameLoop, UnchangedFramesAreNotPresentedWhenAskedButChangesAre) {
    Harness h;
    auto veil = ColorLayer::create({0, 0, 0, 128});
    auto scene = Scene::create();
    scene->addChild(veil.get());
    h.runScene(scene);
    h.director()->setSkipUnchangedFrames(true);
    h.step();
    const std::size_t presents = h.window().getPresentCount();
    h.step(5);
    EXPECT_EQ(h.window().getPresentCount(), presents);  // a still screen
    veil->setOpacity(200);
    h.step();
    EXPECT_EQ(h.window().getPresentCount(), presents + 1);
    h.window().setFrameSize({600, 800});  // a resized window is drawn again
    h.step();
    EXPECT_EQ(h.window().getPresentCount(), presents + 2);
    // Even a still screen is redrawn now and then (the system may have painted over it).
    h.step(Director::kMaxSkippedFrames + 1);
    EXPECT_EQ(h.window().getPresentCount(), presents + 3);
    // And at once when the system asks for a repaint or the game comes back.
    for (auto type : {InputEvent::Type::Resized, InputEvent::Type::AppForeground}) {
        const std::size_t before = h.window().getPresentCount();
        InputEvent e;
        e.type = type;
        h.window().pushEvent(e);
        h.step();
        EXPECT_EQ(h.window().getPresentCount(), before + 1);
    }
}

}  // namespace

namespace engine {
namespace {

// Paces nothing: the next frame is always one interval on.
class InstantClock : public FrameClock {
public:
    double waitForNextFrame(double interval) override { return interval; }
};

TEST(FrameLoop, AStillScreenWaitsForInputBetweenLooksAndWakesOnInput) {
    Harness h;
    auto veil = ColorLayer::create({0, 0, 0, 128});
    auto scene = Scene::create();
    scene->addChild(veil.get());
    h.runScene(scene);
    h.director()->setSkipUnchangedFrames(true);
    InstantClock clock;
    auto frame = [&] { h.director()->stepFrame(float(h.director()->waitForNextFrame(clock))); };
    for (int i = 0; i < Director::kStillFramesBeforeIdle + 1; ++i) frame();
    EXPECT_EQ(h.window().getWaitCount(), 0u);  // still, but not for long enough yet
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(h.window().getWaitCount(), 10u);
    EXPECT_NEAR(h.window().getWaitedSeconds(), 10 * (Director::kIdleFrameInterval - kFrame), 1e-9);

    // A key press brings back full speed at once, and so does a change on screen.
    InputEvent key;
    key.type = InputEvent::Type::KeyPressed;
    h.window().pushEvent(key);
    frame();
    frame();
    EXPECT_EQ(h.window().getWaitCount(), 11u);  // the wait before the key's frame only
    for (int i = 0; i < Director::kStillFramesBeforeIdle + 1; ++i) frame();
    veil->setOpacity(200);
    const std::size_t waits = h.window().getWaitCount();
    frame();
    frame();
    EXPECT_EQ(h.window().getWaitCount(), waits + 1);
}

// A still screen looks at the screen rarely, but a key starts its frame without waiting for
// the next tick.
TEST(FrameLoop, AKeyOnAStillScreenStartsItsFrameAtOnce) {
    Harness h;
    auto veil = ColorLayer::create({0, 0, 0, 128});
    auto scene = Scene::create();
    scene->addChild(veil.get());
    h.runScene(scene);
    h.director()->setSkipUnchangedFrames(true);
    FakeTime t;
    SteadyFrameClock clock = t.clock();
    auto frame = [&] { h.director()->stepFrame(float(h.director()->waitForNextFrame(clock))); };
    for (int i = 0; i < Director::kStillFramesBeforeIdle + 2; ++i) frame();
    const double before = t.now;
    InputEvent key;
    key.type = InputEvent::Type::KeyPressed;
    h.window().pushEvent(key);
    frame();
    EXPECT_EQ(t.now, before);
    EXPECT_EQ(h.window().getPendingEventCount(), 0u);
}

}  // namespace
}  // namespace engine
