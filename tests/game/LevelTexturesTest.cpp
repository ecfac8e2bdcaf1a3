#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "GameLayerFixture.h"
#include "app/KXSplashLayer.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/KXPausePopup.h"
#include "game/LevelTextures.h"

namespace {

/// What the caches hold and the pixels alive, to compare before and after a level.
struct Holding {
    std::size_t cached, bytes;
    bool operator==(const Holding&) const = default;
};

void PrintTo(const Holding& held, std::ostream* os) {
    *os << held.cached << " textures, " << held.bytes << " bytes";
}

/// Levels played with the real pack after the splash's shared atlases are in, as in the game,
/// and left for another screen.
class LevelTexturesTest : public GameLayerFixture {
protected:
    void SetUp() override {
        GameLayerFixture::SetUp();
        const char* root = std::getenv("QUILL_ASSET_ROOT");
        if (!root || !std::filesystem::exists(std::string(root) + "/sd/HudItems.plist"))
            GTEST_SKIP() << "no asset pack";
        textures()->removeAll();
        for (const auto& name : KXSplashLayer::assetNames()) {
            textures()->addImage(name + ".png");
            frames()->addSpriteFramesWithFile(name + ".plist");
        }
        // Weather levels (the eleventh of a stage) load the most.
        for (int stage = 0; stage < kStageCount; ++stage)
            writeParagraphs(stage, std::vector<std::string>(11, words(20)));
        db().updateLives(5);
    }
    void TearDown() override {
        textures()->removeAll();
        GameLayerFixture::TearDown();
    }
    static engine::TextureCache* textures() { return engine::TextureCache::getInstance(); }
    static engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::getInstance(); }

    static Holding holding() {
        return {textures()->getCachedTextureCount(), textures()->getLiveTextureBytes()};
    }
    /// Another screen in the level's place, a frame for the swap and one for the release.
    void leave() {
        h.runScene(engine::Scene::create());
        h.step(2);
    }
};

TEST_F(LevelTexturesTest, EveryStagesLevelTakesItsOwnTexturesWithItAndTheNextDecodesThemAgain) {
    // A first level also leaves the engine's own particle dot cached, as every screen may use it.
    playLevel(0, 10);
    leave();
    const Holding before = holding();
    for (int stage = 0; stage < kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        KXGameLayer* level = playLevel(stage, 10);
        ASSERT_NE(level, nullptr);
        level->applyTimeFreezer();  // the frost picture too
        h.step();
        EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded("HudItems.plist"));
        EXPECT_GT(holding().bytes, before.bytes);

        leave();
        EXPECT_EQ(holding(), before);
        for (const auto& list : level_textures::atlases())
            EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded(list)) << list;
        for (const auto& name : KXSplashLayer::assetNames())
            EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded(name + ".plist")) << name;
    }
    // Back again: the same level draws its HUD from its atlas decoded anew.
    playLevel(0, 10);
    EXPECT_NE(h.findByFrameName("pauseButton.png"), nullptr);
    EXPECT_NE(frames()->getSpriteFrameByName("pauseButton.png"), nullptr);
}

TEST_F(LevelTexturesTest, AReplayKeepsWhatTheNewLevelShowsUntilItGoesToo) {
    leave();
    const Holding before = holding();
    KXGameLayer* level = playLevel();
    const engine::TextureId hud = frames()->getSpriteFrameByName("pauseButton.png")->getTexture();
    level->pauseMenuCallback(KXPausePopup::kReplay);
    h.step(3);

    ASSERT_NE(currentLevel(), nullptr);
    ASSERT_NE(currentLevel(), level);
    ASSERT_NE(frames()->getSpriteFrameByName("pauseButton.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("pauseButton.png")->getTexture(), hud)
        << "held by the new level's HUD, never decoded twice";
    leave();
    EXPECT_EQ(holding(), before);
}

}  // namespace
