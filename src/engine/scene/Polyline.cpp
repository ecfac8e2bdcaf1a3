/*
 * Draws a line through a list of points as untextured quads. Each pair of neighbouring points is
 * widened in the node's space, mapped through the world transform and added to the draw list, and
 * square dots follow once the segments are in. All quads of a call share one colour and clip.
 */
#include "engine/scene/Polyline.h"

#include <cmath>

#include "engine/scene/DrawState.h"
#include "engine/scene/Quad.h"

namespace engine {

RefPtr<Polyline> Polyline::create(std::vector<Vec2> points, float width) {
    return RefPtr<Polyline>(new Polyline(std::move(points), width));
}

void Polyline::draw(DrawList& list, const AffineTransform& world, const DrawState& state) {
    if (state.opacity == 0 || width_ <= 0) return;
    const Color4B color = state.vertexColor();
    const float half = width_ / 2;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const Vec2 a = points_[i - 1], b = points_[i];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Coincident points have no direction, and dividing by their length below would be a
        // division by zero.
        if (length <= 0) continue;
        // Half the width across the segment, on either side.
        const Vec2 n{-dy / length * half, dx / length * half};
        // For (0, 0) to (30, 40) at width 10, n is (-4, 3), so the corners beside a are (4, -3)
        // and (-4, 3).
        const Vec2 corners[4] = {{a.x - n.x, a.y - n.y},
                                 {b.x - n.x, b.y - n.y},
                                 {b.x + n.x, b.y + n.y},
                                 {a.x + n.x, a.y + n.y}};
        DrawVertex v[4];
        for (int c = 0; c < 4; ++c) {
            const Vec2 w = world.apply(corners[c]);
            v[c] = {w.x, w.y, 0, 0, color};
        }
        list.addQuad(0, v, state.clip);
    }
    if (dot_ > 0)
        for (const Vec2& p : points_)
            addQuad(list, world, {p.x - dot_ / 2, p.y - dot_ / 2, dot_, dot_}, color, 0, QuadUV{},
                    state.clip);
}

}  // namespace engine
