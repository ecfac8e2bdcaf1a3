/*
 * Counts CallFunc calls to check that a repeat runs its body the right number of times, and that
 * an endless one keeps time over many cycles.
 */
#include <gtest/gtest.h>

#include "ActionFixture.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/Sequence.h"

using namespace engine;
using engine::testsupport::ActionFixture;

namespace {

TEST(Repeat, SequenceRepeatedCallsItsCallFuncOncePerPass) {
    ActionFixture f;
    int calls = 0;
    auto body = Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }));
    f.node->runAction(Repeat::create(body, 4));
    // Passes end at 0.25 and 0.5 s; the third would end at 0.75.
    f.h.stepSeconds(0.6);
    EXPECT_EQ(calls, 2);
    // Now at 1.6 s, well past the fourth pass at 1 s, and the count must stop there.
    f.h.stepSeconds(1);
    EXPECT_EQ(calls, 4);
    // A repeat of an instant body runs all its passes at once.
    f.node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    f.h.step();
    EXPECT_EQ(calls, 7);
}

TEST(RepeatForever, KeepsItsPeriod) {
    ActionFixture f;
    int cycles = 0;
    // The "offer" pulse: scale, back, scale, back, pause - 1.8 s per cycle.
    auto pulse = ScaleBy::create(0.2f, 1.15f);
    f.node->runAction(RepeatForever::create(
        Sequence::create(pulse, pulse->reverse(), pulse->cloneFinite(), pulse->reverse(),
                         DelayTime::create(1), CallFunc::create([&] { ++cycles; }))));
    // 18 / 1.8 = 10 cycles. Time left over from a pass has to carry into the next, or the count
    // would fall behind.
    f.h.stepSeconds(18);
    EXPECT_EQ(cycles, 10);
    EXPECT_NEAR(f.node->getScaleX(), 2, 1e-4);
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 1u);
}

}  // namespace
