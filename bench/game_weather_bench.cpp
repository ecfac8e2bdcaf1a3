// Cost of one frame of the heaviest stage weather, the fire of stage 2 (a 500-particle fire and
// a 500-particle smoke over a full paragraph), on a 768 x 1024 software target: through SDL's
// software renderer (BM_FireFrameDraw) and through the raster device (BM_FireFrameDrawRaster,
// by thread count; QUILL_RASTER_SIMD=sse2 forces the SSE2 fills). Compare with render_bench's
// BM_RawSdlRenderGeometry, the same-sized frame drawn straight through SDL.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/CanvasFit.h"
#include "engine/backend/raster/RasterRenderDevice.h"
#include "engine/backend/sdl/CanvasBlit.h"
#include "engine/backend/sdl/SoftwareRenderDevice.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "game/StageAtmosphere.h"

namespace {

constexpr float W = 768, H = 1024;

// The pack the game runs with: $QUILL_ASSET_ROOT, else the build tree's assets/ next to bench/.
std::string assetRoot() {
    if (const char* root = std::getenv("QUILL_ASSET_ROOT"); root && *root) return root;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "assets" : (exe.parent_path().parent_path() / "assets").string();
}

/// The stage-2 play screen: background, text panel of words, input box; then the fire.
class FireLevel {
public:
    FireLevel() {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(assetRoot());
        files->setSearchPaths({"sd", "sounds"});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("HudItems.plist");

        auto scene = engine::Scene::create();
        auto level = engine::Layer::create();
        scene->addChild(level.get());
        auto bg = engine::Sprite::create("gpBackground_3.png");
        bg->setPosition(W / 2, H / 2);
        level->addChild(bg.get(), -1);
        auto panel = engine::Sprite::createWithSpriteFrameName("textBackground_3.png");
        panel->setAnchorPoint({0.5f, 1});
        panel->setPosition(W / 2, 0.88f * H);
        level->addChild(panel.get());
        const engine::Rect box = panel->getBoundingBox();
        for (float y = box.origin.y + box.size.height - 60; y > box.origin.y + 50; y -= 45)
            for (float x = box.origin.x + 50; x < box.origin.x + box.size.width - 150; x += 120) {
                auto word = engine::Label::create("lantern", "QuillFont_1.TTF", 30);
                word->setColor(engine::Color3B::BLACK);
                word->setAnchorPoint({0, 0.5f});
                word->setPosition(x, y);
                level->addChild(word.get(), 1);
            }
        auto field = engine::Sprite::createWithSpriteFrameName("tfBackground_3.png");
        field->setAnchorPoint({0, 1});
        field->setPosition(box.origin.x, box.origin.y - 20);
        level->addChild(field.get(), 999);

        harness_.runScene(scene);
        StageAtmosphere::showFire(level.get());
        // Long enough for the smoke (5 s lives) to fill its pool.
        harness_.stepSeconds(6);
        for (const auto& child : level->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get()))
                particles_ += p->getParticleCount();
    }

    engine::testing::Harness& harness() { return harness_; }
    int particles() const { return particles_; }
    engine::Scene* scene() const { return harness_.runningScene(); }

private:
    engine::testing::Harness harness_;
    int particles_ = 0;
};

// Area of a triangle cut to the screen (the renderer clips before it fills).
double onScreenArea(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
    std::vector<engine::Vec2> poly{a, b, c};
    // One screen edge at a time: keep what lies inside it, add the crossing points.
    auto cut = [&poly](auto inside, auto cross) {
        std::vector<engine::Vec2> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const engine::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            if (inside(p)) out.push_back(p);
            if (inside(p) != inside(q)) out.push_back(cross(p, q));
        }
        poly = std::move(out);
    };
    auto atX = [](float x) {
        return [x](engine::Vec2 p, engine::Vec2 q) {
            return engine::Vec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
        };
    };
    auto atY = [](float y) {
        return [y](engine::Vec2 p, engine::Vec2 q) {
            return engine::Vec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
        };
    };
    cut([](engine::Vec2 p) { return p.x >= 0; }, atX(0));
    cut([](engine::Vec2 p) { return p.x <= W; }, atX(W));
    cut([](engine::Vec2 p) { return p.y >= 0; }, atY(0));
    cut([](engine::Vec2 p) { return p.y <= H; }, atY(H));
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const engine::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::abs(twice) / 2;
}

