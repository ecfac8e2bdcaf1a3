/*
 * Builds a trace of letters to show at which frame each step of a sequence runs, zero-length ones
 * included.
 */
#include <gtest/gtest.h>

#include <string>

#include "ActionFixture.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"

using namespace engine;
using engine::testsupport::ActionFixture;

namespace {

TEST(Sequence, RunsEveryZeroLengthStepOnceAndInOrder) {
    ActionFixture f;
    std::string trace;
    // The letter is copied because the callback runs after this lambda has returned.
    auto mark = [&](char c) { return CallFunc::create([&trace, c] { trace += c; }); };
    f.node->runAction(Sequence::create(mark('a'), DelayTime::create(0), mark('b'), mark('c'),
                                       DelayTime::create(0.5f), mark('d'), DelayTime::create(0),
                                       mark('e'), nullptr));
    f.h.step();
    EXPECT_EQ(trace, "abc");
    f.h.step(28);  // 29 frames: just short of the half second
    EXPECT_EQ(trace, "abc");
    // Frame 30 reaches 0.5 s, and all that follows the delay runs within it.
    f.h.step();
    EXPECT_EQ(trace, "abcde");
    f.h.stepSeconds(1);
    EXPECT_EQ(trace, "abcde");
}

}  // namespace
