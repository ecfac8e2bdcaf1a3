#pragma once

#include "engine/backend/PixelRect.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Where the game's fixed-size canvas lands in a window: the largest rectangle of the canvas's
/// aspect that fits, centred, with bars on the two other sides (letterbox or pillarbox). It
/// also takes a window pixel back to the canvas pixel shown there, so touches land on what the
/// player saw whatever the window's size.
///
///     const CanvasFit fit = CanvasFit::make(768, 1024, 1366, 768);  // 576 x 768 at x = 395
///     Vec2 p = fit.toCanvas({395 + 288, 384});                      // (384, 512)
struct CanvasFit {
    int canvasWidth = 0, canvasHeight = 0;
    PixelRect target;  // window pixels showing the canvas

    bool operator==(const CanvasFit&) const = default;

    /// A canvas or window of no area gives an empty target, and toCanvas returns its input.
    static CanvasFit make(int canvasWidth, int canvasHeight, int windowWidth, int windowHeight);

    /// Canvas pixels per window pixel along each axis; edges map onto edges exactly.
    Vec2 toCanvas(Vec2 windowPixel) const;
    /// The window pixels a canvas rectangle covers, grown by `margin` window pixels (a
    /// smoothing scale reads neighbours) and kept inside the target.
    PixelRect toWindow(const PixelRect& canvasRect, int margin = 0) const;
};

/// The largest window of the canvas's aspect inside an area (the screen's usable bounds less
/// the title bar), at least `minimum` high; for the first start and for a remembered size that
/// no longer fits.
Size fitWindowSize(Size canvas, Size area, float minimumHeight = 320);

}  // namespace engine
