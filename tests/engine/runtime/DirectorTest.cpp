/*
 * Drives the director through the test harness one frame at a time and checks the view size
 * policy, scene changes, pausing in the background, the task queue and the end of the main loop.
 * Scene changes and posted tasks are requests that take effect at set points of a frame, so the
 * tests compare state between single steps. Several of them record events in a string or counter,
 * because order and number matter as much as the final state.
 */
#include <gtest/gtest.h>

#include <string>

#include "CaseName.h"
#include "engine/action/CallFunc.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FrameClock.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// The expected values follow from the 768 x 1024 design size: scale is window width / 768, visible
// height is window height / scale, and originY is half of 1024 less that height. For 1080 x 1920
// this gives 1.40625, 1365.33 and -170.67; for 800 x 600 the height is 576 and the origin 224.
struct AspectCase {
    const char* what;
    Size frame;
    float visibleHeight;
    float originY;
    float scale;
};

// Lets GoogleTest print the label of a failing case instead of the bytes of the struct.
void PrintTo(const AspectCase& c, std::ostream* os) {
    *os << c.what;
}

class FixedWidthPolicy : public ::testing::TestWithParam<AspectCase> {};

TEST_P(FixedWidthPolicy, WidthAlwaysSpansTheWindow) {
    const auto& c = GetParam();
    Harness h;
    h.window().setFrameSize(c.frame);
    auto* d = h.director();
    EXPECT_EQ(d->getWinSize(), (Size{768, 1024}));
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 768);
    EXPECT_NEAR(d->getVisibleSize().height, c.visibleHeight, 1e-2);
    EXPECT_NEAR(d->getVisibleOrigin().y, c.originY, 1e-2);
    EXPECT_EQ(d->getVisibleOrigin().x, 0);
    const Viewport v = d->getViewport();
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_EQ(v.pixelWidth, static_cast<int>(c.frame.width));
    // The window's top-left pixel is the visible area's top-left design point.
    const Vec2 topLeft = d->convertToDesign({0, 0});
    EXPECT_NEAR(topLeft.y, c.originY + c.visibleHeight, 1e-2);
    // Window y grows downwards and design y upwards, so the window's last row maps to the lower
    // edge of the visible area.
    const Vec2 bottomRight = d->convertToDesign({c.frame.width, c.frame.height});
    EXPECT_NEAR(bottomRight.x, 768, 1e-3);
    EXPECT_NEAR(bottomRight.y, c.originY, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedWidthPolicy,
    ::testing::Values(AspectCase{"3:4 as designed", {768, 1024}, 1024, 0, 1},
                      AspectCase{"9:16 phone", {1080, 1920}, 1365.33f, -170.67f, 1080.f / 768},
                      AspectCase{"retina 3:4", {1536, 2048}, 1024, 0, 2},
                      AspectCase{"landscape desktop", {800, 600}, 576, 224, 800.f / 768}),
    caseName<AspectCase>);

TEST(Director, ReplacingTheSceneFromItsOwnCallbackWaitsForTheSwap) {
    Harness h;
    std::string log;
    // Writes a plus sign and its name on entering and a minus sign on leaving, so the log shows
    // the order of scene changes.
    struct Screen : Scene {
        std::string* log = nullptr;
        char name = '?';
        void onEnter() override {
            Scene::onEnter();
            *log += std::string("+") + name;
        }
        void onExit() override {
            *log += std::string("-") + name;
            Scene::onExit();
        }
    };
    auto make = [&](char name) {
        RefPtr<Screen> s(new Screen);
        s->log = &log;
        s->name = name;
        return s;
    };
    auto first = make('a');
    h.runScene(first);
    Screen* raw = first.get();
    // The test gives up its reference, so using raw later in the callback relies on the director
    // keeping the scene alive until the swap.
    first.reset();
    raw->scheduleOnce(
        [&, raw](float) {
            h.director()->replaceScene(make('b'));
            h.director()->replaceScene(make('c'));  // the last request wins
            raw->setTag(1);                         // our scene is still alive here
            log += '!';
        },
        "go", 0);
    h.step();
    // The exclamation mark comes before -a, so the callback finished before the old scene left.
    // There is no +b: the replaced request never entered.
    EXPECT_EQ(log, "+a!-a+c");
    EXPECT_EQ(static_cast<Screen*>(h.runningScene())->name, 'c');
}

