/*
 * Checks the timing and lifetime rules of running actions: when a new action is first stepped,
 * what pausing and stopping do, and what happens when nodes vanish in the middle of an update. The
 * expected positions rest on the fixture's node starting at (100, 200), while nodes created here
 * start at the origin.
 */
#include <gtest/gtest.h>

#include "ActionFixture.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"

using namespace engine;
using engine::testsupport::ActionFixture;

namespace {

TEST(ActionManager, AddedDuringAFrameIsFirstSteppedInTheNext) {
    ActionFixture f;
    int calls = 0;
    f.node->runAction(
        Sequence::create(DelayTime::create(0), CallFunc::create([&] {
                             ++calls;
                             // A chain of zero-length steps: each link runs one frame after the
                             // previous one.
                             f.node->runAction(Sequence::create(
                                 DelayTime::create(0), CallFunc::create([&] { ++calls; })));
                         })));
    EXPECT_EQ(calls, 0);
    // Runs the first callback, which adds a second sequence during the update. Were that one
    // stepped at once, calls would already be 2 here.
    f.h.step();
    EXPECT_EQ(calls, 1);
    f.h.step();
    EXPECT_EQ(calls, 2);
    f.h.step(3);
    EXPECT_EQ(calls, 2);
}

TEST(ActionManager, PausedNodeActionsHoldAndStopCallsWork) {
    ActionFixture f;
    auto* move = f.node->runAction(MoveBy::create(1, {60, 0}));
    auto* tagged = f.node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    tagged->setTag(42);
    f.h.stepSeconds(0.5);
    f.node->pause();
    f.h.stepSeconds(3);
    // Half of the 60 was covered before the pause, so the node waits at 100 + 30 however long the
    // pause lasts.
    EXPECT_NEAR(f.node->getPositionX(), 130, 1e-3);
    f.node->resume();
    f.h.stepSeconds(0.5);
    EXPECT_EQ(f.node->getPositionX(), 160);
    EXPECT_EQ(f.node->getActionByTag(42), tagged);
    f.node->stopActionByTag(42);
    // The move finished at 160, so the endless rotation was the last action left.
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u);
    (void)move;
    f.node->runAction(MoveBy::create(1, {1, 0}));
    f.node->stopAllActions();
    // The move was stopped before its first step, so two more seconds' worth of distance must not
    // appear: x stays at 160.
    f.h.step(120);
    EXPECT_EQ(f.node->getPositionX(), 160);
}

TEST(ActionManager, ActionMayRemoveItsOwnNodeAndOthersMidUpdate) {
    ActionFixture f;
    auto other = Node::create();
    f.scene->addChild(other);
    Node* self = f.node.get();
    f.node->runAction(CallFunc::create([&, self] {
        self->removeFromParent();  // stops its own actions while they run
        other->removeFromParent();
        other.reset();  // and destroys a node whose actions come next in this update
    }));
    other->runAction(MoveBy::create(1, {100, 0}));
    // Drops the fixture's reference, so the removal inside the callback takes away the scene's
    // hold on a node whose own action is still running.
    f.node.reset();
    f.h.step(3);
    EXPECT_EQ(f.scene->getChildrenCount(), 0u);
}

TEST(ActionManager, MovesThatRunTogetherAddUp) {
    ActionFixture f;
    f.node->runAction(MoveBy::create(1, {10, 0}));
    f.node->runAction(MoveBy::create(1, {0, 10}));
    f.h.stepSeconds(1);
    // Each move adds its own change instead of setting a position worked out at its start;
    // otherwise one would overwrite the other.
    EXPECT_EQ(f.node->getPosition(), (Vec2{110, 210}));
}

TEST(ActionManager, RunningOneActionOnTwoNodesGivesEachItsOwnCopy) {
    ActionFixture f;
    auto twin = Node::create();
    f.scene->addChild(twin);
    auto move = MoveBy::create(0.5f, {10, 0});
    Action* first = f.node->runAction(move);
    Action* second = twin->runAction(move);
    // The first node gets the very object passed in; the second run has to copy it, since an
    // action keeps the progress of one target.
    EXPECT_EQ(first, move.get());
    EXPECT_NE(second, move.get());
    f.h.stepSeconds(0.5);
    EXPECT_EQ(f.node->getPositionX(), 110);
    EXPECT_EQ(twin->getPositionX(), 10);
}

}  // namespace
