#include "engine/backend/sdl/CanvasBlit.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The smoothed copy of one window row, four channels of a pixel at a time in 16-bit lanes:
// per channel (x * (256 - w) + y * w) >> 8 horizontally, then vertically, as the word-wise
// scalar path does, so both write the same pixels. For surfaces whose colour bytes are red,
// green, blue (or blue, green, red) in the low three, alpha or nothing in the top one: every
// window surface SDL gives on the desktops the game runs on.
#if defined(__SSE2__)
bool blitRowSse2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t wy,
                 const Taps& cols, const SDL_PixelFormat& format, std::uint32_t* dst) {
    const bool rgb = format.Rshift == 0 && format.Gshift == 8 && format.Bshift == 16;
    const bool bgr = format.Rshift == 16 && format.Gshift == 8 && format.Bshift == 0;
    if (!(rgb || bgr) || (format.Amask != 0 && format.Amask != 0xFF000000u)) return false;
    const __m128i zero = _mm_setzero_si128();
    const __m128i down = _mm_set1_epi16(static_cast<short>(256 - wy));
    const __m128i up = _mm_set1_epi16(static_cast<short>(wy));
    const std::uint32_t alpha = format.Amask;
    const int count = static_cast<int>(cols.first.size());
    for (int i = 0; i < count; ++i) {
        const int a = cols.first[std::size_t(i)], b = cols.second[std::size_t(i)];
        const auto wx = static_cast<short>(cols.weight[std::size_t(i)]);
        const auto left = static_cast<short>(256 - wx);
        // Lanes 0-3 weigh the left pixel, 4-7 the right one.
        const __m128i w = _mm_set_epi16(wx, wx, wx, wx, left, left, left, left);
        auto across = [&](const std::uint32_t* row) {
            const __m128i pair =
                _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[a])),
                                                     _mm_cvtsi32_si128(static_cast<int>(row[b]))),
                                  zero);
            const __m128i weighed = _mm_mullo_epi16(pair, w);
            return _mm_srli_epi16(_mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)), 8);
        };
        __m128i p = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(across(top), down), _mm_mullo_epi16(across(bottom), up)),
            8);
        if (bgr) p = _mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 0, 1, 2));
        const auto packed = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
        dst[i] = (packed & 0x00FFFFFFu) | alpha;
    }
    return true;
}
#endif

}  // namespace

void blitCanvas(const std::uint8_t* rgba, const CanvasFit& fit, const PixelRect& windowRect,
                SDL_Surface* surface, bool plainCode) {
    (void)plainCode;  // a choice only where there is SSE2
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
#if defined(__SSE2__)
        if (!plainCode && blitRowSse2(top, bottom, wy, cols, *surface->format, dst)) continue;
#endif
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
    // A few small rectangles (a typed letter, a timer bar) cost less than waking another
    // thread: they are copied on the calling one.
    constexpr int kBandRows = 32;
    constexpr long long kSharedPixels = 64 * 1024;
    long long pixels = 0;
    for (const PixelRect& r : rects) pixels += static_cast<long long>(r.w) * r.h;
    if (pixels < kSharedPixels) {
        for (const PixelRect& r : rects) blitCanvas(rgba, fit, r, surface);
        return;
    }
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