TEST(Director, CrossFadeEntersTheNewSceneAndSwapsWhenDone) {
    Harness h;
    auto first = Scene::create();
    first->addChild(ColorLayer::create({10, 0, 0, 255}));
    h.runScene(first);
    auto second = Scene::create();
    second->addChild(ColorLayer::create({20, 0, 0, 255}));
    int ticks = 0;
    second->schedule([&](float) { ++ticks; }, "tick", 0);

    h.director()->replaceScene(TransitionFade::create(0.5f, second));
    h.step();
    // The running scene is the transition itself for now, although the new scene has already been
    // entered and the old one has left.
    EXPECT_NE(h.runningScene(), second.get());
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(h.lastDrawList().vertices.front().color.r, 10);  // first half shows the old scene
    h.stepSeconds(0.4);
    EXPECT_EQ(h.lastDrawList().vertices.front().color.r, 20);
    // The veil is drawn last, so its colour is in the last vertex.
    EXPECT_GT(h.lastDrawList().vertices.back().color.a, 0);  // under a lifting veil
    // One step, 0.4 and 0.1 seconds together pass the fade's half second, so the swap has happened
    // by now.
    h.stepSeconds(0.1);
    EXPECT_EQ(h.runningScene(), second.get());
    // So many ticks show that the new scene's timers ran during the fade and did not wait for the
    // swap.
    EXPECT_GT(ticks, 25);
    h.step();
    // Four vertices are one quad: only the new colour layer is left, without a veil or the old
    // scene.
    EXPECT_EQ(h.lastDrawList().vertices.size(), 4u);
}

// Even with no duration the transition is the running scene for one frame, and the next frame puts
// the target in its place.
TEST(Director, ZeroLengthCrossFadeSwapsOneFrameLater) {
    Harness h;
    h.runScene(Scene::create());
    auto next = Scene::create();
    h.director()->replaceScene(TransitionFade::create(0, next));
    h.step();
    EXPECT_TRUE(next->isRunning());
    EXPECT_NE(h.runningScene(), next.get());
    h.step();
    EXPECT_EQ(h.runningScene(), next.get());
    EXPECT_TRUE(next->isRunning());
}

TEST(Director, StoppedAnimationRunsNoTimersOrDrawingButStillTakesEvents) {
    // The object is never handed to the harness; it has to exist while the harness sends the
    // background and foreground events.
    struct App : Application {
        std::string log;
        void applicationDidEnterBackground() override {
            log += "bg";
            Director::getInstance()->stopAnimation();
        }
        void applicationWillEnterForeground() override {
            log += "fg";
            Director::getInstance()->startAnimation();
        }
    } app;
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    int ticks = 0, tasks = 0;
    scene->schedule([&](float) { ++ticks; }, "t", 0);
    h.enterBackground();
    // Both counters are read after the animation has stopped, so any later change would come from
    // a frame that should not run.
    const auto frames = h.director()->getTotalFrames();
    const auto presents = h.window().getPresentCount();
    h.director()->getTaskQueue().post([&] { ++tasks; });
    h.step(10);
    EXPECT_EQ(ticks, 0);
    // The task queue is still drained while timers and drawing rest.
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(h.window().getPresentCount(), presents);
    EXPECT_EQ(h.director()->getTotalFrames(), frames);
    h.enterForeground();
    EXPECT_EQ(app.log, "bgfg");
    // No step is called after the return to the foreground, so this single tick comes from
    // enterForeground itself.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(h.runningScene(), scene.get());
}

TEST(Director, TasksPostedWhileDrainingWaitForTheNextFrame) {
    Harness h;
    h.runScene(Scene::create());
    int runs = 0;
    auto& queue = h.director()->getTaskQueue();
    // If draining also took tasks added on the way, the inner one would run in the same step and
    // runs would be 2 at once.
    queue.post([&] {
        ++runs;
        queue.post([&] { ++runs; });
    });
    h.step();
    EXPECT_EQ(runs, 1);
    h.step();
    EXPECT_EQ(runs, 2);
}

TEST(Director, MainLoopRunsUntilEnd) {
    struct CountingClock : FrameClock {
        int frames = 0;
        // Returns the interval without waiting, so the loop runs at full speed. The fifth call
        // ends the director, and a count of exactly 5 shows that the loop doesn't ask for another
        // frame afterwards.
        double waitForNextFrame(double interval) override {
            if (++frames == 5) Director::getInstance()->end();
            return interval;
        }
    } clock;
    Harness h;
    h.runScene(Scene::create());
    h.director()->mainLoop(clock);
    EXPECT_EQ(clock.frames, 5);
    EXPECT_TRUE(h.director()->isEnded());
}

TEST(Director, QuitEventEndsAndResetClearsEverything) {
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    InputEvent quit;
    quit.type = InputEvent::Type::Quit;
    h.window().pushEvent(quit);
    h.step();
    EXPECT_TRUE(h.director()->isEnded());
    h.director()->reset();
    EXPECT_FALSE(h.director()->isEnded());
    EXPECT_EQ(h.runningScene(), nullptr);
    // The local reference keeps the scene alive past the reset, so it can still be asked whether
    // it was properly left.
    EXPECT_FALSE(scene->isRunning());
}

}  // namespace
