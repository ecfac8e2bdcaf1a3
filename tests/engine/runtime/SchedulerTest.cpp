/*
 * Checks when scheduled callbacks fire and how pausing, leaving the scene and unscheduling affect
 * them. Time moves only when a test steps the harness or the director, so call counts are exact.
 * Timers belong to a node and are identified there by a string key, and they advance while that
 * node is in the running scene and not paused. Several tests change the timers from inside a
 * callback, which the scheduler has to survive in the middle of its walk.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// One row of the table. The repeat value counts the calls after the first, so a finished timer has
// fired repeat + 1 times.
struct ScheduleCase {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    double seconds;  // time stepped at 1/60 s
    int expectedCalls;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << c.what;
}

class ScheduleCounts : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleCounts, FiresTheExpectedNumberOfTimes) {
    const auto& c = GetParam();
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    int calls = 0;
    scene->schedule([&](float) { ++calls; }, "k", c.interval, c.repeat, c.delay);
    h.stepSeconds(c.seconds);
    EXPECT_EQ(calls, c.expectedCalls) << c.what;
}

// With interval 1, repeat 3 and delay 1 the calls fall at 1, 2, 3 and 4 s: one by 1.99 s, four by
// 4 s, and still four at 10 s. With no delay the first call comes after one interval, so interval
// 0.5 gives one call by 0.99 s. Several rows end exactly on a due time, so they fail if rounding
// of the 1/60 s steps makes a call late.
INSTANTIATE_TEST_SUITE_P(
    Table, ScheduleCounts,
    ::testing::Values(
        ScheduleCase{"60 frames reach exactly one interval", 1.0f, kRepeatForever, 0, 1.0, 1},
        ScheduleCase{"59 frames do not", 1.0f, kRepeatForever, 0, 59.0 / 60, 0},
        ScheduleCase{"delay then repeats: at most repeat + 1 calls", 1.0f, 3, 1.0f, 10.0, 4},
        ScheduleCase{"delay passed, first repeat not yet", 1.0f, 3, 1.0f, 1.99, 1},
        ScheduleCase{"countdown: delay 1 + 3 repeats all done at 4 s", 1.0f, 3, 1.0f, 4.0, 4},
        ScheduleCase{"interval 0 fires every frame", 0, kRepeatForever, 0, 0.5, 30},
        ScheduleCase{"interval 0 with a repeat count", 0, 4, 0, 1.0, 5},
        ScheduleCase{"tenth of a second ticks", 0.1f, kRepeatForever, 0, 1.0, 10},
        ScheduleCase{"no delay means first call after one interval", 0.5f, 1, 0, 0.99, 1}),
    caseName<ScheduleCase>);

TEST(Scheduler, ALargeFrameFiresEveryCallItCovers) {
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    std::vector<float> dts;
    scene->schedule([&](float dt) { dts.push_back(dt); }, "k", 1.0f, kRepeatForever, 1.0f);
    // One frame of 3.5 s covers the calls due at 1, 2 and 3 s. Each receives its own 1.0 s and not
    // the frame's 3.5 s, and the remaining half second fires nothing.
    h.director()->stepFrame(3.5f);
    EXPECT_EQ(dts, (std::vector<float>{1.0f, 1.0f, 1.0f}));
}

TEST(Scheduler, OnceOnlyRunsOnceAndZeroDelayMeansNextFrame) {
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    int later = 0, now = 0;
    scene->scheduleOnce([&](float) { ++later; }, "later", 0.5f);
    // Zero delay does not call back from inside scheduleOnce; the callback waits for the step
    // below.
    scene->scheduleOnce([&](float) { ++now; }, "now", 0);
    h.step();
    EXPECT_EQ(now, 1);
    h.stepSeconds(2);
    EXPECT_EQ(now, 1);
    EXPECT_EQ(later, 1);
    // A one-shot timer removes itself after its call, which frees the key.
    EXPECT_FALSE(scene->isScheduled("later"));
}

TEST(Scheduler, ScheduledFromACallbackStartsCountingNextFrame) {
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    int inner = 0;
    scene->scheduleOnce([&](float) { scene->scheduleOnce([&](float) { ++inner; }, "inner", 0); },
                        "outer", 0);
    h.step();
    // If the inner timer ran in the same frame, a callback that keeps rescheduling itself could
    // hold that frame forever.
    EXPECT_EQ(inner, 0);
    h.step();
    EXPECT_EQ(inner, 1);
}

TEST(Scheduler, CallbacksMayUnscheduleThemselvesAndOthers) {
    Harness h;
    auto scene = Scene::create();
    auto other = Node::create();
    scene->addChild(other);
    h.runScene(scene);
    int self = 0, victim = 0, replaced = 0;
    scene->schedule(
        [&](float) {
            ++self;
            // Removes the timer whose callback is running. The lambda goes on using its captures
            // afterwards, so the scheduler must keep it alive until it returns.
            scene->unschedule("self");
            other->unscheduleAllCallbacks();
            // Re-using a key from inside a callback replaces the timer safely.
            scene->schedule([&](float) { ++replaced; }, "self", 0);
        },
        "self", 0);
    other->schedule([&](float) { ++victim; }, "victim", 0);
    h.step(3);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0);  // scene's target was walked first and unscheduled it
    // The replacement is added in frame 1 and starts with the next frame, so three steps give it
    // frames 2 and 3.
    EXPECT_EQ(replaced, 2);
}

TEST(Scheduler, NodeOutsideTheRunningSceneWaitsUntilItEnters) {
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    auto node = Node::create();
    int calls = 0;
    // Scheduling works on a node without a parent; the timer is registered but held.
    node->schedule([&](float) { ++calls; }, "k", 0);
    h.step(5);
    EXPECT_EQ(calls, 0);
    scene->addChild(node);
    h.step(5);
    // Five and not ten: the frames spent outside the scene are not made up on entry.
    EXPECT_EQ(calls, 5);
    // Passing false takes the node out but keeps its timers, so adding it again lets them continue
    // without a new schedule call.
    node->removeFromParentAndCleanup(false);
    h.step(5);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(node->isScheduled("k"));  // kept, only held
    scene->addChild(node);
    h.step();
    EXPECT_EQ(calls, 6);
    node->removeFromParent();  // with cleanup
    EXPECT_FALSE(node->isScheduled("k"));
}

TEST(Scheduler, PauseHoldsOnlyTheNodeItselfAndResumeKeepsTheCount) {
    Harness h;
    auto scene = Scene::create();
    auto parent = Node::create();
    auto child = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    h.runScene(scene);
    int parentCalls = 0, childCalls = 0;
    parent->schedule([&](float) { ++parentCalls; }, "tick", 1.0f);
    child->schedule([&](float) { ++childCalls; }, "tick", 1.0f);
    h.stepSeconds(0.5);
    parent->pause();
    h.stepSeconds(5);
    EXPECT_EQ(parentCalls, 0);
    // The child has run 0.5 + 5 = 5.5 s, which covers five intervals. Pausing the parent did not
    // reach it.
    EXPECT_EQ(childCalls, 5);
    parent->resume();
    h.stepSeconds(0.5);
    EXPECT_EQ(parentCalls, 1);  // the half second before the pause still counts
    // Re-entering the scene does not undo an explicit pause.
    parent->pause();
    // The node leaves and returns with its timer kept. Were the pause lost on entry, the two
    // seconds below would add calls.
    parent->removeFromParentAndCleanup(false);
    scene->addChild(parent);
    h.stepSeconds(2);
    EXPECT_EQ(parentCalls, 1);
}

TEST(Scheduler, NodeMayRemoveItselfFromItsOwnCallback) {
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    Node* raw = nullptr;
    int calls = 0;
    {
        // The local reference ends with this block, leaving the scene as the owner. The removal in
        // the callback therefore gives up the last reference outside the scheduler.
        auto node = Node::create();
        raw = node.get();
        scene->addChild(node);
    }
    raw->schedule(
        [&, raw](float) {
            ++calls;
            raw->removeFromParent();
            raw->setTag(7);  // still alive until the callback returns
        },
        "k", 0);
    h.step(3);
    // Removal also cleans up the timer, so the second and third frames call nothing.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST(Scheduler, ScheduleUpdateCallsUpdateWithTheFrameTime) {
    struct Ticker : Node {
        float total = 0;
        void update(float dt) override { total += dt; }
    };
    Harness h;
    auto scene = Scene::create();
    RefPtr<Ticker> ticker(new Ticker);
    scene->addChild(ticker);
    h.runScene(scene);
    ticker->scheduleUpdate();
    h.step(30);
    // Thirty frames of 1/60 s add up to 0.5 s. The tolerance absorbs the rounding of the float
    // sum.
    EXPECT_NEAR(ticker->total, 0.5f, 1e-4);
    ticker->unscheduleUpdate();
    h.step(30);
    EXPECT_NEAR(ticker->total, 0.5f, 1e-4);
}

}  // namespace
