#pragma once

#include "Manifest.h"
#include "Painter.h"

namespace assetgen {

/// The two playable scribes: standing, turned to the side with a wave, and as a pair.
class FigureArt {
public:
    /// Paints `entry` when its kind is one of this painter's; false otherwise.
    static bool paint(Painter& p, const Entry& entry);

    /// One scribe standing on (cx, footY), `height` tall; `female` picks the look, `wave`
    /// raises the free hand, `lookLeft` turns the face toward the left.
    static void person(Painter& p, double cx, double footY, double height, bool female, bool wave,
                       bool lookLeft);
};

}  // namespace assetgen
