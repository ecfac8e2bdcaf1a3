#pragma once

#include <cstdint>
#include <vector>

#include "engine/backend/CanvasFit.h"
#include "engine/backend/RenderDevice.h"

namespace engine {

/// A render device that draws into pixels of its own, kept from frame to frame, which a window
/// then copies to the screen: the path for machines without a GPU. Knowing which rectangles a
/// frame changed lets the window copy only those.
class CanvasRenderDevice : public RenderDevice {
public:
    virtual int getCanvasWidth() const = 0;
    virtual int getCanvasHeight() const = 0;
    /// RGBA8, rows of width * 4 bytes, top row first; valid until the next render.
    virtual const std::uint8_t* getCanvasPixels() const = 0;
    /// Canvas rectangles the last render changed; empty when it changed nothing.
    virtual const std::vector<PixelRect>& getChangedRects() const = 0;
};

}  // namespace engine
