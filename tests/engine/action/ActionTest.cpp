/*
 * Runs finite actions on the fixture's node and compares its whole pose with the expected one at
 * the end, then runs the reverse and checks that the node comes back. Each table row supplies a
 * factory, the end pose and the opacity to expect after the reverse. The node starts at (100, 200)
 * with scale 2, rotation 0 and opacity 200, and the expected poses build on those numbers. The
 * last test covers actions that have no reverse.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ActionFixture.h"
#include "CaseName.h"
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
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;
using engine::testsupport::ActionFixture;

namespace {

// Everything an action may change, to compare the state after it and after its reverse.
struct Pose {
    // The table fills these by position in its braces: place, both scales, rotation, opacity.
    // Changing the order here would change the meaning of the rows.
    Vec2 position;
    float scaleX, scaleY, rotation;
    int opacity;
};

Pose poseOf(const Node& n) {
    return {n.getPosition(), n.getScaleX(), n.getScaleY(), n.getRotation(), n.getOpacity()};
}

struct LandingCase {
    const char* what;
    // A factory and not an action, because the table is built before any test runs; each test
    // makes its own action once its fixture exists.
    std::function<RefPtr<FiniteTimeAction>()> make;
    Pose expected;
    // 200 is the starting opacity. The fades override it, since their reverse runs to the far end
    // of the range and not back to the start: FadeOut reversed ends at 255.
    int opacityAfterReverse = 200;
};

// GoogleTest finds this by overload and prints the row's name in place of its raw bytes.
void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.what;
}

class ActionLanding : public ::testing::TestWithParam<LandingCase> {};

TEST_P(ActionLanding, EndsExactlyOnItsTargetAndTheReverseComesBack) {
    const auto& c = GetParam();
    ActionFixture f;
    // Taken before the action runs, as the way back is measured against it.
    const Pose start = poseOf(*f.node);
    auto action = c.make();
    f.node->runAction(action);
    // 0.3 s does not divide into 1/60 s steps evenly in floating point.
    f.h.stepSeconds(0.3);
    // A finished action has to leave the node by itself.
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u) << c.what;
    const Pose end = poseOf(*f.node);
    EXPECT_EQ(end.position, c.expected.position) << c.what;
    // Compared without tolerance: an action must set its end value itself, not stop at a sum of
    // steps that is merely close.
    EXPECT_EQ(end.scaleX, c.expected.scaleX) << c.what;
    EXPECT_EQ(end.scaleY, c.expected.scaleY) << c.what;
    EXPECT_EQ(end.rotation, c.expected.rotation) << c.what;
    EXPECT_EQ(end.opacity, c.expected.opacity) << c.what;

    // Asked for after the action has run, so running it must not spoil its reverse.
    auto back = action->reverse();
    if (!back) return;  // the absolute actions have none
    f.node->runAction(back);
    f.h.stepSeconds(0.3);
    const Pose again = poseOf(*f.node);
    // The way back is float arithmetic on the end pose, and adding an offset and taking it off
    // again need not give the same bits, hence the tolerances.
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
                        // The expected place is written as the same float sum, start plus offset,
                        // so that it can match exactly.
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
                        // The zero-length delay between the moves must neither take time nor
                        // swallow a step; both offsets arrive, giving (105, 205).
                        return Sequence::create(MoveBy::create(0.1f, {5, 0}), DelayTime::create(0),
                                                MoveBy::create(0.2f, {0, 5}));
                    },
                    {{105, 205}, 2, 2, 0, 200}},
        LandingCase{"Repeat",
                    [] {
                        // Three passes of 0.1 s fill the 0.3 s, and each starts where the last one
                        // ended: 100 + 3 = 103.
                        return Repeat::create(MoveBy::create(0.1f, {1, 0}), 3);
                    },
                    {{103, 200}, 2, 2, 0, 200}},
        LandingCase{"EaseBounceOut",
                    [] {
                        // The easing bends only the path; the end is still the full offset, 200 +
                        // 50 = 250.
                        return EaseBounceOut::create(MoveBy::create(0.3f, {0, 50}));
                    },
                    {{100, 250}, 2, 2, 0, 200}},
        LandingCase{"EaseBounceIn",
                    [] {
                        return EaseBounceIn::create(MoveBy::create(0.3f, {0, 50}));
                    },
                    {{100, 250}, 2, 2, 0, 200}},
        LandingCase{
            "Spawn",
            [] {
                // The turn is over after 0.1 s and has to hold at 90 while the move goes on to 0.3
                // s.
                return Spawn::create(MoveBy::create(0.3f, {3, 0}), RotateBy::create(0.1f, 90));
            },
            {{103, 200}, 2, 2, 90, 200}}),
    caseName<LandingCase>);

TEST(Action, IrreversibleActionsSayNoAndLog) {
    Harness h;
    EXPECT_FALSE(MoveTo::create(1, {0, 0})->reverse());
    // One step without a reverse is enough to leave the whole sequence without one, even though
    // MoveBy has its own.
    EXPECT_FALSE(Sequence::create(MoveBy::create(1, {1, 1}), ScaleTo::create(1, 2))->reverse());
    EXPECT_TRUE(h.logContains("no reverse"));
}

}  // namespace
