#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace engine {

/// A line through points in the node's space, drawn in its colour and opacity as one quad a
/// segment (untextured, so a chart costs one draw command), with a square dot on each point.
/// Charts and guides; not for curves.
///
///     auto line = Polyline::create({{0, 0}, {40, 30}, {80, 10}}, 3);
///     line->setColor({255, 200, 40});
class Polyline : public Node {
public:
    static RefPtr<Polyline> create(std::vector<Vec2> points = {}, float width = 2);

    void setPoints(std::vector<Vec2> points) { points_ = std::move(points); }
    const std::vector<Vec2>& getPoints() const { return points_; }
    void setLineWidth(float width) { width_ = width; }
    float getLineWidth() const { return width_; }
    /// The side of each point's dot; 0 for none.
    void setDotSize(float size) { dot_ = size; }

    void draw(DrawList& list, const AffineTransform& world, const DrawState& state) override;

protected:
    Polyline(std::vector<Vec2> points, float width) : points_(std::move(points)), width_(width) {}

private:
    std::vector<Vec2> points_;
    float width_;
    float dot_ = 0;
};

}  // namespace engine
