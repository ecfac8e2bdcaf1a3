#pragma once

#include "Manifest.h"
#include "Painter.h"

namespace assetgen {

/// Buttons, panels, bars, icons and the stage-themed frames of the screens.
class UiArt {
public:
    /// Paints `entry` when its kind is one of this painter's; false otherwise.
    static bool paint(Painter& p, const Entry& entry);

    /// A glossy rounded button face filling (x, y, w, h); `depth` is its darker bottom lip.
    static void buttonFace(Painter& p, double x, double y, double w, double h, double radius,
                           const Rgba& colour);
    /// Caption and symbol centred in a box, as on every button.
    static void caption(Painter& p, const std::string& text, const std::string& symbol, double x,
                        double y, double w, double h, const Rgba& fill);
    /// A framed panel (styles: parchment, wood, night, dark, light).
    static void panel(Painter& p, double x, double y, double w, double h, const std::string& style);
};

}  // namespace assetgen
