// Cost of drawing one busy game frame on a 768 x 1024 software target: first straight through
// SDL_RenderGeometry (the floor any engine path is measured against), then through the engine.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

// A blended, linearly filtered RGBA texture with a soft-edged pattern (so blending has work).
SDL_Texture* makeTexture(SDL_Renderer* renderer, int w, int h, std::uint8_t r, std::uint8_t g,
                         std::uint8_t b) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            const float edge = std::max(0.f, 1.f - 2.f * std::max(std::abs(dx), std::abs(dy)));
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<std::uint8_t>(255 * std::min(1.f, edge * 4));
        }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Quads as triangle lists; corners rotate about the centre by `degrees`.
struct Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void addQuad(float cx, float cy, float w, float h, float degrees, SDL_Color color) {
        const float rad = degrees * 3.14159265f / 180.f, c = std::cos(rad), s = std::sin(rad);
        const float corners[4][4] = {{-w / 2, -h / 2, 0, 0},
                                     {w / 2, -h / 2, 1, 0},
                                     {w / 2, h / 2, 1, 1},
                                     {-w / 2, h / 2, 0, 1}};
        const int base = static_cast<int>(vertices.size());
        for (const auto& k : corners)
            vertices.push_back(
                {{cx + k[0] * c - k[1] * s, cy + k[0] * s + k[1] * c}, color, {k[2], k[3]}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }
    void draw(SDL_Renderer* renderer, SDL_Texture* texture) const {
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
    }
};

void BM_RawSdlRenderGeometry(benchmark::State& state) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Texture* background = makeTexture(renderer, kWidth, kHeight, 90, 140, 200);
    SDL_Texture* label = makeTexture(renderer, 120, 40, 255, 255, 255);  // drawn 1:1, as text is
    SDL_Texture* sprite = makeTexture(renderer, 80, 80, 200, 120, 60);
    SDL_Texture* particle = makeTexture(renderer, 16, 16, 255, 200, 80);

    std::mt19937 rng(7);
    auto at = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    const SDL_Color white{255, 255, 255, 255};
    Batch screen, labels, sprites, particles;
    screen.addQuad(kWidth / 2.f, kHeight / 2.f, kWidth, kHeight, 0, white);
    for (int i = 0; i < 80; ++i)  // a paragraph of word labels in rows
        labels.addQuad(70 + (i % 5) * 140.f, 200 + (i / 5) * 45.f, 120, 40, 0,
                       {255, 240, std::uint8_t(i * 3), 255});
    for (int i = 0; i < 30; ++i)  // hurdles, characters and buttons; some turning
        sprites.addQuad(at(40, kWidth - 40), at(40, kHeight - 40), 80, 80, i % 3 ? 0.f : 30.f,
                        white);
    for (int i = 0; i < 1000; ++i)  // weather: one emitter's particles, half transparent
        particles.addQuad(at(0, kWidth), at(0, kHeight), 16, 16, at(0, 360), {255, 255, 255, 160});

    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        screen.draw(renderer, background);
        labels.draw(renderer, label);
        sprites.draw(renderer, sprite);
        particles.draw(renderer, particle);
        SDL_RenderFlush(renderer);  // the software renderer draws only when flushed
        benchmark::DoNotOptimize(surface->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());  // frames

    for (SDL_Texture* t : {background, label, sprite, particle}) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RawSdlRenderGeometry)->Unit(benchmark::kMillisecond);

// ---- The same frame drawn through the engine (scene graph -> DrawList -> render device) ----
// goes here, as BM_EngineRender, so the two figures sit side by side.

}  // namespace

BENCHMARK_MAIN();
