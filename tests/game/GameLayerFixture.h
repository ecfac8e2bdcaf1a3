#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../app/AppFixture.h"
#include "engine/base/Value.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/Plist.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/NotificationCenter.h"
#include "game/KXGameLayer.h"
#include "game/KXParagraph.h"
#include "game/PowerupLoadout.h"
#include "social/KXSocialAPIController.h"

/// A fresh installation playing levels on the headless harness. The asset pack (when the build
/// made one) gives the art its real sizes; the paragraphs come from a small "ParagraphText.plist"
/// the test writes, found before the pack's own. The level opens under its names; the screens
/// it leads to are the app fixture's stand-ins.
class GameLayerFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        quill::Navigation::add<KXGameLayer>(quill::screen::kLevel);
        quill::Navigation::addFactory(quill::screen::kPracticeLevel,
                                      [] { return KXGameLayer::createPracticeScene(); });
        auto* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths{h.writablePath()};
        if (const char* root = std::getenv("QUILL_ASSET_ROOT")) {
            files->setResourceRoot(root);
            paths.push_back("sd");
            paths.push_back("sounds");
        }
        files->setSearchPaths(paths);
        KXSocialAPIController::purgeSharedInstance();
    }

    void TearDown() override {
        h.director()->reset();
        KXParagraph::releaseParagraph();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        KXSocialAPIController::purgeSharedInstance();
        AppFixture::TearDown();
    }

    /// Writes the paragraphs of `stage` for story line `story` (1 or 2), one string per level.
    void writeParagraphs(int stage, const std::vector<std::string>& levels, int story = 1) {
        engine::ValueVector entries(levels.begin(), levels.end());
        stories_[story]["Stage " + std::to_string(stage)] = engine::Value(entries);
        engine::ValueMap root;
        for (const auto& [line, stages] : stories_)
            root["Story Line " + std::to_string(line)] = engine::Value(stages);
        ASSERT_TRUE(engine::plist::writeXmlFile(engine::Value(root),
                                                h.writablePath() + "ParagraphText.plist"));
    }

    /// `count` distinct short words, "w1 w2 ...".
    static std::string words(int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += (i > 1 ? " w" : "w") + std::to_string(i);
        return text;
    }

    /// Every powerup already introduced, so the level goes straight to its countdown.
    void skipIntroductions() {
        for (int type = 1; type <= 7; ++type) settings().setBoolForKey(std::to_string(type), true);
    }

    /// Builds and runs the level of `stage`/`level` the way the level start popup does.
    KXGameLayer* startLevel(int stage = 0, int level = 0) {
        session().setCurrentStage(stage);
        session().setCurrentLevelNum(level);
        applyPowerupLoadout();
        // Levels follow each other through another screen, so the previous level (and its
        // paragraph) has gone before the next one is built.
        if (h.runningScene()) {
            h.runScene(engine::Scene::create());
            h.step();
        }
        h.runScene(KXGameLayer::createScene());
        return currentLevel();
    }

    KXGameLayer* currentLevel() const {
        auto* scene = h.runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren())
            if (auto* level = dynamic_cast<KXGameLayer*>(child.get())) return level;
        return nullptr;
    }

    /// Runs 3-2-1-GO!; typing starts on the frame after.
    void finishCountdown() { h.stepSeconds(3.05); }

    KXGameLayer* playLevel(int stage = 0, int level = 0) {
        skipIntroductions();
        KXGameLayer* layer = startLevel(stage, level);
        finishCountdown();
        return layer;
    }

    /// Types `word` and the submitting space.
    void submit(const std::string& word) { h.typeText(word + " "); }

    /// Types the paragraph's current words, `count` of them.
    void typeCurrentWords(KXGameLayer* level, int count) {
        for (int i = 0; i < count; ++i) {
            auto word = level->getParagraph()->getCurrentWordText();
            ASSERT_TRUE(word.has_value());
            submit(*word);
        }
    }

    /// Types everything left: the level ends on the last word.
    void finishParagraph(KXGameLayer* level) {
        typeCurrentWords(level, level->getParagraph()->getNumberOfRemainingWords());
    }

    /// Deletes whatever the field holds, one character at a time.
    void clearField(KXGameLayer* level) {
        while (!level->getTextField()->getString().empty()) h.deleteBackward();
    }

    bool levelEndShows() const {
        return h.runningScene() && h.runningScene()->getName() == quill::screen::kLevelEnd;
    }

    std::map<int, engine::ValueMap> stories_;
};
