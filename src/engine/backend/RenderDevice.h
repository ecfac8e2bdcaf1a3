#pragma once

#include "engine/backend/DrawList.h"
#include "engine/backend/Image.h"

namespace engine {

/// Where a design-space draw list lands in pixels: pixel = design * scale + offset, with the
/// y axis flipped (design y up, pixels y down) over a target `pixelHeight` tall.
struct Viewport {
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;  // in design units of the visible origin (fixed-width policy)
    int pixelWidth = 768;
    int pixelHeight = 1024;
};

/// Draws draw lists. The SDL window, the SDL software surface and the recording null device
/// implement it. Textures are created from decoded images and identified by id.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    /// Clears to the list's clear colour and draws every command.
    virtual void render(const DrawList& list, const Viewport& viewport) = 0;
    /// The last rendered frame; false when this device keeps no pixels.
    virtual bool readPixels(Image& out) = 0;
};

}  // namespace engine
