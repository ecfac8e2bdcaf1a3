#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/GameApp.h"
#include "app/KXSplashLayer.h"
#include "engine/backend/ImageCodec.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"

namespace {

using Names = std::vector<std::string>;

/// A splash run from its first frame: the bar's width after every frame until it is full.
class KXSplashLayerTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAll();
    }
    void TearDown() override {
        GameApp::isExpansionLoaded = false;
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAll();
        AppFixture::TearDown();
    }

    KXSplashLayer* start() {
        h.runScene(KXSplashLayer::createScene());
        return splash();
    }
    KXSplashLayer* splash() const {
        engine::Scene* scene = h.runningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<KXSplashLayer*>(scene->getChildren().front().get());
    }
    /// Frames until the bar is full (at most `limit`), its x scale after each.
    std::vector<float> barWidths(int limit = 40) {
        std::vector<float> widths;
        while (static_cast<int>(widths.size()) < limit) {
            h.step();
            KXSplashLayer* layer = splash();
            if (!layer) break;
            widths.push_back(layer->getLoadingBar()->getScaleX());
            if (widths.back() >= 1) break;
        }
        return widths;
    }
    /// The "loaded N" lines, in order.
    Names loadedLines() const {
        Names found;
        for (const auto& line : h.logLines())
            if (line.starts_with("loaded ")) found.push_back(line);
        return found;
    }

    /// Points the game at a pack of its own in the writable folder, holding the splash's own
    /// pictures and `files`.
    void usePack(Names files) {
        const std::string root = h.writablePath() + "/pack";
        std::filesystem::create_directories(root + "/sd");
        files.insert(files.end(),
                     {"creditsBackground.png", "logo.png", "loadingbg.png", "loadingbar.png"});
        for (const auto& file : files) {
            const std::string path = root + "/sd/" + file;
            if (file.find(".plist") == std::string::npos) {
                engine::Image image{4, 4, std::vector<std::uint8_t>(64, 200)};
                ASSERT_TRUE(engine::writePng(image, path)) << path;
            } else {
                // "NAME.plist" or "NAME.plist>TEXTURE": one 4 x 4 frame named NAME-frame.png.
                const auto arrow = file.find('>');
                const std::string list = file.substr(0, arrow);
                const std::string texture = arrow == std::string::npos
                                                ? list.substr(0, list.size() - 6) + ".png"
                                                : file.substr(arrow + 1);
                std::ofstream(root + "/sd/" + list) << frameList(frameOf(list), texture);
            }
        }
        files_->setResourceRoot(root);
        files_->setSearchPaths({"sd"});
    }
    static std::string frameOf(const std::string& list) {
        return list.substr(0, list.find('.')) + "-frame.png";
    }
    static std::string frameList(const std::string& frame, const std::string& texture) {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict><key>)" +
               frame + R"(</key><dict>
<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict></dict>
<key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>)" +
               texture + "</string></dict></dict></plist>\n";
    }

    /// The bar after each frame: empty after the first, which shows the splash alone, then
    /// one sixteenth more a frame.
    static std::vector<float> sixteenths() {
        std::vector<float> steps{0};
        for (int k = 1; k <= 16; ++k) steps.push_back(static_cast<float>(k) / 16);
        return steps;
    }
    /// Frames from the splash's start until the main menu runs (at most `limit`).
    int framesUntilMenu(int limit = 200) {
        for (int frames = 1; frames <= limit; ++frames) {
            h.step();
            if (h.runningScene()->getName() == quill::screen::kMainMenu) return frames;
        }
        return -1;
    }
    /// The first frame, the sixteen atlases' frames, one more, then half a second: the moment
    /// the menu has always come at.
    static constexpr int kFramesUntilMenu = 47;
};

TEST_F(KXSplashLayerTest, WithTheWholePackTheBarFillsInSixteenEqualStepsThenTheMenuFollows) {
    const char* root = std::getenv("QUILL_ASSET_ROOT");
    if (!root || !std::filesystem::exists(std::string(root) + "/sd/MainMenu.plist"))
        GTEST_SKIP() << "no asset pack";
    files_->setResourceRoot(root);
    files_->setSearchPaths({"sd", "sounds"});
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(splash()->getLoadingBar()->getScaleX(), 0.0f);

    // One atlas a frame from the second frame on, the last leaving the bar at exactly 1.
    EXPECT_EQ(barWidths(), sixteenths());
    Names expected;
    for (int i = 1; i <= 16; ++i) expected.push_back("loaded " + std::to_string(i));
    EXPECT_EQ(loadedLines(), expected);
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* frame : {"gameLogo.png", "shopCoinsBg.png", "stageIcon_7.png", "jail.png",
                              "end_next_button.png", "mainMenuBackground.png"})
        EXPECT_NE(frames->getSpriteFrameByName(frame), nullptr) << frame;

    // Half a second with the full bar, then the main menu.
    h.stepSeconds(0.45);
    EXPECT_NE(splash(), nullptr);
    h.stepSeconds(0.1);
    EXPECT_EQ(splash(), nullptr);
    EXPECT_EQ(h.runningScene()->getName(), quill::screen::kMainMenu);
}

