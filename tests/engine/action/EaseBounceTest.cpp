#include <gtest/gtest.h>

#include "ActionFixture.h"
#include "engine/action/EaseBounceIn.h"
#include "engine/action/EaseBounceOut.h"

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

}  // namespace
