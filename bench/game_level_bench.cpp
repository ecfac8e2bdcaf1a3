// A whole level of the last stage played headless: the real paragraph (the longest the game
// has), its hurdles, the HUD and the one-second tick, typed one character per frame from the
// countdown to the results screen. Also one accepted word of that level on its own, and one
// frame of it with the typing coach's keyboard off and on (/0, /1): the update and draw list
// (BM_LevelFrame) and the same frames drawn by the software renderer into one 768 x 1024 target
// (BM_LevelFrameDrawn). With the coach on, the keyboard is hidden on every other frame and the
// counters give the frames with and without it, its share, and what it adds to the draw list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/CoachSettings.h"
#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/backend/sdl/SoftwareRenderDevice.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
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
KXGameLayer* startLastLevel(engine::testing::Harness& h, bool coach = false) {
    forgetGame();
    engine::AudioEngine::getInstance()->setDevice(nullptr);
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUILL_BENCH_ASSETS);
    files->setSearchPaths({"sd", "sounds"});
    auto* settings = engine::SettingsStore::getInstance();
    for (int type = 1; type <= 7; ++type) settings->setBoolForKey(std::to_string(type), true);
    quill::CoachSettings::setOn(coach);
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

/// The level's next character to type, or a wrong one every seventh frame (so the flash runs
/// too), and the word's space; a new level once the paragraph is done. Holds the level, which
/// its results screen replaces.
class Typist {
public:
    void typeOne(engine::testing::Harness& h, engine::RefPtr<KXGameLayer>& level, bool coach) {
        auto word = level->isOver() ? std::nullopt : level->getParagraph()->getCurrentWordText();
        if (!word) {
            level = startLastLevel(h, coach);
            word = level->getParagraph()->getCurrentWordText();
        }
        const std::string typed = level->getTextField()->getString();
        if (typed.size() > word->size() || word->compare(0, typed.size(), typed) != 0) {
            h.deleteBackward();
        } else if (typed.size() == word->size()) {
            h.typeText(" ");
        } else {
            h.typeText(++count_ % 7 == 0 ? std::string("#") : word->substr(typed.size(), 1));
        }
    }

private:
    int count_ = 0;
};

/// Steps one frame per iteration with the keyboard (when there is one) shown on every other,
/// timing the frames of each kind apart: a machine busy with other work slows both alike.
class AlternateFrames {
public:
    void step(engine::testing::Harness& h, KXGameLayer* level) {
        const int shown = frame_++ % 2 == 0 ? 1 : 0;
        engine::RefPtr<KXTypingCoach> panel(level->getCoach());
        if (panel) panel->setVisible(shown == 1);
        const auto start = std::chrono::steady_clock::now();
        h.step();
        const auto kind = static_cast<std::size_t>(panel ? shown : 0);
        seconds_[kind] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames_[kind];
        if (panel) panel->setVisible(true);
    }
    /// The mean frame with and without the keyboard, in `unit` (1e3: ms, 1e6: us), and the
    /// keyboard's share of the one with it.
    void report(benchmark::State& state, double unit, const char* suffix) const {
        if (frames_[0] == 0 || frames_[1] == 0) return;
        const double without = seconds_[0] / static_cast<double>(frames_[0]) * unit;
        const double with = seconds_[1] / static_cast<double>(frames_[1]) * unit;
        state.counters[std::string("without_panel_") + suffix] = without;
        state.counters[std::string("with_panel_") + suffix] = with;
        state.counters["panel_share"] = (with - without) / with;
    }

private:
    double seconds_[2] = {0, 0};  // hidden, shown
    long frames_[2] = {0, 0};
    long frame_ = 0;
};

/// Starts the last level (with the coach's keyboard when `coach`) and types into it a character
/// a frame for the run, reporting the frames with and without the keyboard in `unit` (see
/// AlternateFrames::report). Null, with the run skipped, when the level does not start.
engine::RefPtr<KXGameLayer> typeFrames(benchmark::State& state, engine::testing::Harness& h,
                                       bool coach, double unit, const char* suffix) {
    engine::RefPtr<KXGameLayer> level(startLastLevel(h, coach));
    if (!level || !level->getParagraph() || (coach && !level->getCoach())) {
        state.SkipWithError("the level did not start (is the asset pack built?)");
        return nullptr;
    }
    Typist typist;
    AlternateFrames frames;
    for (auto _ : state) {
        typist.typeOne(h, level, coach);
        frames.step(h, level.get());
    }
    frames.report(state, unit, suffix);
    return level;
}

void BM_LevelFrame(benchmark::State& state) {
    const bool coach = state.range(0) == 1;
    engine::testing::Harness h;
    engine::RefPtr<KXGameLayer> level = typeFrames(state, h, coach, 1e6, "us");
    if (!level) return;
    // The draw list of one frame, and with the coach on the part its keyboard adds.
    h.step();
    const auto& list = h.lastDrawList();
    const double commands = static_cast<double>(list.commands.size());
    const double quads = static_cast<double>(list.indices.size() / 6);
    state.counters["commands"] = commands;
    state.counters["quads"] = quads;
    if (KXTypingCoach* panel = level->getCoach()) {
        panel->setVisible(false);
        h.step();
        const auto& without = h.lastDrawList();
        state.counters["panel_commands"] = commands - static_cast<double>(without.commands.size());
        state.counters["panel_quads"] = quads - static_cast<double>(without.indices.size() / 6);
        panel->setVisible(true);
    }
    h.runScene(engine::Scene::create());
    h.step();
    level = nullptr;
    KXParagraph::releaseParagraph();
    forgetGame();
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameDrawn(benchmark::State& state) {
    const bool coach = state.range(0) == 1;
    engine::testing::Harness h;
    // One device for the run, as a window keeps its renderer: textures are uploaded once.
    engine::SoftwareRenderDevice device(768, 1024);
    if (!device.isValid()) {
        state.SkipWithError("no software render target");
        return;
    }
    h.window().setRenderDevice(&device);
    engine::RefPtr<KXGameLayer> level = typeFrames(state, h, coach, 1e3, "ms");
    if (!level) return;
    h.runScene(engine::Scene::create());
    h.step();
    h.window().setRenderDevice(nullptr);
    engine::TextureCache::getInstance()->releaseDevice(&device);
    level = nullptr;
    KXParagraph::releaseParagraph();
    forgetGame();
}
BENCHMARK(BM_LevelFrameDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
