/*
 * Checks the character and speech bubble that slide in from the right, hold, slide back out and
 * remove themselves. The fixture registers the art at known sizes, so the expected positions can
 * be worked out from the screen and picture sizes. Tests call present(), advance the harness clock
 * and find the parts by frame name or label text. The character shown depends on a number in the
 * settings store.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "game/KXGameAnimations.h"

namespace {

constexpr float W = 768, H = 1024;
constexpr float kCharW = 210, kCharH = 330, kBubbleW = 250, kBubbleH = 104;

/// The character and bubble art at known sizes, and a running level stand-in to present on.
class PresentationTest : public ::testing::Test {
protected:
    PresentationTest() {
        addFrame("side_male_character.png", kCharW, kCharH);
        addFrame("side_female_character.png", kCharW, kCharH);
        addFrame("popup_bubble.png", kBubbleW, kBubbleH);
        auto scene = engine::Scene::create();
        level_ = engine::Layer::create();
        scene->addChild(level_.get());
        harness_.runScene(scene);
    }
    // The cache is shared by the whole process, so the test sizes are removed again.
    ~PresentationTest() override { engine::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    static void addFrame(const std::string& name, float w, float h) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(name, 1, {0, 0, w, h}, {512, 512}), name);
    }

    // The layer owns the node once the local reference goes, so the returned pointer is good only
    // until the presentation removes itself, about three seconds later.
    KXGameAnimations* present(const char* text) {
        auto shout = KXGameAnimations::create();
        level_->addChild(shout.get(), 999999);
        shout->presentCharacterWithText(text);
        return shout.get();
    }

    // Looks for the male picture first, so it returns that one if both are on screen, and null if
    // neither is.
    engine::Node* character() const {
        if (auto* n = harness_.findByFrameName("side_male_character.png")) return n;
        return harness_.findByFrameName("side_female_character.png");
    }
    // A node's position is relative to its parent, so the parent does the conversion; the node
    // must have one.
    static engine::Vec2 world(const engine::Node* n) {
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }

    engine::testing::Harness harness_;
    engine::RefPtr<engine::Layer> level_;
};

TEST_F(PresentationTest, StartsBeyondTheRightEdgeAndRestsAtTheEdgeWithTheBubbleUpperLeft) {
    present("Well Done!");
    auto* label = harness_.findLabel("Well Done!");
    auto* bubble = harness_.findByFrameName("popup_bubble.png");
    ASSERT_NE(character(), nullptr);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(label, nullptr);

    // Before it moves, all of it is off screen.
    EXPECT_GE(world(character()).x - kCharW / 2, W);
    EXPECT_GE(world(bubble).x - kBubbleW / 2, W);

    harness_.stepSeconds(1.0);  // slid in, holding
    // At rest the character's right edge touches the screen edge: its centre is at x = 768 - 105 =
    // 663, y = 512. The bubble's centre is at x = 663 - 125 = 538, so its right edge meets the
    // character's centre line. Its y is 512 + 165 + 52 - 10 = 719, which overlaps the top of the
    // character by 10 units.
    EXPECT_FLOAT_EQ(world(character()).x, W - kCharW / 2);
    EXPECT_FLOAT_EQ(world(character()).y, H / 2);
    EXPECT_FLOAT_EQ(world(bubble).x, W - kCharW / 2 - kBubbleW / 2);
    EXPECT_FLOAT_EQ(world(bubble).y, H / 2 + kCharH / 2 + kBubbleH / 2 - 10);
    EXPECT_EQ(world(label), world(bubble));

    auto* text = dynamic_cast<engine::Label*>(label);
    EXPECT_EQ(text->getFontFile(), "QuillFont_2.TTF");
    EXPECT_FLOAT_EQ(text->getFontSize(), 28);
    EXPECT_EQ(text->getDisplayedColor(), engine::Color3B::BLACK);
}

TEST_F(PresentationTest, SlidesBackOutAndRemovesItselfAfterThreeSeconds) {
    auto* shout = present("Hurry Up!");
    // The way out is 105 + 250 = 355 units, enough to take the bubble off screen too. Halfway, the
    // character is at 663 + 177.5 = 840.5; the tolerance of 2 allows for whole frames.
    harness_.stepSeconds(2.75);  // halfway back out
    EXPECT_NEAR(world(character()).x, W - kCharW / 2 + (kCharW / 2 + kBubbleW) / 2, 2);
    EXPECT_EQ(shout->getParent(), level_.get());
    // At 3.05 seconds the node may already be freed, so shout is not used from here on.
    harness_.stepSeconds(0.3);
    EXPECT_EQ(harness_.findLabel("Hurry Up!"), nullptr);
    EXPECT_EQ(level_->getChildrenCount(), 0u);
}

TEST_F(PresentationTest, SeveralCanOverlap) {
    present("Well Done!");
    harness_.stepSeconds(1.0);
    present("Hot Damn!");
    EXPECT_NE(harness_.findLabel("Well Done!"), nullptr);
    EXPECT_NE(harness_.findLabel("Hot Damn!"), nullptr);
    // The first presentation is now 3.2 seconds old and gone, the second 2.2 seconds old and still
    // up.
    harness_.stepSeconds(2.2);
    EXPECT_EQ(harness_.findLabel("Well Done!"), nullptr);
    EXPECT_NE(harness_.findLabel("Hot Damn!"), nullptr);
}

TEST_F(PresentationTest, ShowsTheChosenCharacterFromTheNextPresentationOn) {
    struct Case {
        int stored;  // 0: nothing stored yet
        const char* frame;
    };
    const Case cases[] = {
        {0, "side_male_character.png"},
        {1, "side_male_character.png"},
        {2, "side_female_character.png"},
        {7, "side_male_character.png"},
    };
    auto* settings = engine::SettingsStore::getInstance();
    for (const auto& c : cases) {
        // Zero skips the write, so that case has to come first: a stored value stays for the rest
        // of the loop. The last case shows that an unknown number falls back to the male
        // character.
        if (c.stored) settings->setIntegerForKey("CHARACTER", c.stored);
        present("Well Done!");
        EXPECT_NE(harness_.findByFrameName(c.frame), nullptr) << "CHARACTER " << c.stored;
        // Waits until the presentation is gone, so the next lookup cannot find the previous
        // character.
        harness_.stepSeconds(3.1);
        ASSERT_EQ(level_->getChildrenCount(), 0u);
    }
}

}  // namespace
