#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/backend/CanvasFit.h"

struct SDL_Surface;

namespace engine {

/// Writes the window pixels of `windowRect` (inside fit.target) from an RGBA canvas: copied
/// when the canvas is shown at its own size, else sampled bilinearly, so text stays smooth in a
/// smaller window. Every window pixel takes one value whatever rectangles it is drawn in, so
/// rectangles copied on different frames meet without seams. Any 32-bit packed surface format.
/// The smoothed copy runs four channels at once where the processor has SSE2; `plainCode`
/// keeps to the word-wise code, which writes the same pixels (tests compare the two).
void blitCanvas(const std::uint8_t* rgba, const CanvasFit& fit, const PixelRect& windowRect,
                SDL_Surface* surface, bool plainCode = false);

/// Runs jobs 0..count-1 and returns when all are done, on as many threads as it has.
using BandRunner = std::function<void(int count, const std::function<void(int)>& job)>;

/// blitCanvas over each of `rects`, cut into bands of rows that `run` shares out: the same
/// pixels as one blitCanvas a rectangle, in a share of the time on several threads.
void blitCanvasInBands(const std::uint8_t* rgba, const CanvasFit& fit,
                       const std::vector<PixelRect>& rects, SDL_Surface* surface,
                       const BandRunner& run);

/// Paints the window pixels outside fit.target black: the bars around the canvas.
void clearBars(const CanvasFit& fit, SDL_Surface* surface);

}  // namespace engine
