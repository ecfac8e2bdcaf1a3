#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/PixelRect.h"
#include "engine/backend/RenderDevice.h"

namespace engine {

namespace raster {
struct Frame;
class StretchCache;
class WorkerPool;
struct Texture;
}  // namespace raster

/// Draws draw lists into its own RGBA canvas on the CPU, the picture SDL's software renderer
/// makes of them (SoftwareRenderDevice) at a fraction of the cost:
/// - the same pixels: vertices snapped to whole pixels as SDL snaps them, the same coverage
///   rule, nearest texels, the same colour modulation and blend arithmetic; flat-coloured
///   axis-aligned quads are copied as rectangles (linearly filtered when scaled) as SDL copies
///   them;
/// - quads culled and clipped before they are filled, spans filled with SSE2 or, where the
///   processor has it, AVX2 (chosen at run time), transparent texels skipped;
/// - horizontal bands of the canvas drawn on a small pool of threads;
/// - only what changed: the canvas is kept between frames and each render compares the new
///   list with the last one, redrawing just the rectangles whose pixels can differ.
///
///     RasterRenderDevice device(768, 1024);       // min(cores, 4) threads
///     textures->render(device, list, viewport);
///     present(device.pixels(), device.changedRects());
///
/// Textures are shared with the caller (createSharedTexture), never copied. Device texture ids
/// are never reused. Everything runs on the calling thread except the band workers, which only
/// run inside render() and runOnBandThreads().
class RasterRenderDevice : public RenderDevice {
public:
    /// Which fill code runs; Auto picks AVX2 when the processor has it (QUILL_RASTER_SIMD=sse2
    /// in the environment forces SSE2, =scalar the plain C++ reference).
    enum class Simd { Auto, Scalar, Sse2, Avx2 };

    /// A width x height canvas (fixed for the device's life), cleared to opaque black.
    /// `threads` 0 means min(cores this process may use, 4); 1 draws on the calling thread only.
    explicit RasterRenderDevice(int width, int height, int threads = 0, Simd simd = Simd::Auto);
    ~RasterRenderDevice() override;
    RasterRenderDevice(const RasterRenderDevice&) = delete;
    RasterRenderDevice& operator=(const RasterRenderDevice&) = delete;

    /// Copies the image (the form every device has); prefer createSharedTexture.
    TextureId createTexture(const Image& image) override;
    /// Keeps the shared picture itself. A null or empty picture (or one whose pixels are fewer
    /// than its size says) draws as a transparent 1 x 1 texture, as the SDL devices do.
    TextureId createSharedTexture(std::shared_ptr<const Image> image) override;
    void destroyTexture(TextureId id) override;
    /// Brings the canvas to what `list` shows at `viewport`, redrawing only what changed
    /// since the last render (everything after a viewport or clear-colour change, on the
    /// first frame, or when a texture the last frame used went or came).
    void render(const DrawList& list, const Viewport& viewport) override;
    /// The canvas, width x height RGBA.
    bool readPixels(Image& out) override;
    /// The next render() redraws the whole canvas, whatever changed.
    void invalidate() { fullRedraw_ = true; }

    /// The canvas: RGBA8, rows top to bottom, width * 4 bytes each.
    const std::uint8_t* pixels() const;
    int width() const { return width_; }
    int height() const { return height_; }
    /// The rectangles (pixels, y down, disjoint) the last render() redrew; empty when the
    /// picture did not change.
    const std::vector<PixelRect>& changedRects() const { return changed_; }

    /// Threads drawing bands (the calling thread included).
    int threadCount() const;
    /// Runs jobs 0..count-1 on the band threads, the calling thread taking its share, and
    /// returns when all are done: for work on the finished canvas, such as scaling it into a
    /// window, which would otherwise leave the other cores idle.
    void runOnBandThreads(int count, const std::function<void(int)>& job);
    /// The fill code in use (never Auto).
    Simd simd() const { return simd_; }
    std::size_t textureCount() const { return textures_.size(); }

private:
    const raster::Texture* findTexture(TextureId id);
    void drawRects(const std::vector<PixelRect>& rects);

    int width_;
    int height_;
    Simd simd_;
    std::vector<std::uint32_t> canvas_;
    std::unordered_map<TextureId, std::unique_ptr<raster::Texture>> textures_;
    std::unordered_set<TextureId> reportedMissing_;
    TextureId nextId_ = 1;

    std::unique_ptr<raster::Frame> frame_;             // the list being drawn
    std::unique_ptr<raster::Frame> previous_;          // the last one drawn, to compare with
    std::unique_ptr<raster::StretchCache> stretches_;  // scaled copies kept across frames
    bool fullRedraw_ = true;                           // the first frame, or invalidate()
    bool havePrevious_ = false;
    Viewport lastViewport_;
    Color4B lastClear_;
    std::vector<PixelRect> changed_;
    std::unique_ptr<raster::WorkerPool> pool_;
};

}  // namespace engine
