/*
 * Checks that a 90 degree rotation takes (0, 1) to (1, 0), and that an inverse undoes a mix of
 * translation, unequal scaling and rotation within float rounding.
 */
#include <gtest/gtest.h>

#include "engine/base/AffineTransform.h"

namespace engine {
namespace {

TEST(AffineTransform, RotationIsClockwiseAndInverseUndoesIt) {
    const auto r = AffineTransform::rotation(90);
    const Vec2 p = r.apply(Vec2{0, 1});
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    const auto t =
        AffineTransform::translation(10, 20).concat(AffineTransform::scaling(2, 3)).concat(r);
    const Vec2 back = t.inverse().apply(t.apply(Vec2{5, -7}));
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, -7, 1e-4);
}

}  // namespace
}  // namespace engine
