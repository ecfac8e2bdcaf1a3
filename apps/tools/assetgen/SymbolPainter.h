#pragma once

#include <optional>
#include <string>

#include "Painter.h"

namespace assetgen {

/// Draws the small pictograms the pack is built from (star, coin, lock, scissors...), so
/// the same idea looks the same on a button, an icon and a tutorial card.
class SymbolPainter {
public:
    /// Draws symbol `name` centred at (cx, cy) in a square of side `size`. With `mono` the
    /// whole symbol takes that colour and its inner details are cut out (for captions on
    /// buttons); without it the symbol has its own colours. Unknown names draw a "?" disc.
    static void draw(Painter& p, const std::string& name, double cx, double cy, double size,
                     std::optional<Rgba> mono = std::nullopt, bool shadow = true);
    /// True when `name` is a symbol this painter knows.
    static bool knows(const std::string& name);
};

}  // namespace assetgen
