#pragma once

#include <cstdint>

#include "engine/backend/CanvasFit.h"

struct SDL_Surface;

namespace engine {

/// Writes the window pixels of `windowRect` (inside fit.target) from an RGBA canvas: copied
/// when the canvas is shown at its own size, else sampled bilinearly, so text stays smooth in a
/// smaller window. Every window pixel takes one value whatever rectangles it is drawn in, so
/// rectangles copied on different frames meet without seams. Any 32-bit packed surface format.
void blitCanvas(const std::uint8_t* rgba, const CanvasFit& fit, const PixelRect& windowRect,
                SDL_Surface* surface);

/// Paints the window pixels outside fit.target black: the bars around the canvas.
void clearBars(const CanvasFit& fit, SDL_Surface* surface);

}  // namespace engine
