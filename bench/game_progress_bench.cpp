// The progress screen opening with N runs in the typing history (BM_OpenProgress/N), from the
// screen's scene to its first frame: the chart's last runs, the bests and the key heat read
// from the database. The bests are indexed aggregates, so the time should barely grow with N.
// The "peak-MB" counter is how far the process's peak resident set rose over one opening.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "data/ProgressUnit.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "screens/KXProgressLayer.h"
#include "screens/ScreenRegistry.h"

namespace {

void forgetGameSingletons() {
    KXZSessionController::purgeSharedInstence();
    KXSoundController::purgeSharedInstance();
    KXDBController::purgeSharedInstence();
    engine::SettingsStore::getInstance()->close();
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when it cannot be read.
long statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// Lets VmHWM start again from the resident set as it is now.
void resetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// One run through the game's own write (which builds the tables and indexes), the rest
// copied from it in one statement, their figures varied, so filling 100,000 takes a moment.
bool fillHistory(long runs) {
    auto* db = KXDBController::sharedInstence();
    {
        const quill::ProgressUnit unit;
        db->addHistoryEntry({.time = 1767225600,
                             .wpm = 31.5f,
                             .accuracy = 0.93f,
                             .stars = 2,
                             .keystrokeAccuracy = 95.5f,
                             .standardWpm = 30.25f});
    }
    sqlite3* raw = nullptr;
    bool ok = sqlite3_open(db->getDatabasePath().c_str(), &raw) == SQLITE_OK;
    const std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(runs - 1) +
        ") INSERT INTO LevelHistory SELECT 1767225600 + i, i % 7, i % 12, 10 + (i * 37) % 60, "
        "0.5 + (i % 50) / 100.0, i % 4, 0, 80 + (i % 20), 9 + (i * 37) % 60 FROM n";
    ok =
        ok && (runs <= 1 || sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(raw);
    return ok;
}

void BM_OpenProgress(benchmark::State& state) {
    const long runs = state.range(0);
    engine::testing::Harness harness;
    forgetGameSingletons();
    engine::AudioEngine::getInstance()->setDevice(nullptr);
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUILL_BENCH_ASSETS);
    files->setSearchPaths({"sd", "sounds"});
    registerScreens();
    if (!fillHistory(runs)) {
        state.SkipWithError("the history could not be filled");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        harness.runScene(engine::Scene::create());  // the previous screen goes first
        harness.step();
        const long before = statusKb("VmRSS");
        resetPeak();
        state.ResumeTiming();

        harness.runScene(KXProgressLayer::createScene());
        harness.step();

        state.PauseTiming();
        peakKb = std::max(peakKb, statusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["runs"] =
        static_cast<double>(KXDBController::sharedInstence()->getHistoryCount());
    state.counters["peak-MB"] = static_cast<double>(peakKb) / 1024;
    harness.runScene(engine::Scene::create());
    harness.step();
    forgetGameSingletons();
}
BENCHMARK(BM_OpenProgress)->Arg(1)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
