#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CaseName.h"
#include "engine/action/Animate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseBounceIn.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Everything an action may change, to compare the state after it and after its reverse.
struct Pose {
    Vec2 position;
    float scaleX, scaleY, rotation;
    int opacity;
};

Pose poseOf(const Node& n) {
    return {n.getPosition(), n.getScaleX(), n.getScaleY(), n.getRotation(), n.getOpacity()};
}

struct Fixture {
    Harness h;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> node = Sprite::create();
    Fixture() {
        node->setPosition(100, 200);
        node->setScale(2);
        node->setOpacity(200);
        scene->addChild(node);
        h.runScene(scene);
    }
};

struct LandingCase {
    const char* what;
    std::function<RefPtr<FiniteTimeAction>()> make;
    Pose expected;
    int opacityAfterReverse = 200;
};

void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.what;
}

class ActionLanding : public ::testing::TestWithParam<LandingCase> {};

TEST_P(ActionLanding, EndsExactlyOnItsTargetAndTheReverseComesBack) {
    const auto& c = GetParam();
    Fixture f;
    const Pose start = poseOf(*f.node);
    auto action = c.make();
    f.node->runAction(action);
    // 0.3 s does not divide into 1/60 s steps evenly in floating point.
    f.h.stepSeconds(0.3);
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u) << c.what;
    const Pose end = poseOf(*f.node);
    EXPECT_EQ(end.position, c.expected.position) << c.what;
    EXPECT_EQ(end.scaleX, c.expected.scaleX) << c.what;
    EXPECT_EQ(end.scaleY, c.expected.scaleY) << c.what;
    EXPECT_EQ(end.rotation, c.expected.rotation) << c.what;
    EXPECT_EQ(end.opacity, c.expected.opacity) << c.what;

    auto back = action->reverse();
    if (!back) return;  // the absolute actions have none
    f.node->runAction(back);
    f.h.stepSeconds(0.3);
    const Pose again = poseOf(*f.node);
    EXPECT_NEAR(again.position.x, start.position.x, 1e-3) << c.what;
    EXPECT_NEAR(again.position.y, start.position.y, 1e-3) << c.what;
    EXPECT_NEAR(again.scaleX, start.scaleX, 1e-5) << c.what;
    EXPECT_NEAR(again.rotation, start.rotation, 1e-4) << c.what;
    EXPECT_EQ(again.opacity, c.opacityAfterReverse) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ActionLanding,
    ::testing::Values(
        LandingCase{"MoveBy",
                    [] {
                        return MoveBy::create(0.3f, {10.1f, -20.7f});
                    },
                    {Vec2{100, 200} + Vec2{10.1f, -20.7f}, 2, 2, 0, 200}},
        LandingCase{"MoveTo",
                    [] {
                        return MoveTo::create(0.3f, {0.3f, 0.7f});
                    },
                    {{0.3f, 0.7f}, 2, 2, 0, 200}},
        LandingCase{"ScaleBy",
                    [] { return ScaleBy::create(0.3f, 1.15f); },
                    {{100, 200}, 2 * 1.15f, 2 * 1.15f, 0, 200}},
        LandingCase{"ScaleTo",
                    [] { return ScaleTo::create(0.3f, 0.01f, 3); },
                    {{100, 200}, 0.01f, 3, 0, 200}},
        LandingCase{
            "RotateBy", [] { return RotateBy::create(0.3f, 180); }, {{100, 200}, 2, 2, 180, 200}},
        LandingCase{"FadeOut", [] { return FadeOut::create(0.3f); }, {{100, 200}, 2, 2, 0, 0}, 255},
        LandingCase{"FadeIn", [] { return FadeIn::create(0.3f); }, {{100, 200}, 2, 2, 0, 255}, 0},
        LandingCase{"FadeTo", [] { return FadeTo::create(0.3f, 128); }, {{100, 200}, 2, 2, 0, 128}},
        LandingCase{"Sequence of moves",
                    [] {
                        return Sequence::create(MoveBy::create(0.1f, {5, 0}), DelayTime::create(0),
                                                MoveBy::create(0.2f, {0, 5}));
                    },
                    {{105, 205}, 2, 2, 0, 200}},
        LandingCase{"Repeat",
                    [] {
                        return Repeat::create(MoveBy::create(0.1f, {1, 0}), 3);
                    },
                    {{103, 200}, 2, 2, 0, 200}},
        LandingCase{"EaseBounceOut",
                    [] {
                        return EaseBounceOut::create(MoveBy::create(0.3f, {0, 50}));
                    },
                    {{100, 250}, 2, 2, 0, 200}},
        LandingCase{
            "Spawn",
            [] {
                return Spawn::create(MoveBy::create(0.3f, {3, 0}), RotateBy::create(0.1f, 90));
            },
            {{103, 200}, 2, 2, 90, 200}}),
    caseName<LandingCase>);

