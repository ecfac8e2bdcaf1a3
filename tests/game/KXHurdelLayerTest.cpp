/*
 * Checks how a hurdle layer fills its width with sprites, idles and clears itself away, using
 * made-up frames so that sizes and times can be worked out by hand. The fixture fills the shared
 * frame cache and runs a scene; the tests make layers through hurdle(), step the harness clock and
 * read back sprites, frame names and parents. The last test leaves the fixture out and looks at
 * the real asset pack.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PackAtlas.h"
#include "data/GameShape.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/KXAnimation.h"
#include "game/KXHurdelLayer.h"

namespace {

constexpr float kIdleWidth = 60;
constexpr float kToolSize = 40;

/// Hurdle art of known sizes in the frame cache (idle frames 60 wide, tools 40 x 40), and a
/// running scene to put hurdles in.
class KXHurdelLayerTest : public ::testing::Test {
protected:
    KXHurdelLayerTest() {
        for (const char* prefix : {"plant_idle_", "fire_idle_"})
            for (int n = 1; n <= 9; ++n) addFrame(prefix + std::to_string(n) + ".png", 60, 60);
        addFrame("rock_idle.png", 60, 50);
        for (const char* prefix : {"plant_sissor_", "rock_hammer_", "fire_bucket_", "plant_remove_",
                                   "rock_remove_", "fire_remove_"})
            for (int n = 1; n <= 3; ++n)
                addFrame(prefix + std::to_string(n) + ".png", kToolSize, kToolSize);
        scene_ = engine::Scene::create();
        harness_.runScene(scene_);
    }
    // The frame cache is shared by the whole process, so frames left in it would still be there
    // for later tests and could stand in for art the pack lacks.
    ~KXHurdelLayerTest() override { engine::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    static void addFrame(const std::string& name, float w, float h) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(name, 1, {0, 0, w, h}, {512, 512}), name);
    }

    // The size goes in before the type, because the row of sprites is worked out from the width
    // when the type is given. Joining the running scene lets the harness clock drive the layer's
    // actions.
    engine::RefPtr<KXHurdelLayer> hurdle(int type, float width, float height = 58) {
        auto layer = KXHurdelLayer::create();
        layer->setContentSize({width, height});
        layer->setPosition(100, 300);
        layer->addHurdelWithHurdelType(type);
        scene_->addChild(layer, 2);
        return layer;
    }

    engine::testing::Harness harness_;
    engine::RefPtr<engine::Scene> scene_;
};

// As many whole 60-wide frames as fit, never fewer than two, with the leftover split between the
// ends. Width 200 holds 3 (180), so the margin is 10. Width 50 holds none but still gets 2, so the
// margin is (50 - 120) / 2 = -35 and the row sticks out on both sides.
TEST_F(KXHurdelLayerTest, CoversTheWordWithWholeIdleFramesCentredAndAtLeastTwo) {
    struct Case {
        float width;
        std::size_t sprites;
        float margin;
    };
    const Case cases[] = {{200, 3, 10}, {250, 4, 5}, {120, 2, 0}, {130, 2, 5}, {50, 2, -35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        auto layer = hurdle(kHurdlePlant, c.width);
        EXPECT_EQ(layer->getOpacity(), 0);
        const auto& sprites = layer->getHurdelSprites();
        ASSERT_EQ(sprites.size(), c.sprites);
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            EXPECT_FLOAT_EQ(sprites[i]->getPositionX(),
                            static_cast<float>(i) * kIdleWidth + c.margin + kIdleWidth / 2);
            EXPECT_FLOAT_EQ(sprites[i]->getPositionY(), 29);
            EXPECT_EQ(sprites[i]->getParent(), layer.get());
        }
    }
}

// A new layer per case starts its animation at frame 1 however long earlier cases ran. Stepping
// 0.25 s passes the 0.2 s frame time once, so frame 2 must show.
TEST_F(KXHurdelLayerTest, PlantsAndFiresFlickerForeverWhileRocksStayStill) {
    struct Case {
        int type;
        const char* firstFrame;
        const char* frameAfterOneStep;  // 0.2 s later
    };
    const Case cases[] = {{kHurdlePlant, "plant_idle_1.png", "plant_idle_2.png"},
                          {kHurdleRock, "rock_idle.png", "rock_idle.png"},
                          {kHurdleFire, "fire_idle_1.png", "fire_idle_2.png"}};
    for (const auto& c : cases) {
        auto layer = hurdle(c.type, 130);
        EXPECT_EQ(layer->getHurdelType(), c.type);
        auto* sprite = layer->getHurdelSprites()[0].get();
        EXPECT_EQ(sprite->getDisplayName(), c.firstFrame);
        harness_.stepSeconds(0.25);
        EXPECT_EQ(sprite->getDisplayName(), c.frameAfterOneStep);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), c.type == kHurdleRock ? 0u : 1u);
    }
    harness_.stepSeconds(3);  // fire's three frames wrap around
    EXPECT_EQ(hurdle(kHurdleFire, 60)->getHurdelSprites()[0]->getNumberOfRunningActions(), 1u);
}

TEST_F(KXHurdelLayerTest, OtherTypesLayNothing) {
    for (int type : {0, 4, -1}) {
        auto layer = hurdle(type, 200);
        EXPECT_EQ(layer->getHurdelType(), 0);
        EXPECT_TRUE(layer->getHurdelSprites().empty());
        layer->removeHurdels();
        EXPECT_EQ(layer->getToolSprite(), nullptr);
    }
}

// The crossing takes half the width divided by a speed that differs by type: 160 / 2 / 80 = 1 s
// for the plant, 100 / 2 / 50 = 1 s for the rock, 60 / 2 / 60 = 0.5 s for the fire. Removal frames
// add 0.2 s, making 1.2, 1.2 and 0.7 s.
TEST_F(KXHurdelLayerTest, TheToolCrossesAtItsSpeedThenTheHurdleAnimatesAwayAndGoes) {
    struct Case {
        int type;
        float width;
        double crossing;  // half the width at the tool's speed
        engine::Vec2 toolStart;
        const char* removalFrame;
    };
    const float h = 58;
    // The rock's tool starts outside the left edge and above the hurdle: x = -40 / 4 = -10 and y =
    // 58 + 40 / 2 - 10 = 68.
    const Case cases[] = {
        {kHurdlePlant, 160, 1.0, {0, h / 2}, "plant_remove_"},
        {kHurdleRock, 100, 1.0, {-kToolSize / 4, h + kToolSize / 2 - 10}, "rock_remove_"},
        {kHurdleFire, 60, 0.5, {0, h / 2}, "fire_remove_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        auto layer = hurdle(c.type, c.width, h);
        // What the balancing tool waits for; the steps below check the layer keeps to it.
        EXPECT_FLOAT_EQ(layer->getRemovalSeconds(), static_cast<float>(c.crossing) + 0.2f);
        layer->removeHurdels();
        // Held by a RefPtr because the layer lets the tool go on arrival, and its parent is read
        // after that.
        engine::RefPtr<engine::Sprite> tool = layer->getToolSprite();
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->getPosition(), c.toolStart);
        layer->removeHurdels();  // a second use of the same hurdle changes nothing
        EXPECT_EQ(layer->getToolSprite(), tool.get());

        // Samples fall 0.05 s to either side of each change. For a 1 s crossing they come at 0.95
        // s (tool still moving), 1.05 s (tool gone), 1.15 s (removal frames showing) and 1.25 s
        // (layer gone).
        harness_.stepSeconds(c.crossing - 0.05);
        EXPECT_EQ(tool->getParent(), layer.get());
        EXPECT_GT(tool->getPositionX(), c.toolStart.x + c.width * 0.8f);
        harness_.stepSeconds(0.1);
        EXPECT_EQ(tool->getParent(), nullptr);
        EXPECT_EQ(layer->getToolSprite(), nullptr);
        EXPECT_EQ(layer->getHurdelSprites()[0]->getDisplayName().rfind(c.removalFrame, 0), 0u);
        harness_.stepSeconds(0.1);
        EXPECT_EQ(layer->getParent(), scene_.get()) << "the removal shows for 0.2 s";
        harness_.stepSeconds(0.1);
        EXPECT_EQ(layer->getParent(), nullptr);
    }
}

// Names are built from the prefix, a number counted from 1 and ".png", so entry 2 is frame 3. An
// unknown prefix gives an animation without frames, not null.
TEST_F(KXHurdelLayerTest, AnimationsTakeTheNumberedFramesAndLeaveOutMissingOnes) {
    auto plant = KXAnimation::createAnimation("plant_sissor_", 3, 1.0f / 15);
    ASSERT_EQ(plant->getFrames().size(), 3u);
    EXPECT_EQ(plant->getFrames()[2]->getName(), "plant_sissor_3.png");
    EXPECT_FLOAT_EQ(plant->getDelayPerUnit(), 1.0f / 15);
    EXPECT_EQ(plant->getLoops(), 1u);

    auto sized = KXAnimation::createAnimation("rock_hammer_", 5, 0.2f, 100, 50);
    EXPECT_EQ(sized->getFrames().size(), 3u) << "frames 4 and 5 do not exist";
    EXPECT_TRUE(KXAnimation::createAnimation("no_such_", 3, 0.1f)->getFrames().empty());
}

// A plain TEST, so that the fixture's made-up frames cannot hide a gap in the pack.
TEST(KXHurdelLayerAssets, TheAssetPackHoldsEveryHurdleFrame) {
    engine::testing::Harness harness;
    PackAtlas pack(KXHurdelLayer::kAtlasFile);
    if (!pack.loaded()) GTEST_SKIP() << pack.missing();
    auto layer = KXHurdelLayer::create();
    struct Frames {
        const char* prefix;
        int count;
    };
    const Frames frames[] = {{"plant_idle_", 9},  {"fire_idle_", 3},   {"plant_sissor_", 3},
                             {"rock_hammer_", 2}, {"fire_bucket_", 3}, {"plant_remove_", 3},
                             {"rock_remove_", 3}, {"fire_remove_", 3}};
    for (const auto& f : frames)
        EXPECT_EQ(KXAnimation::createAnimation(f.prefix, f.count, 0.1f)->getFrames().size(),
                  static_cast<std::size_t>(f.count))
            << f.prefix;
    auto* cache = engine::SpriteFrameCache::getInstance();
    EXPECT_NE(cache->getSpriteFrameByName("rock_idle.png"), nullptr);
}

}  // namespace
