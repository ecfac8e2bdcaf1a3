#include "engine/backend/sdl/CanvasBlit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// One axis of a bilinear scale: for each window pixel, the two canvas pixels it reads and the
// second one's weight out of 256. Sample centres line up: window pixel i shows canvas point
// (i + 0.5) * canvas / window - 0.5.
struct Taps {
    std::vector<int> first, second;
    std::vector<std::uint32_t> weight;

    void build(int from, int count, int targetStart, int targetSize, int canvasSize) {
        first.resize(count);
        second.resize(count);
        weight.resize(count);
        const double step = double(canvasSize) / targetSize;
        for (int i = 0; i < count; ++i) {
            const double at =
                std::clamp((from + i - targetStart + 0.5) * step - 0.5, 0.0, canvasSize - 1.0);
            const int lo = int(at);
            first[i] = lo;
            second[i] = std::min(lo + 1, canvasSize - 1);
            weight[i] = std::uint32_t(std::lround((at - lo) * 256));
            if (weight[i] == 256) {  // rounding reached the next pixel
                first[i] = second[i];
                weight[i] = 0;
            }
        }
    }
};

struct Packer {
    int rShift, gShift, bShift;
    std::uint32_t alpha;

    explicit Packer(const SDL_PixelFormat& f)
        : rShift(f.Rshift), gShift(f.Gshift), bShift(f.Bshift), alpha(f.Amask) {}
    std::uint32_t operator()(std::uint32_t r, std::uint32_t g, std::uint32_t b) const {
        return (r << rShift) | (g << gShift) | (b << bShift) | alpha;
    }
};

}  // namespace

void blitCanvas(const std::uint8_t* rgba, const CanvasFit& fit, const PixelRect& windowRect,
                SDL_Surface* surface) {
    if (!rgba || !surface || windowRect.empty() || surface->format->BytesPerPixel != 4) return;
    const PixelRect& t = fit.target;
    const int x0 = std::max(windowRect.x, std::max(t.x, 0));
    const int y0 = std::max(windowRect.y, std::max(t.y, 0));
    const int x1 = std::min({windowRect.x + windowRect.w, t.x + t.w, surface->w});
    const int y1 = std::min({windowRect.y + windowRect.h, t.y + t.h, surface->h});
    if (x1 <= x0 || y1 <= y0) return;
    const Packer pack(*surface->format);
    const std::size_t canvasRow = std::size_t(fit.canvasWidth) * 4;
    auto* out = static_cast<std::uint8_t*>(surface->pixels);

    if (t.w == fit.canvasWidth && t.h == fit.canvasHeight) {
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* src = rgba + std::size_t(y - t.y) * canvasRow + (x0 - t.x) * 4;
            auto* dst =
                reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * surface->pitch) + x0;
            for (int x = x0; x < x1; ++x, src += 4) *dst++ = pack(src[0], src[1], src[2]);
        }
        return;
    }

    Taps cols, rows;
    cols.build(x0, x1 - x0, t.x, t.w, fit.canvasWidth);
    rows.build(y0, y1 - y0, t.y, t.h, fit.canvasHeight);
    // Two channels at a time: red and blue in one word, green and alpha in another, each lane
    // 16 bits wide so a weight of up to 256 cannot carry into its neighbour.
    auto lerp = [](std::uint32_t a, std::uint32_t b, std::uint32_t w) {
        const std::uint32_t rb =
            (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
        const std::uint32_t ga =
            ((((a >> 8) & 0xFF00FFu) * (256 - w) + ((b >> 8) & 0xFF00FFu) * w)) & 0xFF00FF00u;
        return rb | ga;
    };
    for (int j = 0; j < y1 - y0; ++j) {
        const auto* top =
            reinterpret_cast<const std::uint32_t*>(rgba + std::size_t(rows.first[j]) * canvasRow);
        const auto* bottom =
            reinterpret_cast<const std::uint32_t*>(rgba + std::size_t(rows.second[j]) * canvasRow);
        const std::uint32_t wy = rows.weight[j];
        auto* dst =
            reinterpret_cast<std::uint32_t*>(out + std::size_t(y0 + j) * surface->pitch) + x0;
        for (int i = 0; i < x1 - x0; ++i) {
            const int a = cols.first[i], b = cols.second[i];
            const std::uint32_t wx = cols.weight[i];
            const std::uint32_t p =
                lerp(lerp(top[a], top[b], wx), lerp(bottom[a], bottom[b], wx), wy);
            // In memory R, G, B, A: a little-endian word reads 0xAABBGGRR.
            *dst++ = pack(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF);
        }
    }
}

void blitCanvasInBands(const std::uint8_t* rgba, const CanvasFit& fit,
                       const std::vector<PixelRect>& rects, SDL_Surface* surface,
                       const BandRunner& run) {
    // Every window pixel takes one value whatever rectangle it is copied in, so bands meet
    // without seams. A band is large enough that its setup is lost in it.
    constexpr int kBandRows = 32;
    std::vector<PixelRect> bands;
    for (const PixelRect& r : rects)
        for (int y = r.y; y < r.bottom(); y += kBandRows)
            bands.push_back({r.x, y, r.w, std::min(kBandRows, r.bottom() - y)});
    run(static_cast<int>(bands.size()),
        [&](int i) { blitCanvas(rgba, fit, bands[std::size_t(i)], surface); });
}

void clearBars(const CanvasFit& fit, SDL_Surface* surface) {
    if (!surface) return;
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const PixelRect& t = fit.target;
    const SDL_Rect bars[4] = {
        {0, 0, surface->w, t.y},                               // above
        {0, t.y + t.h, surface->w, surface->h - (t.y + t.h)},  // below
        {0, t.y, t.x, t.h},                                    // left
        {t.x + t.w, t.y, surface->w - (t.x + t.w), t.h},       // right
    };
    for (const SDL_Rect& r : bars)
        if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
}

}  // namespace engine