TEST_F(KXSplashLayerTest, TheFirstFrameDecodesOnlyWhatItShowsAndTheMenuComesAtTheSameMoment) {
    usePack({"MainMenu.png", "MainMenu.plist", "jail.png"});
    auto* textures = engine::TextureCache::getInstance();
    ASSERT_NE(start(), nullptr);
    const std::size_t ownPictures = textures->getCachedTextureCount();
    EXPECT_EQ(ownPictures, 4u) << "the background, the logo and the bar's two halves";

    h.step();
    EXPECT_EQ(textures->getCachedTextureCount(), ownPictures) << "no atlas before it is shown";
    EXPECT_TRUE(loadedLines().empty());
    EXPECT_EQ(h.director()->getTotalFrames(), 1u);
    EXPECT_NE(h.findByFrameName("logo.png"), nullptr);

    h.step();
    EXPECT_EQ(loadedLines(), Names{"loaded 1"}) << "the atlases follow, one a frame";
    EXPECT_EQ(framesUntilMenu() + 2, kFramesUntilMenu);
}

TEST_F(KXSplashLayerTest, AMissingFileIsSkippedSilentlyAndTheBarStillFills) {
    struct Case {
        const char* what;
        Names files;
        Names loaded;
        Names frames;
    };
    const Case cases[] = {
        {"both halves", {"MainMenu.png", "MainMenu.plist"}, {"loaded 1"}, {"MainMenu-frame.png"}},
        // Its frames come from the texture its list names.
        {"a list without its png", {"shared.png", "shop.plist>shared.png"}, {}, {"shop-frame.png"}},
        {"a png without its list", {"jail.png"}, {"loaded 16"}, {}},
        {"neither half", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::logbuffer::clear();
        std::filesystem::remove_all(h.writablePath() + "/pack");
        usePack(c.files);
        h.runScene(engine::Scene::create());
        const auto logBefore = h.logLines().size();
        ASSERT_NE(start(), nullptr);

        EXPECT_EQ(barWidths(), sixteenths());
        EXPECT_EQ(loadedLines(), c.loaded);
        for (const auto& frame : c.frames)
            EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr)
                << frame;
        // Only the loading lines: nothing is said about the files that are not there.
        EXPECT_EQ(h.logLines().size() - logBefore, c.loaded.size());
        h.stepSeconds(0.55);
        EXPECT_EQ(h.runningScene()->getName(), quill::screen::kMainMenu);
    }
}

TEST_F(KXSplashLayerTest, WithTheWaitOnNothingLoadsUntilTheExpansionIsLoaded) {
    usePack({"MainMenu.png", "MainMenu.plist"});
    GameApp::isExpansionLoaded = false;
    h.runScene(KXSplashLayer::createScene());
    ASSERT_NE(splash(), nullptr);
    splash()->setSkipExpansionWait(false);
    auto waits = [this] {
        int n = 0;
        for (const auto& line : h.logLines()) n += line == "Expansion loaded is false.";
        return n;
    };

    h.step();
    EXPECT_EQ(waits(), 1);
    for (int expected = 2; expected <= 5; ++expected) {
        h.stepSeconds(0.5);
        EXPECT_EQ(waits(), expected) << "one line every half second";
    }
    EXPECT_EQ(splash()->getLoadingBar()->getScaleX(), 0.0f);
    EXPECT_TRUE(loadedLines().empty());

    GameApp::isExpansionLoaded = true;
    h.stepSeconds(0.5);
    EXPECT_EQ(waits(), 5) << "no more waiting once it is there";
    h.step();
    EXPECT_EQ(loadedLines(), Names{"loaded 1"}) << "from the frame after the check";
    EXPECT_GT(splash()->getLoadingBar()->getScaleX(), 0.0f);
}

}  // namespace