// Screens' worth of pixels the list's triangles cover: all of them, and the part on screen,
// which is the fill the renderer has to blend.
std::pair<double, double> overdraw(const engine::DrawList& list) {
    double area = 0, onScreen = 0;
    for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const auto& a = list.vertices[list.indices[i]];
        const auto& b = list.vertices[list.indices[i + 1]];
        const auto& c = list.vertices[list.indices[i + 2]];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        onScreen += onScreenArea({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
    }
    return {area / (W * H), onScreen / (W * H)};
}

// Scene graph to draw list to pixels, on one software target kept across frames (as a window
// keeps its renderer); the weather's particles are frozen at one moment.
void BM_FireFrameDraw(benchmark::State& state) {
    FireLevel fire;
    engine::SoftwareRenderDevice device(static_cast<int>(W), static_cast<int>(H));
    if (!device.isValid()) {
        state.SkipWithError("no software renderer");
        return;
    }
    auto* textures = engine::TextureCache::getInstance();
    const engine::Viewport viewport = fire.harness().director()->getViewportFor({W, H});
    engine::DrawList list;
    for (auto _ : state) {
        list.clear();
        fire.scene()->visit(list, engine::AffineTransform::identity(), engine::DrawState{});
        textures->render(device, list, viewport);
        benchmark::ClobberMemory();
    }
    textures->releaseDevice(&device);
    state.counters["particles"] = fire.particles();
    const auto [all, onScreen] = overdraw(list);
    state.counters["overdraw"] = all;
    state.counters["onscreen"] = onScreen;
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(BM_FireFrameDraw)->Unit(benchmark::kMillisecond);

// The same frame on the raster device with range(0) threads, redrawn whole every time (it would
// otherwise redraw only what changed, and here nothing does).
void BM_FireFrameDrawRaster(benchmark::State& state) {
    FireLevel fire;
    engine::RasterRenderDevice device(static_cast<int>(W), static_cast<int>(H),
                                      static_cast<int>(state.range(0)));
    auto* textures = engine::TextureCache::getInstance();
    const engine::Viewport viewport = fire.harness().director()->getViewportFor({W, H});
    engine::DrawList list;
    for (auto _ : state) {
        list.clear();
        fire.scene()->visit(list, engine::AffineTransform::identity(), engine::DrawState{});
        device.invalidate();
        textures->render(device, list, viewport);
        benchmark::ClobberMemory();
    }
    textures->releaseDevice(&device);
    state.counters["threads"] = device.threadCount();
    state.counters["avx2"] = device.simd() == engine::RasterRenderDevice::Simd::Avx2;
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(BM_FireFrameDrawRaster)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame as the window shows it without a GPU: the raster device's frame (range(0) threads,
// redrawn whole) and its present, the canvas scaled into the window the game opens on a
// 1280 x 1024 screen, on the same threads (range(1) 1) or, as before, on the calling thread
// alone (range(1) 0). The time of each frame is kept, so the
// counters give its median, 90th and 99th percentiles and worst in ms: a frame is on time when
// it is done within 16.7 ms.
void BM_FireFramePresented(benchmark::State& state) {
    FireLevel fire;
    engine::RasterRenderDevice device(static_cast<int>(W), static_cast<int>(H),
                                      static_cast<int>(state.range(0)));
    const bool inBands = state.range(1) != 0;
    const engine::Size window = engine::fitWindowSize({W, H}, {1280, 1024 - 48});
    const engine::CanvasFit fit =
        engine::CanvasFit::make(static_cast<int>(W), static_cast<int>(H),
                                static_cast<int>(window.width), static_cast<int>(window.height));
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, fit.target.w, fit.target.h, 32, SDL_PIXELFORMAT_RGB888);
    auto* textures = engine::TextureCache::getInstance();
    const engine::Viewport viewport = fire.harness().director()->getViewportFor({W, H});
    engine::DrawList list;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        list.clear();
        fire.scene()->visit(list, engine::AffineTransform::identity(), engine::DrawState{});
        device.invalidate();
        textures->render(device, list, viewport);
        engine::blitCanvasInBands(device.pixels(), fit, {fit.target}, surface,
                                  [&](int count, const std::function<void(int)>& job) {
                                      if (inBands) {
                                          device.runOnBandThreads(count, job);
                                          return;
                                      }
                                      for (int i = 0; i < count; ++i) job(i);
                                  });
        benchmark::ClobberMemory();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    textures->releaseDevice(&device);
    SDL_FreeSurface(surface);
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double share) {
        return ms.empty() ? 0 : ms[std::min(ms.size() - 1, std::size_t(share * double(ms.size())))];
    };
    state.counters["p50"] = at(0.5);
    state.counters["p90"] = at(0.9);
    state.counters["p99"] = at(0.99);
    state.counters["worst"] = ms.empty() ? 0 : ms.back();
    state.counters["threads"] = device.threadCount();
    state.counters["avx2"] = device.simd() == engine::RasterRenderDevice::Simd::Avx2;
}
BENCHMARK(BM_FireFramePresented)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"threads", "bands"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The engine's half of a drawn frame: walking the scene into a draw list.
void BM_FireFrameDrawList(benchmark::State& state) {
    FireLevel fire;
    engine::DrawList list;
    for (auto _ : state) {
        list.clear();
        fire.scene()->visit(list, engine::AffineTransform::identity(), engine::DrawState{});
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_FireFrameDrawList)->Unit(benchmark::kMillisecond);

// One 1/60 s game frame without the pixels: emitters and actions step, the draw list is built.
void BM_FireFrameUpdate(benchmark::State& state) {
    FireLevel fire;
    for (auto _ : state) fire.harness().step();
    state.counters["particles"] = fire.particles();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FireFrameUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
