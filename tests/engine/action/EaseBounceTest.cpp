#include <gtest/gtest.h>

#include "ActionFixture.h"
#include "engine/action/EaseBounceIn.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/MoveBy.h"

using namespace engine;
using engine::testsupport::ActionFixture;

namespace {

TEST(EaseBounce, CurvesStartAndEndOnTheirEnds) {
    EXPECT_EQ(bounceOutTime(0), 0);
    EXPECT_EQ(bounceOutTime(1), 1);
    EXPECT_NEAR(bounceOutTime(0.5f), 0.765625f, 1e-6);
    // It overshoots nothing but dips after first reaching 1.
    EXPECT_GT(bounceOutTime(0.727f), bounceOutTime(0.8f));
}

// Worked out by hand from the four parabolas 7.5625 (u - c)^2 + k of the bounce-out curve
// (7.5625 is 2.75 squared, so every value below is exact); the bounce-in value at t is
// 1 - out(1 - t). The quarter points fall in three different parabolas and 0.95 in the last;
// the last three rows are the tops of bounce-in's three bounces.
struct CurvePoint {
    float t;
    float out;
    float in;
};
constexpr CurvePoint kCurve[] = {
    {0.25f, 0.47265625f, 0.02734375f},      {0.5f, 0.765625f, 0.234375f},
    {0.75f, 0.97265625f, 0.52734375f},      {0.95f, 0.98453125f, 0.98109375f},
    {0.125f / 2.75f, 0.015625f, 0.015625f}, {0.5f / 2.75f, 0.25f, 0.0625f},
    {1.25f / 2.75f, 0.8125f, 0.25f},
};

TEST(EaseBounce, BothCurvesMoveTheNodeThroughTheHandWorkedPoints) {
    ActionFixture f;
    f.node->setPosition(0, 0);
    auto in = EaseBounceIn::create(MoveBy::create(1, {0, 1}));
    auto out = EaseBounceOut::create(MoveBy::create(1, {0, 1}));
    for (const CurvePoint& p : kCurve) {
        in->startWithTarget(f.node.get());
        in->update(p.t);
        EXPECT_NEAR(f.node->getPositionY(), p.in, 1e-5) << "bounce in at t = " << p.t;
        f.node->setPosition(0, 0);
        out->startWithTarget(f.node.get());
        out->update(p.t);
        EXPECT_NEAR(f.node->getPositionY(), p.out, 1e-5) << "bounce out at t = " << p.t;
        f.node->setPosition(0, 0);
    }
}

}  // namespace
