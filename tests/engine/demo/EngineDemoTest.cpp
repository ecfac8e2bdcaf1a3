#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EngineDemo.h"
#include "engine/backend/ImageCodec.h"
#include "engine/resource/FileUtils.h"
#include "engine/testing/Harness.h"

using namespace engine;
using demo::EngineDemo;
using engine::testing::Harness;

namespace {

// The screenshot is 768 x 1024 pixels for the 768 x 1024 canvas: one pixel per design point,
// rows from the top.
Color4B pixelAt(const Image& img, Vec2 design) {
    const int x = static_cast<int>(design.x);
    const int y = img.height - 1 - static_cast<int>(design.y);
    const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool near(Color4B a, Color4B b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult looksLike(const Image& img, Vec2 at, Color4B want, int tolerance = 12) {
    const Color4B got = pixelAt(img, at);
    if (near(got, want, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << at.x << ", " << at.y << ") got " << int(got.r) << "," << int(got.g) << ","
           << int(got.b) << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// How many pixels of `area` differ clearly from `base`.
int pixelsUnlike(const Image& img, Rect area, Color4B base) {
    int count = 0;
    for (float y = area.getMinY(); y < area.getMaxY(); ++y)
        for (float x = area.getMinX(); x < area.getMaxX(); ++x)
            if (!near(pixelAt(img, {x, y}), base, 40)) ++count;
    return count;
}

struct DemoRun {
    Harness h;
    EngineDemo* demo = nullptr;

    DemoRun() {
        h.runScene(EngineDemo::createScene(h.writablePath()));
        demo = dynamic_cast<EngineDemo*>(h.runningScene()->getChildren().at(0).get());
    }
};

TEST(EngineDemo, ScreenshotShowsEveryPartInItsPlace) {
    DemoRun run;
    ASSERT_NE(run.demo, nullptr);
    run.demo->getField()->attachWithIME();
    run.h.typeText("quill");
    run.h.stepSeconds(1.5);  // particles out, actions under way
    const Image shot = run.h.screenshot();
    ASSERT_EQ(shot.width, 768);
    ASSERT_EQ(shot.height, 1024);
    if (const char* dir = std::getenv("QUILL_SHOT_DIR"))
        writePng(shot, std::string(dir) + "/engine_demo.png");

    // The background image file, scaled over the canvas.
    EXPECT_TRUE(looksLike(shot, {10, 10}, EngineDemo::kBackground));
    EXPECT_TRUE(looksLike(shot, {380, 1010}, EngineDemo::kBackground, 40));  // snow may pass
    // The panel at half alpha over the background.
    const Rect& panel = EngineDemo::kPanelRect;
    EXPECT_TRUE(looksLike(shot, {panel.getMinX() + 5, panel.getMinY() + 5}, {138, 20, 45, 255}));
    // Atlas frames: the green square (scaled 1.5: 96 wide) and the missing picture's magenta.
    EXPECT_TRUE(looksLike(shot, EngineDemo::kGreenCentre - Vec2{30, 30}, EngineDemo::kGreen));
    EXPECT_TRUE(looksLike(shot, EngineDemo::kMissingCentre, {255, 0, 255, 255}));
    // Text: the title and the typed word are drawn in light pixels.
    EXPECT_GT(pixelsUnlike(shot, {EngineDemo::kTitleCentre - Vec2{150, 25}, {300, 50}},
                           EngineDemo::kBackground),
              500);
    EXPECT_GT(pixelsUnlike(shot, {EngineDemo::kFieldCentre - Vec2{150, 20}, {100, 40}},
                           {71, 84, 127, 255}),
              100);
    // The list shows its first stripes inside the view and nothing of the others outside.
    const Rect& view = EngineDemo::kListView;
    EXPECT_TRUE(looksLike(shot, {view.getMinX() + 5, view.getMaxY() - 5}, EngineDemo::kStripeA));
    EXPECT_TRUE(looksLike(shot,
                          {view.getMinX() + 5, view.getMaxY() - 5 - EngineDemo::kStripeHeight},
                          EngineDemo::kStripeB));
    EXPECT_TRUE(looksLike(shot, {view.getMinX() + 5, view.getMinY() - 5}, EngineDemo::kBackground));
    // Fire glows above its source.
    EXPECT_GT(pixelsUnlike(shot, {EngineDemo::kFireSource - Vec2{40, 0}, {80, 120}},
                           EngineDemo::kBackground),
              2000);
}

TEST(EngineDemo, InteractionsWorkAndTheFrameIsFewDrawCalls) {
    DemoRun run;
    run.h.tap(EngineDemo::kButtonCentre);
    EXPECT_EQ(run.demo->getButtonPresses(), 1);
    const Vec2 inList = EngineDemo::kListView.origin + Vec2{150, 100};
    run.h.swipe(inList, inList + Vec2{0, 150});
    EXPECT_NEAR(run.demo->getList()->getContentOffset().y,
                run.demo->getList()->getMinContainerOffset().y + 150, 0.01);
    const float turned = run.demo->getSpinner()->getRotation();
    run.h.stepSeconds(0.5);
    EXPECT_NEAR(run.demo->getSpinner()->getRotation() - turned, 90, 1);
    // Batched by texture: each emitter is one call however many particles it has.
    EXPECT_GT(run.demo->getFire()->getParticleCount(), 20);
    EXPECT_LE(run.h.lastDrawList().commands.size(), 60u);
}

TEST(EngineDemo, ScreenshotFileIsAReadablePngOfAnySize) {
    DemoRun run;
    run.h.step();
    const std::string path = run.h.writablePath() + "shot.png";
    ASSERT_TRUE(run.h.saveScreenshot(path, {384, 640}));
    Image back;
    ASSERT_TRUE(decodeImage(FileUtils::getInstance()->getDataFromFile(path), back));
    EXPECT_EQ(back.width, 384);
    EXPECT_EQ(back.height, 640);
    // Half scale, fixed width: the taller picture shows 128 points below and above the
    // canvas (the clear colour); design (10, 10) lands at pixel (5, 69) from the bottom.
    EXPECT_TRUE(near(pixelAt(back, {5, 69}), EngineDemo::kBackground));
    EXPECT_TRUE(near(pixelAt(back, {5, 2}), {0, 0, 0, 255}));
}

}  // namespace
