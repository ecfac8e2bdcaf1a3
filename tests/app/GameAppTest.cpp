/*
 * Drives GameApp through launch, background, foreground and the loading of an expansion folder,
 * using the harness's director and headless window. Tests of view creation first take the
 * harness's window away, and a recording factory shows whether launch asked for a view and under
 * what name. Work that launch puts off is observed by stepping frames one at a time.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/GameApp.h"
#include "engine/backend/headless/HeadlessWindow.h"
#include "engine/resource/FileUtils.h"

namespace {

using Paths = std::vector<std::string>;

class GameAppTest : public AppFixture {
protected:
    void TearDown() override {
        // The factory from countViewsMade captures this test object, so it must be gone before the
        // object is; clearing it also gives the next test the headless default.
        GameApp::setViewFactory({});
        AppFixture::TearDown();
    }

    /// Installs a factory that makes a `size` headless view and records the names asked for.
    void countViewsMade(engine::Size size) {
        GameApp::setViewFactory([this, size](const std::string& name) {
            viewNames_.push_back(name);
            return std::make_unique<engine::HeadlessWindow>(size);
        });
    }

    GameApp app_;
    Paths viewNames_;
};

TEST_F(GameAppTest, LaunchSetsUpTheCanvasPathsAndFirstScene) {
    h.window().setFrameSize({600, 900});
    // The size differs from the 600 by 900 window, so a view made by mistake would show in
    // screenSize as well as in viewNames_.
    countViewsMade({10, 10});
    auto* d = h.director();
    // Whatever was there before, launch sets its own values.
    d->setDesignResolutionSize(320, 480);
    d->setAnimationInterval(1.0 / 30);
    d->setContentScaleFactor(2);
    engine::FileUtils::getInstance()->setSearchPaths({"hd"});
    // Stored as false so that the true read at the end can only have been written by the launch.
    settings().setBoolForKey("IS_FIRST_TIME", false);

    EXPECT_TRUE(app_.applicationDidFinishLaunching());

    EXPECT_EQ(d->getWindow(), &h.window()) << "an existing view is reused";
    EXPECT_TRUE(viewNames_.empty());
    EXPECT_EQ(GameApp::screenSize.width, 600);
    EXPECT_EQ(GameApp::screenSize.height, 900);
    EXPECT_EQ(d->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), (Paths{"sd", "sounds"}));
    EXPECT_EQ(d->getWinSize().width, 768);
    EXPECT_EQ(d->getWinSize().height, 1024);
    // The 600 by 900 frame has an aspect of 1.5, and 768 * 1.5 is 1152, taller than the 1024 of
    // the design size.
    EXPECT_EQ(d->getVisibleSize().height, 1152) << "fixed width: the height follows the aspect";
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    ASSERT_NE(h.runningScene(), nullptr);
    EXPECT_NE(h.findByFrameName("loadingbar.png"), nullptr) << "the splash";

    // The launch is marked once the first frame is up: the durable write would hold it back.
    h.step();
    EXPECT_FALSE(settings().getBoolForKey("IS_FIRST_TIME", false));
    h.step();
    EXPECT_TRUE(settings().getBoolForKey("IS_FIRST_TIME", false));
}

TEST_F(GameAppTest, TheOpeningOpensTheDatabaseOnceItsFirstFrameIsUp) {
    namespace fs = std::filesystem;
    // The harness's writable directory starts empty, so a file at this path can only come from
    // this run.
    const fs::path database =
        fs::path(engine::FileUtils::getInstance()->getWritablePath()) / KXDBController::kFileName;
    app_.applicationDidFinishLaunching();
    h.step();
    EXPECT_FALSE(fs::exists(database))
        << "a first run builds it, which the picture need not wait for";
    // The second frame is the one that creates the file; the first only had to show the splash.
    h.step();
    EXPECT_TRUE(fs::exists(database));
    EXPECT_NE(h.findByFrameName("logo.png"), nullptr)
        << "still on the splash, long before the menu";
}

TEST_F(GameAppTest, WithoutAViewLaunchMakesOneNamedMyGameOnce) {
    // Without this, launch would reuse the harness's window and never call the factory.
    h.director()->setWindow(nullptr);
    countViewsMade({480, 800});

    app_.applicationDidFinishLaunching();
    engine::Window* view = h.director()->getWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(viewNames_, Paths{"My Game"});
    EXPECT_EQ(GameApp::screenSize.width, 480) << "the size is taken from the view just made";
    EXPECT_EQ(GameApp::screenSize.height, 800);

    // A second launch finds the view made by the first, so the pointer stays the same and the
    // factory is not asked again.
    app_.applicationDidFinishLaunching();
    EXPECT_EQ(h.director()->getWindow(), view);
    EXPECT_EQ(viewNames_.size(), 1u);
}

TEST_F(GameAppTest, WithoutAFactoryTheViewIsHeadless) {
    h.director()->setWindow(nullptr);
    app_.applicationDidFinishLaunching();
    // No factory is installed here, so the cast checks which kind of window launch falls back to.
    auto* view = dynamic_cast<engine::HeadlessWindow*>(h.director()->getWindow());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), "My Game");
}

TEST_F(GameAppTest, BackgroundStopsTheFrameLoopAndForegroundResumesTheSameScene) {
    app_.applicationDidFinishLaunching();
    h.step();
    engine::Scene* scene = h.runningScene();
    const auto frames = h.director()->getTotalFrames();

    h.enterBackground();
    // Thirty steps that would normally draw must leave the frame count as it was.
    h.step(30);
    EXPECT_TRUE(h.director()->isAnimationStopped());
    EXPECT_EQ(h.director()->getTotalFrames(), frames);

    h.enterForeground();
    h.step();
    EXPECT_FALSE(h.director()->isAnimationStopped());
    EXPECT_GT(h.director()->getTotalFrames(), frames);
    EXPECT_EQ(h.runningScene(), scene);
}

TEST_F(GameAppTest, ExpansionFoldersAreSearchedAfterTheBuiltInOnes) {
    const std::string pack = h.writablePath() + "pack";
    const std::string obb = h.writablePath() + "obb";
    // The pack and the expansion both hold both.mp3, which tests precedence, while only.png exists
    // in the expansion alone and tests that its folders are reached at all.
    for (const std::string& dir : {pack + "/sounds", obb + "/sounds", obb + "/sd"})
        std::filesystem::create_directories(dir);
    std::ofstream(pack + "/sounds/both.mp3");
    std::ofstream(obb + "/sounds/both.mp3");
    std::ofstream(obb + "/sd/only.png");
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(pack);
    app_.applicationDidFinishLaunching();

    // Has to come after launch, which sets the search paths to its own two entries and would drop
    // folders added earlier.
    expansionFileLoaded(obb);

    EXPECT_TRUE(h.logContains("Expansion has been loaded"));
    EXPECT_TRUE(GameApp::isExpansionLoaded);
    EXPECT_EQ(files->getSearchPaths(), (Paths{"sd", "sounds", obb + "/sd", obb + "/sounds"}));
    // The relative "sounds" entry resolves under the resource root and stands before the
    // expansion's folders, so the pack's copy wins.
    EXPECT_EQ(files->fullPathForFilename("both.mp3"), pack + "/sounds/both.mp3");
    EXPECT_EQ(files->fullPathForFilename("only.png"), obb + "/sd/only.png");
}

}  // namespace
