#pragma once

#include <string>

namespace assetgen {

/// A colour with channels from 0 to 1, as cairo takes them.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;

    static Rgba bytes(int r, int g, int b, int a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }
    /// Toward white by t (0 to 1), keeping alpha.
    Rgba lighter(double t) const { return mix({1, 1, 1, a}, t); }
    /// Toward black by t (0 to 1), keeping alpha.
    Rgba darker(double t) const { return mix({0, 0, 0, a}, t); }
    Rgba mix(const Rgba& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    /// Relative luminance, for picking a legible text colour on a fill.
    double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

    /// "#rrggbb", "#rrggbbaa" or one of the palette's names (green, blue, gold...); grey
    /// when the name is unknown, so a typo shows as a dull picture rather than a failure.
    static Rgba parse(const std::string& text);
};

}  // namespace assetgen
