/*
 * Lets a test start one level's paragraph after another in the same running scene and check where
 * its words land. A test can pick the stage and level with playing(), then start() rebuilds the
 * panel and paragraph and lays out the words, which split() can cut from a sentence. labelSize(),
 * bottomLeft() and onPanel() help to check the resulting nodes.
 */
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../app/AppFixture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/KXHurdelLayer.h"
#include "game/KXParagraph.h"

/// A running scene holding a level layer with an invisible paragraph panel and the level's
/// paragraph, as the level builds them; margins 50 as the level passes them.
class ParagraphFixture : public ::testing::Test {
protected:
    static constexpr float kMargin = 50;

    ParagraphFixture() {
        scene_ = engine::Scene::create();
        level_ = engine::Layer::create();
        scene_->addChild(level_);
        harness_.runScene(scene_);
    }

    // The paragraph is a shared instance, so it is released here to keep the next test from
    // inheriting it.
    ~ParagraphFixture() override {
        KXParagraph::releaseParagraph();
        forgetGameSingletons();
    }

    void playing(int stage, int level) {
        KXZSessionController::sharedInstence()->setCurrentStage(stage);
        KXZSessionController::sharedInstence()->setCurrentLevelNum(level);
    }

    /// A new level: fresh panel of `size` and fresh paragraph laid out with `words`.
    KXParagraph* start(const std::vector<std::string>& words, engine::Size size = {668, 500}) {
        // The previous level's nodes leave the scene before the shared paragraph is released, so
        // getSharedInstance() below starts a new one. On the first call both pointers are null and
        // nothing is removed.
        if (panel_) panel_->removeFromParent();
        if (paragraph_) paragraph_->removeFromParent();
        KXParagraph::releaseParagraph();
        panel_ = engine::ColorLayer::create({255, 255, 255, 0}, size.width, size.height);
        panel_->setPosition(50, 400);
        level_->addChild(panel_);
        paragraph_ = KXParagraph::getSharedInstance();
        level_->addChild(paragraph_);
        paragraph_->setParagraphText(words);
        paragraph_->showTextInLayer(panel_, kMargin, kMargin);
        return paragraph_;
    }

    // Cuts at any run of whitespace, so no empty words come out, and a blank text gives an empty
    // list.
    static std::vector<std::string> split(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        return words;
    }

    static engine::Size labelSize(const std::string& word) {
        return engine::Label::create(word, KXParagraph::kFontFile, KXParagraph::kFontSize)
            ->getBoundingBox()
            .size;
    }

    static engine::Vec2 bottomLeft(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return box.origin;
    }

    // Only a direct child of the current panel counts; a node left on an earlier start()'s panel
    // does not.
    bool onPanel(const engine::Node* node) const { return node->getParent() == panel_.get(); }

    engine::testing::Harness harness_{3};
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::Layer> level_;
    engine::RefPtr<engine::ColorLayer> panel_;
    // A plain pointer that owns nothing: the next start() replaces it.
    KXParagraph* paragraph_ = nullptr;
};
