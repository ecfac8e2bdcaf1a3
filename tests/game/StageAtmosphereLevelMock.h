#pragma once

// A stand-in play screen drawn with the real asset pack, for tests that look at the weather and
// the character presentations in a rendered frame: the stage's background, the backdrop the
// weather goes in, the text panel full of words, the input box, all at the places and in the
// order the level puts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/ImageCodec.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Screenshot.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScopedFileUtils.h"

class AtmosphereLevelMock : public ::testing::Test {
protected:
    static constexpr float W = 768, H = 1024;
    engine::testing::ScopedFileUtils files_;  // the pack's root and paths are undone after

    void SetUp() override {
        const char* root = std::getenv("QUILL_ASSET_ROOT");
        auto* files = engine::FileUtils::getInstance();
        if (root) {
            files->setResourceRoot(root);
            files->setSearchPaths({"sd", "sounds"});
        }
        if (!root || !files->isFileExist("HudItems.plist")) GTEST_SKIP() << "no asset pack";
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("HudItems.plist");
    }
    void TearDown() override { engine::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    /// Builds the play screen of `stage` (0-based) and runs it; returns the level layer.
    engine::Layer* buildLevel(int stage) {
        const std::string n = std::to_string(stage + 1);
        auto scene = engine::Scene::create();
        level_ = engine::Layer::create();
        scene->addChild(level_.get());

        auto bg = engine::Sprite::create("gpBackground_" + n + ".png");
        bg->setPosition(W / 2, H / 2);
        bg->setScaleY(H / bg->getContentSize().height);
        level_->addChild(bg.get(), -1);
        backdrop_ = engine::Node::create();
        level_->addChild(backdrop_.get());

        auto panel = engine::Sprite::createWithSpriteFrameName("textBackground_" + n + ".png");
        panel->setAnchorPoint({0.5f, 1});
        panel->setPosition(W / 2, 0.88f * H);
        level_->addChild(panel.get());
        const engine::Rect box = panel->getBoundingBox();
        addWords(box);

        auto field = engine::Sprite::createWithSpriteFrameName("tfBackground_" + n + ".png");
        field->setAnchorPoint({0, 1});
        field->setPosition(box.origin.x, box.origin.y - 20);
        level_->addChild(field.get(), 999);

        harness_.runScene(scene);
        return level_.get();
    }

    /// The frame the player would see now, through the software renderer.
    engine::Image frame() {
        engine::Image image;
        EXPECT_TRUE(engine::captureRunningScene(image));
        return image;
    }

    /// Mean of one channel (0 red, 1 green, 2 blue) over a region in design units.
    static double mean(const engine::Image& image, engine::Rect region, int channel) {
        double sum = 0;
        long count = 0;
        const int x0 = static_cast<int>(region.origin.x);
        const int x1 = static_cast<int>(region.origin.x + region.size.width);
        // Image rows run top down; design y runs bottom up.
        const int y0 = static_cast<int>(H - region.origin.y - region.size.height);
        const int y1 = static_cast<int>(H - region.origin.y);
        for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x, ++count)
                sum += image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + channel];
        return count ? sum / count : 0;
    }
    static double brightness(const engine::Image& image, engine::Rect region) {
        return (mean(image, region, 0) + mean(image, region, 1) + mean(image, region, 2)) / 3;
    }
    /// Mean absolute difference per channel value over a region.
    static double difference(const engine::Image& a, const engine::Image& b, engine::Rect region) {
        double sum = 0;
        long count = 0;
        const int y0 = static_cast<int>(H - region.origin.y - region.size.height);
        const int y1 = static_cast<int>(H - region.origin.y);
        for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
            for (int x = static_cast<int>(region.origin.x);
                 x < std::min<int>(a.width, static_cast<int>(region.origin.x + region.size.width));
                 ++x)
                for (int c = 0; c < 3; ++c, ++count) {
                    const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4 + c;
                    sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
                }
        return count ? sum / count : 0;
    }

    /// Saves the image as NAME.png in $QUILL_SHOT_DIR, when that is set, to look at.
    static void keep(const engine::Image& image, const std::string& name) {
        const char* dir = std::getenv("QUILL_SHOT_DIR");
        if (!dir) return;
        EXPECT_TRUE(engine::writePng(image, std::string(dir) + "/" + name + ".png")) << name;
    }

    engine::testing::Harness harness_;
    engine::RefPtr<engine::Layer> level_;
    engine::RefPtr<engine::Node> backdrop_;

private:
    void addWords(const engine::Rect& box) {
        static const char* const kWords[] = {"The", "river", "ran",     "past",     "the",
                                             "old", "mill",  "where",   "lanterns", "swung",
                                             "in",  "the",   "evening", "wind"};
        float x = box.origin.x + 50, y = box.origin.y + box.size.height - 60;
        for (int i = 0; y > box.origin.y + 50; ++i) {
            auto word = engine::Label::create(kWords[i % 14], "QuillFont_1.TTF", 30);
            word->setColor(engine::Color3B::BLACK);
            word->setAnchorPoint({0, 0.5f});
            const float w = word->getContentSize().width;
            if (x + w > box.origin.x + box.size.width - 50) {
                x = box.origin.x + 50;
                y -= 45;
                if (y <= box.origin.y + 50) break;
            }
            word->setPosition(x, y);
            level_->addChild(word.get(), 1);
            x += w + 12;
        }
    }
};
