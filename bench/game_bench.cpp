// Cost of one accepted word in a long level: the match, the relayout of the remaining labels
// and the moves of the hurdles that follow them (70 words, 16 hurdles of three kinds).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/KXParagraph.h"
#include "game/LevelContext.h"

namespace {

std::vector<std::string> seventyWords() {
    const char* pool[] = {"The",   "owls",  "of",     "Quillmoor", "keep", "their", "ink",
                          "in",    "old",   "stone,", "and",       "the",  "moor",  "remembers."};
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

void BM_AcceptedWord(benchmark::State& state) {
    engine::testing::Harness harness;
    LevelContext::setStageReader([] { return 6; });
    LevelContext::setLevelReader([] { return 11; });
    auto scene = engine::Scene::create();
    auto level = engine::Layer::create();
    auto panel = engine::ColorLayer::create({255, 255, 255, 0}, 668, 620);
    level->addChild(panel);
    scene->addChild(level);
    harness.runScene(scene);
    const auto words = seventyWords();

    std::size_t hurdles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startLevel(level, panel, words);
        auto* paragraph = KXParagraph::getSharedInstance();
        hurdles = paragraph->getHurdleSprites().size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(paragraph->checkForWord("The"));
    }
    state.counters["hurdles"] = static_cast<double>(hurdles);
    KXParagraph::releaseParagraph();
    LevelContext::reset();
}
BENCHMARK(BM_AcceptedWord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
