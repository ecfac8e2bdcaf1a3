// A whole level of the last stage played headless: the real paragraph (the longest the game
// has), its hurdles, the HUD and the one-second tick, typed one character per frame from the
// countdown to the results screen. Also one accepted word of that level on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "game/KXGameLayer.h"
#include "game/KXParagraph.h"
#include "game/PowerupLoadout.h"
#include "screens/ScreenRegistry.h"

namespace {

void forgetGame() {
    KXZSessionController::purgeSharedInstence();
    KXDBController::purgeSharedInstence();
    engine::SettingsStore::getInstance()->close();
}

KXGameLayer* runningLevel(engine::testing::Harness& h) {
    for (const auto& child : h.runningScene()->getChildren())
        if (auto* level = dynamic_cast<KXGameLayer*>(child.get())) return level;
    return nullptr;
}

/// Builds stage 6, level 11 on a fresh installation and runs its countdown.
KXGameLayer* startLastLevel(engine::testing::Harness& h) {
    forgetGame();
    engine::AudioEngine::getInstance()->setDevice(nullptr);
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUILL_BENCH_ASSETS);
    files->setSearchPaths({"sd", "sounds"});
    auto* settings = engine::SettingsStore::getInstance();
    for (int type = 1; type <= 7; ++type) settings->setBoolForKey(std::to_string(type), true);
    KXDBController::sharedInstence()->updateLives(5);
    auto* session = KXZSessionController::sharedInstence();
    session->setCurrentStage(6);
    session->setCurrentLevelNum(11);
    registerScreens();  // the level opens the level end by name
    applyPowerupLoadout();
    h.runScene(KXGameLayer::createScene());
    h.stepSeconds(3.05);
    return runningLevel(h);
}

void BM_WholeLevel(benchmark::State& state) {
    engine::testing::Harness h;
    std::size_t words = 0;
    for (auto _ : state) {
        KXGameLayer* level = startLastLevel(h);
        if (!level || !level->getParagraph()) {
            state.SkipWithError("the level did not start (is the asset pack built?)");
            return;
        }
        words = static_cast<std::size_t>(level->getParagraph()->getNumberOfRemainingWords());
        while (auto word = level->getParagraph()->getCurrentWordText()) h.typeText(*word + " ");
        state.PauseTiming();
        h.runScene(engine::Scene::create());
        h.step();
        KXParagraph::releaseParagraph();
        state.ResumeTiming();
    }
    state.counters["words"] = static_cast<double>(words);
    forgetGame();
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AcceptedWordInLevel(benchmark::State& state) {
    engine::testing::Harness h;
    KXGameLayer* level = startLastLevel(h);
    if (!level || !level->getParagraph()) {
        state.SkipWithError("the level did not start (is the asset pack built?)");
        return;
    }
    for (auto _ : state) {
        auto word = level->getParagraph()->getCurrentWordText();
        if (!word) {
            state.PauseTiming();
            level = startLastLevel(h);
            state.ResumeTiming();
            continue;
        }
        h.typeText(*word + " ");
    }
    h.runScene(engine::Scene::create());
    h.step();
    KXParagraph::releaseParagraph();
    forgetGame();
}
BENCHMARK(BM_AcceptedWordInLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
