// One frame of the engine on the headless backend under a heavy scene: 2,000 running actions
// and 500 scheduled callbacks.
#include <benchmark/benchmark.h>

#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

constexpr int kActions = 2000;
constexpr int kCallbacks = 500;

// Builds the scene: half the sprites slide back and forth, half spin; some schedule ticks.
RefPtr<Scene> busyScene(int& ticks) {
    auto scene = Scene::create();
    auto frame = SpriteFrame::create("bench.png", 1, {0, 0, 32, 32}, {256, 256});
    for (int i = 0; i < kActions; ++i) {
        auto sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(static_cast<float>(i % 768), static_cast<float>(i % 1024));
        if (i % 2 == 0) {
            auto move = MoveBy::create(0.5f + (i % 7) * 0.1f, {40, 0});
            sprite->runAction(RepeatForever::create(Sequence::create(move, move->reverse())));
        } else {
            sprite->runAction(RepeatForever::create(RotateBy::create(1.0f + (i % 5) * 0.2f, 360)));
        }
        if (i < kCallbacks) sprite->schedule([&ticks](float) { ++ticks; }, "tick", (i % 4) * 0.1f);
        scene->addChild(sprite, i % 3);
    }
    return scene;
}

void runFrames(benchmark::State& state, bool draw) {
    engine::testing::Harness h;
    int ticks = 0;
    auto scene = busyScene(ticks);
    scene->setVisible(draw);  // an invisible scene skips the whole drawing walk
    h.runScene(scene);
    h.step(5);
    for (auto _ : state) h.director()->stepFrame(engine::testing::Harness::kFrameSeconds);
    benchmark::DoNotOptimize(ticks);
    state.counters["quads"] = static_cast<double>(h.lastDrawList().vertices.size() / 4);
}

void BM_FrameWithDrawing(benchmark::State& state) {
    runFrames(state, true);
}
void BM_FrameUpdateOnly(benchmark::State& state) {
    runFrames(state, false);
}

BENCHMARK(BM_FrameWithDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
