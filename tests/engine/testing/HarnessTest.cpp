/*
 * Checks the test harness itself: node lookup and tree dumps on a running scene, the writable
 * directory and clock it sets up, and its random seed. Each test builds its own Harness. The first
 * assembles its whole tree and hands it to runScene before searching; the second lets its Harness
 * go out of scope so that cleanup can be checked from outside.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resource/FileUtils.h"
#include "engine/runtime/FakeClock.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Stands in for the label class: a node that shows text.
struct Caption : Node {
    std::string text;
    std::string getDescriptionText() const override { return text; }
};

TEST(Harness, FindsNodesAndDumpsTheTree) {
    Harness h;
    auto scene = Scene::create();
    auto layer = Layer::create();
    RefPtr<Caption> caption(new Caption);
    caption->text = "Level 1";
    caption->setPosition(10, 20);
    auto icon = Sprite::createWithSpriteFrame(
        SpriteFrame::create("tileIcon_1.png", 1, {0, 0, 8, 8}, {8, 8}));
    layer->setPosition(100, 0);
    layer->addChild(caption, 0, 5);
    layer->addChild(icon);
    scene->addChild(layer);
    h.runScene(scene);
    EXPECT_EQ(h.findByTag(5), caption.get());
    EXPECT_EQ(h.findLabel("Level 1"), caption.get());
    EXPECT_EQ(h.findByFrameName("tileIcon_1.png"), icon.get());
    EXPECT_EQ(h.findByFrameName("nope.png"), nullptr);
    // The four are the scene, the layer, the caption and the icon.
    EXPECT_EQ(h.findAll([](Node* n) { return n->isRunning(); }).size(), 4u);
    const std::string dump = engine::testing::dumpTree(scene);
    EXPECT_NE(dump.find("Scene pos=(0.0,0.0)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n    "), std::string::npos) << dump;  // nested two levels deep
    // The dump gives positions in the scene, not in the parent: the layer's 100 plus the caption's
    // own 10 makes 110.
    EXPECT_NE(
        dump.find("tag=5 pos=(110.0,20.0) size=(0.0,0.0) visible=1 opacity=255 text=\"Level 1\""),
        std::string::npos)
        << dump;
    EXPECT_NE(
        dump.find(
            "Sprite pos=(100.0,0.0) size=(8.0,8.0) visible=1 opacity=255 frame=\"tileIcon_1.png\""),
        std::string::npos)
        << dump;
}

TEST(Harness, GivesEachTestAFreshWritableDirectoryAndClock) {
    std::string path;
    {
        Harness h;
        path = h.writablePath();
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), path);
        EXPECT_EQ(h.director()->getClock()->nowSeconds(), Harness::kWallClockStart);
        h.stepSeconds(2);
        h.advanceWallClock(1800);
        // Stepping moves both readings, so the wall clock gains 2 + 1800 seconds, while now()
        // below gains only the 2 that were stepped.
        EXPECT_EQ(h.director()->getClock()->nowSeconds(), Harness::kWallClockStart + 1802);
        EXPECT_NEAR(h.director()->getClock()->now(), 2.0, 1e-5);
    }
    // The path was copied out because the Harness is gone by now, and its directory with it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Harness, TheSeedDecidesTheDirectorsRandom) {
    Harness first(7);
    const auto x = first.director()->getRandom()->next();
    first.setSeed(7);
    // Seeding again restarts the sequence, so this first draw repeats the one made after
    // construction with 7.
    EXPECT_EQ(first.director()->getRandom()->next(), x);
    first.setSeed(8);
    EXPECT_NE(first.director()->getRandom()->next(), x);
}

}  // namespace
