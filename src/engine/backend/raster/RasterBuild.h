#pragma once

#include <functional>

#include "engine/backend/RenderDevice.h"
#include "engine/backend/raster/RasterFrame.h"

namespace engine::raster {

/// The texture a command draws with, or null (untextured) for 0 and unknown ids.
using TextureLookup = std::function<const Texture*(TextureId)>;

/// Turns `list` into `out`'s operations for a width x height canvas, deciding as SDL 2.26's
/// software renderer does (through SdlRenderDevice) what is drawn how: flat-coloured
/// axis-aligned quads become rectangle copies or fills, everything else triangles.
/// Stretched copies come from `cache` when it holds them (and are kept there), when given.
void buildFrame(Frame& out, const DrawList& list, const Viewport& viewport, int width, int height,
                const TextureLookup& lookup, StretchCache* cache = nullptr);

}  // namespace engine::raster
