// The typing loop of a long level (70 words, 16 hurdles of three kinds):
// - BM_AcceptedWord: one accepted word, i.e. the match, the relayout of the remaining labels
//   and the moves of the hurdles that follow them, averaged over the paragraph's positions;
// - BM_WholeLevel: a whole level played headless, one submitted word per frame from the end of
//   the countdown to the results (stage 6, level 9: the most hurdles without weather).
// The asset pack is used when $QUILL_ASSET_ROOT names it, so the art has its real sizes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/backend/InputEvent.h"
#include "engine/base/Value.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/Plist.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "game/KXGameLayer.h"
#include "game/KXParagraph.h"
#include "game/PowerupLoadout.h"
#include "screens/ScreenRegistry.h"

namespace {

std::vector<std::string> seventyWords() {
    const char* pool[] = {"The", "owls", "of",     "Quillmoor", "keep", "their", "ink",
                          "in",  "old",  "stone,", "and",       "the",  "moor",  "remembers."};
    std::vector<std::string> words;
    for (int i = 0; i < 70; ++i) words.push_back(pool[i % 14]);
    return words;
}

void startLevel(engine::Layer* level, engine::ColorLayer* panel,
                const std::vector<std::string>& words) {
    panel->removeAllChildren();
    if (auto* old = KXParagraph::getSharedInstance()) old->removeFromParent();
    KXParagraph::releaseParagraph();
    auto* paragraph = KXParagraph::getSharedInstance();
    level->addChild(paragraph);
    paragraph->setParagraphText(words);
    paragraph->showTextInLayer(panel, 50, 50);
    paragraph->setCurrentStageAndLevel(7, 12);
}

void forgetGameSingletons() {
    KXZSessionController::purgeSharedInstence();
    KXSoundController::purgeSharedInstance();
    KXDBController::purgeSharedInstence();
    engine::SettingsStore::getInstance()->close();
}

void BM_AcceptedWord(benchmark::State& state) {
    engine::testing::Harness harness;
    KXZSessionController::sharedInstence()->setCurrentStage(6);
    KXZSessionController::sharedInstence()->setCurrentLevelNum(11);
    auto scene = engine::Scene::create();
    auto level = engine::Layer::create();
    auto panel = engine::ColorLayer::create({255, 255, 255, 0}, 668, 620);
    level->addChild(panel);
    scene->addChild(level);
    harness.runScene(scene);
    const auto words = seventyWords();

    // Laying a paragraph out costs far more than accepting a word, so one layout serves every
    // word but the last (which would end the level) and the next comes only then: each
    // iteration is one accepted word, from the first position to the last but one.
    startLevel(level, panel, words);
    KXParagraph* paragraph = KXParagraph::getSharedInstance();
    const std::size_t hurdles = paragraph->getHurdleSprites().size();
    for (auto _ : state) {
        if (paragraph->getCurrentWordIndex() >= paragraph->getTotalNumberOfWords() - 1) {
            state.PauseTiming();
            startLevel(level, panel, words);
            paragraph = KXParagraph::getSharedInstance();
            state.ResumeTiming();
        }
        const std::string word = paragraph->getCurrentWordText().value_or("");
        benchmark::DoNotOptimize(paragraph->checkForWord(word.c_str()));
    }
    state.counters["hurdles"] = static_cast<double>(hurdles);
    KXParagraph::releaseParagraph();
    forgetGameSingletons();
}
BENCHMARK(BM_AcceptedWord)->Unit(benchmark::kMicrosecond);

/// The level's paragraph file in the writable folder, found before the pack's own.
void useParagraphFile(engine::testing::Harness& harness, int stage, int level) {
    std::string text;
    for (const std::string& word : seventyWords()) text += (text.empty() ? "" : " ") + word;
    engine::ValueVector levels(static_cast<std::size_t>(level) + 1, engine::Value(text));
    engine::ValueMap stages;
    stages["Stage " + std::to_string(stage)] = engine::Value(levels);
    engine::ValueMap root;
    root["Story Line 1"] = engine::Value(stages);
    engine::plist::writeXmlFile(engine::Value(root),
                                harness.writablePath() + "ParagraphText.plist");

    auto* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths{harness.writablePath()};
    if (const char* pack = std::getenv("QUILL_ASSET_ROOT")) {
        files->setResourceRoot(pack);
        paths.push_back("sd");
        paths.push_back("sounds");
    }
    files->setSearchPaths(paths);
}

KXGameLayer* runningLevel(const engine::testing::Harness& harness) {
    if (auto* scene = harness.runningScene())
        for (const auto& child : scene->getChildren())
            if (auto* level = dynamic_cast<KXGameLayer*>(child.get())) return level;
    return nullptr;
}

/// Pushes the letters of `word` and the submitting space, one key each, so that one frame
/// delivers them all. The paragraph is ASCII, so a letter is a byte.
void submitInOneFrame(engine::testing::Harness& harness, const std::string& word) {
    for (char letter : word + " ") {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::TextEntered;
        e.text = std::string(1, letter);
        harness.window().pushEvent(e);
    }
    harness.step();
}

void BM_WholeLevel(benchmark::State& state) {
    constexpr int kStage = 6, kLevel = 9;
    engine::testing::Harness harness;
    forgetGameSingletons();
    useParagraphFile(harness, kStage, kLevel);
    registerScreens();  // the level opens the level end by name
    auto* settings = engine::SettingsStore::getInstance();
    for (int type = 1; type <= 7; ++type) settings->setBoolForKey(std::to_string(type), true);

    std::size_t hurdles = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* session = KXZSessionController::sharedInstence();
        session->setCurrentStage(kStage);
        session->setCurrentLevelNum(kLevel);
        KXDBController::sharedInstence()->updateLives(5);
        applyPowerupLoadout();
        harness.runScene(engine::Scene::create());  // the previous level goes first
        harness.step();
        harness.runScene(KXGameLayer::createScene());
        harness.stepSeconds(3.05);  // 3-2-1-GO!
        engine::RefPtr<KXGameLayer> level = runningLevel(harness);
        if (!level) {
            state.SkipWithError("the level did not start");
            break;
        }
        hurdles = level->getParagraph()->getHurdleSprites().size();
        state.ResumeTiming();

        while (!level->isOver()) {
            const auto word = level->getParagraph()->getCurrentWordText();
            if (!word) break;
            submitInOneFrame(harness, *word);
            ++frames;
        }
        benchmark::DoNotOptimize(level->getScore().getCorrectWords());
    }
    state.counters["hurdles"] = static_cast<double>(hurdles);
    state.counters["frames/level"] =
        state.iterations() ? static_cast<double>(frames) / static_cast<double>(state.iterations())
                           : 0;

    harness.director()->reset();
    KXParagraph::releaseParagraph();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setResourceRoot(".");
    forgetGameSingletons();
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