TEST(Action, AddedDuringAFrameIsFirstSteppedInTheNext) {
    Fixture f;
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
    f.h.step();
    EXPECT_EQ(calls, 1);
    f.h.step();
    EXPECT_EQ(calls, 2);
    f.h.step(3);
    EXPECT_EQ(calls, 2);
}

TEST(Action, SequenceRunsEveryZeroLengthStepOnceAndInOrder) {
    Fixture f;
    std::string trace;
    auto mark = [&](char c) { return CallFunc::create([&trace, c] { trace += c; }); };
    f.node->runAction(Sequence::create(mark('a'), DelayTime::create(0), mark('b'), mark('c'),
                                       DelayTime::create(0.5f), mark('d'), DelayTime::create(0),
                                       mark('e'), nullptr));
    f.h.step();
    EXPECT_EQ(trace, "abc");
    f.h.step(28);  // 29 frames: just short of the half second
    EXPECT_EQ(trace, "abc");
    f.h.step();
    EXPECT_EQ(trace, "abcde");
    f.h.stepSeconds(1);
    EXPECT_EQ(trace, "abcde");
}

TEST(Action, RepeatedSequenceCallsItsCallFuncOncePerPass) {
    Fixture f;
    int calls = 0;
    auto body = Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }));
    f.node->runAction(Repeat::create(body, 4));
    f.h.stepSeconds(0.6);
    EXPECT_EQ(calls, 2);
    f.h.stepSeconds(1);
    EXPECT_EQ(calls, 4);
    // A repeat of an instant body runs all its passes at once.
    f.node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    f.h.step();
    EXPECT_EQ(calls, 7);
}

TEST(Action, RepeatForeverKeepsItsPeriod) {
    Fixture f;
    int cycles = 0;
    // The "offer" pulse: scale, back, scale, back, pause - 1.8 s per cycle.
    auto pulse = ScaleBy::create(0.2f, 1.15f);
    f.node->runAction(RepeatForever::create(
        Sequence::create(pulse, pulse->reverse(), pulse->cloneFinite(), pulse->reverse(),
                         DelayTime::create(1), CallFunc::create([&] { ++cycles; }))));
    f.h.stepSeconds(18);
    EXPECT_EQ(cycles, 10);
    EXPECT_NEAR(f.node->getScaleX(), 2, 1e-4);
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 1u);
}

TEST(Action, PausedNodeActionsHoldAndStopCallsWork) {
    Fixture f;
    auto* move = f.node->runAction(MoveBy::create(1, {60, 0}));
    auto* tagged = f.node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    tagged->setTag(42);
    f.h.stepSeconds(0.5);
    f.node->pause();
    f.h.stepSeconds(3);
    EXPECT_NEAR(f.node->getPositionX(), 130, 1e-3);
    f.node->resume();
    f.h.stepSeconds(0.5);
    EXPECT_EQ(f.node->getPositionX(), 160);
    EXPECT_EQ(f.node->getActionByTag(42), tagged);
    f.node->stopActionByTag(42);
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u);
    (void)move;
    f.node->runAction(MoveBy::create(1, {1, 0}));
    f.node->stopAllActions();
    f.h.step(120);
    EXPECT_EQ(f.node->getPositionX(), 160);
}

