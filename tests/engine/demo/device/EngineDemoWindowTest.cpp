#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../EngineDemo.h"
#include "engine/backend/ImageCodec.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/SteadyFrameClock.h"
#include "engine/scene/ColorLayer.h"
#include "engine/testing/Harness.h"

// Needs a display (a desktop session or xvfb-run); built only with QUILL_DEVICE_TESTS=ON.
namespace {

using namespace engine;

TEST(EngineDemoWindow, RunsInARealWindowWithTheRealTimeLoop) {
    engine::testing::Harness h;  // fresh Director, writable folder and log
    auto window = SdlWindow::create("Quillmoor engine demo");
    ASSERT_NE(window, nullptr);
    h.director()->setWindow(window.get());
    h.director()->setSkipUnchangedFrames(true);
    h.runScene(demo::EngineDemo::createScene(h.writablePath()));

    // A second of real time at 60 frames per second, then the loop is told to end.
    int frames = 0;
    h.runningScene()->schedule(
        [&](float) {
            if (++frames == 60) h.director()->end();
        },
        "count");
    SteadyFrameClock clock;
    h.director()->mainLoop(clock);
    EXPECT_EQ(frames, 60);

    Image shot;
    ASSERT_TRUE(window->getRenderDevice().readPixels(shot));
    ASSERT_GT(shot.width, 0);
    // The window shows the canvas at its own scale; its bottom-left corner is background.
    const std::uint8_t* p = &shot.rgba[(std::size_t(shot.height - 5) * shot.width + 5) * 4];
    const auto bg = demo::EngineDemo::kBackground;
    EXPECT_NEAR(p[0], bg.r, 12);
    EXPECT_NEAR(p[1], bg.g, 12);
    EXPECT_NEAR(p[2], bg.b, 12);
    if (const char* dir = std::getenv("QUILL_SHOT_DIR"))
        writePng(shot, std::string(dir) + "/engine_demo_window.png");

    h.director()->reset();  // scenes go before the window their textures live in
    TextureCache::getInstance()->releaseAllDevices();
}

TEST(EngineDemoWindow, AStillScreenIsNotRedrawnEveryFrame) {
    engine::testing::Harness h;
    auto window = SdlWindow::create("Quillmoor still screen");
    ASSERT_NE(window, nullptr);
    h.director()->setWindow(window.get());
    h.director()->setSkipUnchangedFrames(true);
    auto scene = Scene::create();
    scene->addChild(ColorLayer::create(demo::EngineDemo::kPanel).get());
    h.runScene(scene);
    int frames = 0;
    scene->schedule(
        [&](float) {
            if (++frames == 60) h.director()->end();
        },
        "count");
    SteadyFrameClock clock;
    h.director()->mainLoop(clock);
    // One frame in every kMaxSkippedFrames + 1 is drawn; the window's own events may add some.
    EXPECT_GE(h.director()->getSkippedFrames(), 50u);

    h.director()->reset();
    TextureCache::getInstance()->releaseAllDevices();
}

}  // namespace
