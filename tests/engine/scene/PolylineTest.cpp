/*
 * Draws polylines straight into a draw list, with no harness or scene, and compares the resulting
 * vertices with hand-computed corners. The transform is the identity, so vertex positions equal
 * the line's own coordinates.
 */
#include <gtest/gtest.h>

#include "engine/backend/DrawList.h"
#include "engine/base/AffineTransform.h"
#include "engine/scene/DrawState.h"
#include "engine/scene/Polyline.h"

namespace {

using engine::DrawList;
using engine::DrawState;
using engine::Polyline;
using engine::Vec2;

// Reads four consecutive vertices starting at quad * 4 without a bounds check, so callers assert
// the vertex count first.
std::vector<Vec2> corners(const DrawList& list, std::size_t quad) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back({list.vertices[quad * 4 + i].x, list.vertices[quad * 4 + i].y});
    return out;
}

TEST(Polyline, EachSegmentIsAQuadOfTheLinesWidthAcrossItInOneUntexturedCommand) {
    auto line = Polyline::create({{0, 0}, {10, 0}, {10, 20}}, 4);
    DrawState state;
    state.color = {200, 100, 50};
    state.opacity = 128;
    DrawList list;
    line->draw(list, engine::AffineTransform::identity(), state);
    ASSERT_EQ(list.vertices.size(), 8u);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, 0u);
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    // Corners run along the right side of the direction of travel and return along the left. Width
    // 4 puts them 2 units either side: y -2 and 2 for the first segment, x 12 and 8 for the upward
    // one.
    EXPECT_EQ(corners(list, 0), (std::vector<Vec2>{{0, -2}, {10, -2}, {10, 2}, {0, 2}}));
    EXPECT_EQ(corners(list, 1), (std::vector<Vec2>{{12, 0}, {12, 20}, {8, 20}, {8, 0}}));
    for (const auto& v : list.vertices) EXPECT_EQ(v.color, (engine::Color4B{200, 100, 50, 128}));
}

TEST(Polyline, DotsSitOnThePointsAndNothingDrawsWithoutASegmentOrOpacity) {
    auto line = Polyline::create({{5, 5}, {5, 5}}, 2);  // no length: no segment
    DrawList list;
    line->draw(list, engine::AffineTransform::identity(), DrawState{});
    EXPECT_TRUE(list.vertices.empty());
    line->setDotSize(6);
    line->draw(list, engine::AffineTransform::identity(), DrawState{});
    // One dot for each point, even though the points coincide. Size 6 around (5, 5) spans 2 to 8.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(corners(list, 0), (std::vector<Vec2>{{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
    DrawList none;
    DrawState hidden;
    // The dot size is still set, so zero opacity has to suppress dots as well as segments.
    hidden.opacity = 0;
    line->draw(none, engine::AffineTransform::identity(), hidden);
    EXPECT_TRUE(none.vertices.empty());
}

}  // namespace
