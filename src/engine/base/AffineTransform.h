#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Rotation by `degrees` clockwise, as the scene graph measures it.
    static AffineTransform rotation(float degrees);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Returns this ∘ other: other is applied first, then this.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform inverse() const;
    /// Axis-aligned bounds of `r` after the transform.
    Rect apply(const Rect& r) const;
};

}  // namespace engine
