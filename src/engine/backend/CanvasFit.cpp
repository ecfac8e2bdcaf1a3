/*
 * Converts between a fixed-size canvas and the window rectangle that shows it. make computes that
 * rectangle as target, and toCanvas and toWindow use it for the two directions, treating an empty
 * one as nothing to convert. fitWindowSize stands apart and picks a size for the window itself.
 */
#include "engine/backend/CanvasFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

CanvasFit CanvasFit::make(int canvasWidth, int canvasHeight, int windowWidth, int windowHeight) {
    CanvasFit fit;
    fit.canvasWidth = canvasWidth;
    fit.canvasHeight = canvasHeight;
    if (canvasWidth <= 0 || canvasHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return fit;
    // A 100 x 200 canvas in a 400 x 300 window has ratios 4 and 1.5; the smaller gives 150 x 300
    // at x = 125, y = 0.
    const double scale =
        std::min(double(windowWidth) / canvasWidth, double(windowHeight) / canvasHeight);
    // The side that limits the scale fills the window exactly; the other is rounded.
    const int w = std::clamp(int(std::lround(canvasWidth * scale)), 1, windowWidth);
    // The lower bound of 1 keeps a very thin canvas from rounding to an empty target.
    const int h = std::clamp(int(std::lround(canvasHeight * scale)), 1, windowHeight);
    fit.target = {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
    return fit;
}

Vec2 CanvasFit::toCanvas(Vec2 p) const {
    if (target.empty()) return p;
    return {(p.x - target.x) * canvasWidth / float(target.w),
            (p.y - target.y) * canvasHeight / float(target.h)};
}

PixelRect CanvasFit::toWindow(const PixelRect& r, int margin) const {
    if (target.empty() || r.empty()) return {};
    const double sx = double(target.w) / canvasWidth, sy = double(target.h) / canvasHeight;
    // Floor here and ceil below round outwards, so window pixels only partly covered are included.
    const int left = std::max(target.x, target.x + int(std::floor(r.x * sx)) - margin);
    const int top = std::max(target.y, target.y + int(std::floor(r.y * sy)) - margin);
    const int right =
        std::min(target.x + target.w, target.x + int(std::ceil((r.x + r.w) * sx)) + margin);
    const int bottom =
        std::min(target.y + target.h, target.y + int(std::ceil((r.y + r.h) * sy)) + margin);
    // A rectangle wholly outside the canvas ends up with crossed edges after the clamping.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

Size fitWindowSize(Size canvas, Size area, float minimumHeight) {
    if (canvas.width <= 0 || canvas.height <= 0) return canvas;
    float scale = std::min(area.width / canvas.width, area.height / canvas.height);
    // The minimum height wins over the area: a 400 x 800 canvas in 300 x 240 would scale by 0.3,
    // but 320 / 800 raises it to 0.4, giving 160 x 320.
    scale = std::max(scale, minimumHeight / canvas.height);
    return {std::floor(canvas.width * scale), std::floor(canvas.height * scale)};
}

}  // namespace engine
