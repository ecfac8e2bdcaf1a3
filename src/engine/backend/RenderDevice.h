#pragma once

#include <memory>

#include "engine/backend/DrawList.h"
#include "engine/backend/Image.h"

namespace engine {

/// Where a design-space draw list lands in pixels. (offsetX, offsetY) is the design point shown
/// at the target's bottom-left corner; the y axis flips (design y up, pixels y down):
///     pixel x = (x - offsetX) * scale
///     pixel y = pixelHeight - (y - offsetY) * scale
/// Under the fixed-width policy offsetX is 0 and offsetY is the visible origin's design y.
struct Viewport {
    float scale = 1;
    float offsetX = 0;  // design units
    float offsetY = 0;  // design units
    int pixelWidth = 768;
    int pixelHeight = 1024;

    bool operator==(const Viewport&) const = default;
};

/// Draws draw lists. The SDL window, the SDL software surface and the recording null device
/// implement it. Textures are created from decoded images and identified by id.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual TextureId createTexture(const Image& image) = 0;
    /// The same from a picture the caller shares: a device that draws from CPU memory keeps
    /// the pointer rather than a copy of the pixels. By default the pixels are copied as above.
    /// (A name of its own, so devices that override only the copying form hide nothing.)
    virtual TextureId createSharedTexture(std::shared_ptr<const Image> image) {
        static const Image kEmpty;
        return createTexture(image ? *image : kEmpty);
    }
    virtual void destroyTexture(TextureId id) = 0;
    /// Clears to the list's clear colour and draws every command.
    virtual void render(const DrawList& list, const Viewport& viewport) = 0;
    /// The last rendered frame; false when this device keeps no pixels.
    virtual bool readPixels(Image& out) = 0;
};

}  // namespace engine
