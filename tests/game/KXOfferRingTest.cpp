/*
 * Has a ring draw straight into a DrawList, without a scene, and measures the quads it gets back.
 * The turns covered by lit and by dark quads are added up and must come to the share left and the
 * share spent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/backend/DrawList.h"
#include "engine/scene/DrawState.h"
#include "game/KXOfferRing.h"

namespace {

/// Turns clockwise from the top of the point `p` about `centre`, in 0..1.
float turnsOf(engine::Vec2 p, engine::Vec2 centre) {
    // Passing x before y makes the angle start at the top and grow clockwise. A point to the right
    // gives 0.25; one to the left gives -0.25, which becomes 0.75.
    float t = std::atan2(p.x - centre.x, p.y - centre.y) / (2 * std::numbers::pi_v<float>);
    return t < 0 ? t + 1 : t;
}

TEST(OfferRingTest, LightsTheShareLeftAndDarkensThePartSpentClockwiseFromTheTop) {
    constexpr float kInner = 36, kOuter = 42;
    const engine::Color3B lit{240, 146, 40};
    const engine::Vec2 centre{kOuter, kOuter};
    for (float share : {1.0f, 0.75f, 0.25f, 0.0f}) {
        SCOPED_TRACE(share);
        auto ring = KXOfferRing::create(kInner, kOuter);
        EXPECT_EQ(ring->getContentSize(), (engine::Size{84, 84}));
        ring->setShare(share);
        engine::DrawState state;
        state.color = lit;
        engine::DrawList list;
        ring->draw(list, engine::AffineTransform::identity(), state);

        float litTurns = 0, spentTurns = 0;
        ASSERT_EQ(list.vertices.size() % 4, 0u);
        for (std::size_t q = 0; q < list.vertices.size(); q += 4) {
            const engine::DrawVertex* v = &list.vertices[q];
            engine::Vec2 mid;
            for (int c = 0; c < 4; ++c) {
                const float r = std::hypot(v[c].x - centre.x, v[c].y - centre.y);
                // The fringe may reach about one unit beyond either edge of the band.
                EXPECT_GE(r, kInner - 1.01f);
                EXPECT_LE(r, kOuter + 1.01f);
                mid = {mid.x + v[c].x / 4, mid.y + v[c].y / 4};
            }
            if (v[0].color.a != 255) continue;  // the edges' fringe
            float width = turnsOf({v[2].x, v[2].y}, centre) - turnsOf({v[1].x, v[1].y}, centre);
            // A quad that ends at the top wraps round: from 0.98 to 0 gives -0.98, and adding 1
            // gives its true width of 0.02.
            if (width < 0) width += 1;
            const float at = turnsOf(mid, centre);
            if (v[0].color == engine::Color4B(lit, 255)) {
                // With a share of 0.75 the dark part runs from 0 to 0.25 and the lit part from
                // there to 1.
                EXPECT_GE(at, 1 - share) << "lit where the window is left";
                litTurns += width;
            } else {
                EXPECT_LE(at, 1 - share) << "dark where it is spent";
                spentTurns += width;
            }
        }
        EXPECT_NEAR(litTurns, share, 0.001);
        EXPECT_NEAR(spentTurns, 1 - share, 0.001);
    }
}

}  // namespace
