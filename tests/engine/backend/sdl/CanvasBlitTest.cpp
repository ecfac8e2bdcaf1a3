#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/raster/WorkerPool.h"
#include "engine/backend/sdl/CanvasBlit.h"

namespace engine {
namespace {

// Columns alternate black and white; at half size each window pixel sits between a black and a
// white one, so it must come out mid-grey, in every surface channel order, and rectangles
// copied apart must give what one whole copy gives.
TEST(CanvasBlit, SmoothsAtHalfSizeAndRectanglesMeetWithoutSeams) {
    constexpr int kW = 64, kH = 32;
    std::vector<std::uint8_t> canvas(kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int k = 0; k < 4; ++k) canvas[(y * kW + x) * 4 + k] = (x % 2 || k == 3) ? 255 : 0;
    const CanvasFit fit = CanvasFit::make(kW, kH, kW / 2, kH / 2);
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888}) {
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, kW / 2, kH / 2, 32, format);
        SDL_Surface* parts = SDL_CreateRGBSurfaceWithFormat(0, kW / 2, kH / 2, 32, format);
        blitCanvas(canvas.data(), fit, fit.target, whole);
        blitCanvas(canvas.data(), fit, {0, 0, 11, 16}, parts);
        blitCanvas(canvas.data(), fit, {11, 0, 21, 7}, parts);
        blitCanvas(canvas.data(), fit, {11, 7, 21, 9}, parts);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(static_cast<Uint32*>(whole->pixels)[5], whole->format, &r, &g, &b);
        EXPECT_NEAR(r, 128, 1);
        EXPECT_NEAR(g, 128, 1);
        EXPECT_NEAR(b, 128, 1);
        EXPECT_EQ(0,
                  std::memcmp(whole->pixels, parts->pixels, std::size_t(whole->pitch) * whole->h));
        SDL_FreeSurface(whole);
        SDL_FreeSurface(parts);
    }
}

// The four-channel copy and the word-wise one write the same pixels, smaller and larger, in
// each surface channel order.
TEST(CanvasBlit, TheFastCopyWritesThePixelsOfThePlainOne) {
    constexpr int kW = 97, kH = 61;
    std::vector<std::uint8_t> canvas(kW * kH * 4);
    std::uint32_t seed = 11;
    for (auto& byte : canvas)
        byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    for (const auto& [w, h] : {std::pair{92, 58}, std::pair{41, 77}, std::pair{160, 101}}) {
        const CanvasFit fit = CanvasFit::make(kW, kH, w, h);
        for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                              SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGRA8888}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " +
                         SDL_GetPixelFormatName(format));
            SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
            SDL_Surface* fast = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
            blitCanvas(canvas.data(), fit, fit.target, plain, true);
            blitCanvas(canvas.data(), fit, fit.target, fast);
            EXPECT_EQ(0, std::memcmp(plain->pixels, fast->pixels, std::size_t(plain->pitch) * h));
            SDL_FreeSurface(plain);
            SDL_FreeSurface(fast);
        }
    }
}

// Bands shared out on several threads make the picture one copy a rectangle makes, at a
// scale whose taps fall differently on every row, including rectangles that overlap.
TEST(CanvasBlit, BandsOnSeveralThreadsGiveTheSinglePassPicture) {
    constexpr int kW = 400, kH = 600, kWindowW = 263, kWindowH = 395;
    std::vector<std::uint8_t> canvas(kW * kH * 4);
    std::uint32_t seed = 7;
    for (auto& byte : canvas)
        byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    const CanvasFit fit = CanvasFit::make(kW, kH, kWindowW, kWindowH);
    const std::vector<PixelRect> rects{fit.target, {3, 40, 190, 200}, {50, 90, 160, 207}};
    SDL_Surface* single =
        SDL_CreateRGBSurfaceWithFormat(0, kWindowW, kWindowH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* banded =
        SDL_CreateRGBSurfaceWithFormat(0, kWindowW, kWindowH, 32, SDL_PIXELFORMAT_RGB888);
    for (const PixelRect& r : rects) blitCanvas(canvas.data(), fit, r, single);
    raster::WorkerPool pool(3);
    int jobs = 0;
    blitCanvasInBands(canvas.data(), fit, rects, banded,
                      [&](int count, const std::function<void(int)>& job) {
                          jobs = count;
                          pool.run(count, job);
                      });
    EXPECT_GT(jobs, 3);
    EXPECT_EQ(0,
              std::memcmp(single->pixels, banded->pixels, std::size_t(single->pitch) * single->h));
    SDL_FreeSurface(single);
    SDL_FreeSurface(banded);
}

}  // namespace
}  // namespace engine
