#pragma once

#include <algorithm>

namespace engine {

/// A rectangle of whole pixels on a canvas, y down: columns [x, x + w), rows [y, y + h).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    long long area() const { return empty() ? 0 : static_cast<long long>(w) * h; }

    PixelRect intersect(const PixelRect& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return r > l && b > t ? PixelRect{l, t, r - l, b - t} : PixelRect{};
    }
    /// The smallest rectangle holding both (an empty one adds nothing).
    PixelRect unite(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    bool intersects(const PixelRect& o) const { return !intersect(o).empty(); }

    bool operator==(const PixelRect&) const = default;
};

}  // namespace engine
