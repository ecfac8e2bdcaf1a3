#pragma once

// The raster device's own pieces: textures, a draw list turned into drawing operations the way
// SDL's software renderer would draw it, and the fills. Not for use outside backend/raster.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/backend/Image.h"
#include "engine/backend/PixelRect.h"

namespace engine::raster {

struct Texture {
    std::shared_ptr<const Image> image;  // shared with the texture cache, never copied
    const std::uint8_t* rgba = nullptr;
    int width = 1;
    int height = 1;
};

/// How a copied rectangle's pixels meet the canvas. SDL picks a different blitter for an
/// unmodulated alpha copy, with its own rounding (>> 8 in place of / 255).
enum class Formula : std::uint8_t {
    Modulated,  // modulate, premultiply, blend by / 255: triangles, tinted copies, fills, adding
    PlainAlpha  // an untinted alpha copy: opaque texels copied, others by (x * a) >> 8
};

/// One triangle as SDL rasterises it: corners truncated to whole pixels, doubled so pixel
/// centres are whole numbers, texel corners truncated and pulled in from the far edges.
/// Everything a band needs to fill its rows of it.
struct Triangle {
    PixelRect box;  // bounding pixels within the clip
    std::int64_t area = 0;
    // Edge i at pixel (x, y) is ex*x + ey*y + ec; the pixel is inside when it is >= t.
    std::int64_t ex[3] = {}, ey[3] = {}, ec[3] = {};
    std::int32_t t[3] = {};
    // Texel column and row at (x, y): floor((n*x + n*y + n) / area), exactly as SDL divides.
    std::int64_t ux = 0, uy = 0, uc = 0, vx = 0, vy = 0, vc = 0;
    Color4B color[3];
    bool uniform = true;       // all corners the same colour
    bool texelsInside = true;  // every texel corner inside the texture
};

struct Op {
    enum class Kind : std::uint8_t {
        TexTriangle,   // textured triangle (SDL_SW_BlitTriangle)
        FillTriangle,  // untextured triangle (SDL_SW_FillTriangle)
        Blit,          // a texture rectangle copied 1:1 (SDL_BlitSurface)
        FillRect       // a flat rectangle (SDL_BlendFillRect)
    };
    Kind kind = Kind::FillRect;
    BlendMode blend = BlendMode::Alpha;
    Formula formula = Formula::Modulated;
    PixelRect bounds;  // every pixel it can change; inside the clip and the canvas
    const Texture* texture = nullptr;
    Color4B color;                              // modulation, or the fill colour
    std::uint32_t index = 0;                    // its Triangle, or its Blit
    std::uint32_t keyBegin = 0, keyLength = 0;  // what it draws, to compare frames by
};

/// A rectangle copy whose clipping is done: canvas pixels `dest` take source pixels from
/// (srcX, srcY) on, rows `srcPitch` texels apart. Scaled copies were stretched into the
/// frame's own buffer first, as SDL stretches into a temporary surface.
struct Blit {
    PixelRect dest;
    const std::uint8_t* src = nullptr;
    int srcPitch = 0;  // in pixels
    int srcX = 0, srcY = 0;
};

/// A draw list prepared for drawing: operations in drawing order.
struct Frame {
    std::vector<Op> ops;
    std::vector<Triangle> triangles;
    std::vector<Blit> blits;
    std::vector<std::int32_t> keys;
    std::vector<std::shared_ptr<const std::vector<std::uint32_t>>> stretched;  // scaled copies
    Color4B clear;

    void reset() {
        ops.clear();
        triangles.clear();
        blits.clear();
        keys.clear();
        stretched.clear();
    }
    bool sameOp(const Frame& other, std::size_t mine, std::size_t theirs) const;
};

/// Scaled copies kept from frame to frame, so a still picture stretched to the screen (a
/// background) is stretched once rather than on every frame, and a pulsing button's few sizes
/// once each. Keyed by the device's texture id (never reused; texture pixels never change) and
/// the stretch's sizes, window and mirroring. Kept for two seconds unused, within a budget.
class StretchCache {
public:
    using Pixels = std::shared_ptr<const std::vector<std::uint32_t>>;
    using Key = std::vector<std::int64_t>;

    /// The pixels kept under `key`, or null; a hit keeps them for this frame and the next.
    Pixels find(const Key& key);
    void keep(Key key, Pixels pixels);
    /// Forgets what has not been used for a while, and the oldest while over the budget.
    void endFrame();
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

    static constexpr std::uint64_t kKeepFrames = 120;
    static constexpr std::size_t kBudgetBytes = 16u << 20;

private:
    struct Entry {
        Pixels pixels;
        std::uint64_t lastUsed = 0;
    };
    std::map<Key, Entry> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
};

/// Fills for one span or row; each set (scalar, SSE2, AVX2) gives the same pixels.
struct TexSpanState {
    std::int64_t qu, ru, qv, rv;  // texel column and row at the first pixel and remainders
};
struct TexGradient {
    std::int64_t area;
    std::int64_t duq[9], dur[9];  // k pixels on: the column moves by duq[k], remainder dur[k]
    std::int64_t dvq[9], dvr[9];  // the same for the row
    // The same for k = 0..7 in 32 bits, rows as texel offsets (times the texture's width), for
    // the vector fills' lanes.
    alignas(32) std::int32_t laneUq[8], laneUr[8], laneVq[8], laneVr[8];
};
struct Kernels {
    // `count` pixels of a textured triangle's span, uniform modulation.
    void (*texSpan)(std::uint32_t* dst, int count, const Texture& tex, const TexGradient& g,
                    TexSpanState s, Color4B mod, BlendMode blend);
    // `count` pixels copied from `src` onto `dst` (SDL's blitters).
    void (*blitRow)(std::uint32_t* dst, const std::uint8_t* src, int count, Color4B mod,
                    BlendMode blend, Formula formula);
    // `count` pixels of a flat colour blended by alpha (SDL_BlendFillRect's arithmetic).
    void (*fillRow)(std::uint32_t* dst, int count, Color4B color);
};
const Kernels& scalarKernels();
const Kernels& sse2Kernels();  // the scalar ones off x86
const Kernels& avx2Kernels();  // only where the processor has AVX2
bool cpuHasAvx2();

/// Draws `op` of `frame` into `canvas` (width pixels a row), only inside `scissor`.
void drawOp(const Frame& frame, const Op& op, std::uint32_t* canvas, int width,
            const PixelRect& scissor, const Kernels& kernels);

}  // namespace engine::raster
