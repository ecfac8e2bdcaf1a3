// Cost of drawing one busy game frame on a 768 x 1024 software target: first straight through
// SDL_RenderGeometry (the floor any engine path is measured against), then the same primitives
// as a scene graph run through a whole engine frame (update, visit, draw list, render).
// The engine's target is at most 1.3 x the raw figure. Last, the cost of drawing one text.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/backend/sdl/SoftwareRenderDevice.h"
#include "engine/backend/sdl/TtfTextRasterizer.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

// RGBA pixels with a soft-edged pattern (so blending has work).
std::vector<std::uint8_t> patternPixels(int w, int h, std::uint8_t r, std::uint8_t g,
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
    return px;
}

// A blended, linearly filtered texture of that pattern.
SDL_Texture* makeTexture(SDL_Renderer* renderer, int w, int h, std::uint8_t r, std::uint8_t g,
                         std::uint8_t b) {
    const std::vector<std::uint8_t> px = patternPixels(w, h, r, g, b);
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

// ---- The same frame through the engine: nodes -> DrawList -> SoftwareRenderDevice ----

using namespace engine;

RefPtr<Texture2D> engineTexture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba = patternPixels(w, h, r, g, b);
    return Texture2D::create(std::move(image));
}

// The raw benchmark's primitives as a scene: the background sprite, 80 word quads, 30 sprites
// (every third turned) and one emitter holding 1,000 still, spun, half-transparent particles.
// With realLabels the words are Labels (one texture each) instead of quads of one texture.
RefPtr<Scene> busyScene(bool realLabels) {
    auto scene = Scene::create();
    auto background = Sprite::createWithTexture(engineTexture(kWidth, kHeight, 90, 140, 200));
    background->setPosition(kWidth / 2.f, kHeight / 2.f);
    scene->addChild(background.get(), -1);

    auto word = engineTexture(120, 40, 255, 255, 255);
    for (int i = 0; i < 80; ++i) {
        const Vec2 at{70 + (i % 5) * 140.f, kHeight - (200 + (i / 5) * 45.f)};
        RefPtr<Node> node;
        if (realLabels) {
            node = Label::create("word" + std::to_string(i), "", 30);
        } else {
            auto quad = Sprite::createWithTexture(word);
            quad->setColor({255, 240, static_cast<std::uint8_t>(i * 3)});
            node = quad;
        }
        node->setPosition(at);
        scene->addChild(node.get(), 1);
    }

    std::mt19937 rng(7);
    auto at = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto picture = engineTexture(80, 80, 200, 120, 60);
    for (int i = 0; i < 30; ++i) {
        auto sprite = Sprite::createWithTexture(picture);
        sprite->setPosition(at(40, kWidth - 40), at(40, kHeight - 40));
        sprite->setRotation(i % 3 ? 0.f : 30.f);
        scene->addChild(sprite.get(), 2);
    }

    auto particles = ParticleSystem::createWithTotalParticles(1000);
    particles->setTexture(engineTexture(16, 16, 255, 200, 80));
    particles->setPosition(kWidth / 2.f, kHeight / 2.f);
    particles->setPosVar({kWidth / 2.f, kHeight / 2.f});
    particles->setLife(1e6f);  // they stay: the pool stays full, every frame steps all of them
    particles->setEmissionRate(1e6f);
    particles->setSpeed(0);
    particles->setStartSize(16);
    particles->setStartSpin(180);
    particles->setStartSpinVar(180);
    particles->setEndSpin(180);
    particles->setEndSpinVar(180);
    particles->setStartColor({1, 1, 1, 160 / 255.f});
    particles->setEndColor({1, 1, 1, 160 / 255.f});
    scene->addChild(particles.get(), 3);
    return scene;
}

void runEngineFrames(benchmark::State& state, bool realLabels) {
    engine::testing::Harness h;
    SoftwareRenderDevice device(kWidth, kHeight);
    if (!device.isValid()) {
        state.SkipWithError("no software render target");
        return;
    }
    h.window().setRenderDevice(&device);
    h.runScene(busyScene(realLabels));
    h.step(3);  // textures uploaded, particles all out
    for (auto _ : state) {
        h.director()->stepFrame(engine::testing::Harness::kFrameSeconds);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());  // frames
    state.counters["draw_calls"] = static_cast<double>(h.lastDrawList().commands.size());
    state.counters["quads"] = static_cast<double>(h.lastDrawList().indices.size() / 6);
    h.window().setRenderDevice(nullptr);
    TextureCache::getInstance()->releaseDevice(&device);
}

void BM_EngineFrame(benchmark::State& state) {
    runEngineFrames(state, false);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

// For information: the same frame with real text labels, one texture (one draw call) each.
void BM_EngineFrameWithLabels(benchmark::State& state) {
    runEngineFrames(state, true);
}
BENCHMARK(BM_EngineFrameWithLabels)->Unit(benchmark::kMillisecond);

// Drawing a label's text into its image, as a label does once per string: Latin text, which its
// font covers alone, must not pay for the fallback fonts; a name with an emoji and CJK does.
void rasterize(benchmark::State& state, const std::string& text) {
    engine::TtfTextRasterizer rasterizer;
    engine::TextStyle style;
    style.fontSize = 35;
    engine::Image image;
    for (auto _ : state) {
        rasterizer.render(text, style, image);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.SetItemsProcessed(state.iterations());  // strings
}

void BM_TextLatin(benchmark::State& state) {
    rasterize(state, "J\u00FCrgen Wei\u00DF scored 2,310 on the third level");
}
BENCHMARK(BM_TextLatin)->Unit(benchmark::kMicrosecond);

void BM_TextWithFallbacks(benchmark::State& state) {
    rasterize(state, "Mika \U0001F98A Tanaka \u7530\u4E2D \u7F8E\u54B2 on the third level");
}
BENCHMARK(BM_TextWithFallbacks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