TEST(Action, ActionMayRemoveItsOwnNodeAndOthersMidUpdate) {
    Fixture f;
    auto other = Node::create();
    f.scene->addChild(other);
    Node* self = f.node.get();
    f.node->runAction(CallFunc::create([&, self] {
        self->removeFromParent();  // stops its own actions while they run
        other->removeFromParent();
        other.reset();  // and destroys a node whose actions come next in this update
    }));
    other->runAction(MoveBy::create(1, {100, 0}));
    f.node.reset();
    f.h.step(3);
    EXPECT_EQ(f.scene->getChildrenCount(), 0u);
}

TEST(Action, MovesThatRunTogetherAddUp) {
    Fixture f;
    f.node->runAction(MoveBy::create(1, {10, 0}));
    f.node->runAction(MoveBy::create(1, {0, 10}));
    f.h.stepSeconds(1);
    EXPECT_EQ(f.node->getPosition(), (Vec2{110, 210}));
}

TEST(Action, RunningOneActionOnTwoNodesGivesEachItsOwnCopy) {
    Fixture f;
    auto twin = Node::create();
    f.scene->addChild(twin);
    auto move = MoveBy::create(0.5f, {10, 0});
    Action* first = f.node->runAction(move);
    Action* second = twin->runAction(move);
    EXPECT_EQ(first, move.get());
    EXPECT_NE(second, move.get());
    f.h.stepSeconds(0.5);
    EXPECT_EQ(f.node->getPositionX(), 110);
    EXPECT_EQ(twin->getPositionX(), 10);
}

TEST(Action, BounceCurvesStartAndEndOnTheirEnds) {
    EXPECT_EQ(bounceOutTime(0), 0);
    EXPECT_EQ(bounceOutTime(1), 1);
    EXPECT_NEAR(bounceOutTime(0.5f), 0.765625f, 1e-6);
    // It overshoots nothing but dips after first reaching 1.
    EXPECT_GT(bounceOutTime(0.727f), bounceOutTime(0.8f));
}

TEST(Action, IrreversibleActionsSayNoAndLog) {
    Harness h;
    EXPECT_FALSE(MoveTo::create(1, {0, 0})->reverse());
    EXPECT_FALSE(Sequence::create(MoveBy::create(1, {1, 1}), ScaleTo::create(1, 2))->reverse());
    EXPECT_TRUE(h.logContains("no reverse"));
}

TEST(Action, AnimateShowsEachFrameForItsDelayAndCanRestore) {
    Fixture f;
    std::vector<RefPtr<SpriteFrame>> frames;
    for (const char* name : {"a.png", "b.png", "c.png"})
        frames.push_back(SpriteFrame::create(name, 1, {0, 0, 10, 10}, {64, 64}));
    auto original = SpriteFrame::create("still.png", 1, {0, 0, 20, 20}, {64, 64});
    f.node->setSpriteFrame(original);

    auto animation = Animation::create(frames, 0.2f, 2);
    animation->setRestoreOriginalFrame(true);
    f.node->runAction(Animate::create(animation));
    std::string seen;
    for (int i = 0; i < 72; ++i) {
        f.h.step();
        const std::string name = f.node->getDisplayName();
        if (seen.empty() || seen.back() != name[0]) seen += name[0];
    }
    EXPECT_EQ(seen, "abcabcs");
    EXPECT_EQ(f.node->getSpriteFrame().get(), original.get());

    f.node->runAction(Animate::create(Animation::create(frames, 0.1f))->reverse());
    f.h.step();
    EXPECT_EQ(f.node->getDisplayName(), "c.png");
    f.h.stepSeconds(1);
    EXPECT_EQ(f.node->getDisplayName(), "a.png");
}

}  // namespace
