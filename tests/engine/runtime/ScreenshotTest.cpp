/*
 * Checks that a screenshot is taken on a device made by the installed factory. The test swaps that
 * factory three times: none, a stub, and the SDL one. The scene stays the same, so differences in
 * the result come from the device.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/runtime/Screenshot.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Keeps nothing it draws but answers every read with one 2 x 1 picture.
struct StampDevice : RenderDevice {
    TextureId createTexture(const Image&) override { return 1; }
    void destroyTexture(TextureId) override {}
    void render(const DrawList&, const Viewport&) override {}
    bool readPixels(Image& out) override {
        out.width = 2;
        out.height = 1;
        // Two pixels of four bytes each make the eight bytes.
        out.rgba.assign(8, 7);
        return true;
    }
};

TEST(Screenshot, IsDrawnOnTheInstalledDeviceAndFailsWithALogLineWithoutOne) {
    Harness h;
    auto scene = Scene::create();
    scene->addChild(ColorLayer::create({255, 0, 0, 255}, 100, 100));
    h.runScene(scene);

    setScreenshotDeviceFactory(nullptr);
    // With no factory the call returns an empty image and writes a log line.
    EXPECT_TRUE(h.screenshot().empty());
    EXPECT_TRUE(h.logContains("no off-screen render device installed"));

    Size asked;
    setScreenshotDeviceFactory([&](int width, int height) -> std::unique_ptr<RenderDevice> {
        asked = {float(width), float(height)};
        return std::make_unique<StampDevice>();
    });
    const Image stamp = h.screenshot({384, 512});
    EXPECT_EQ(asked, (Size{384, 512}));
    // The size comes from what the device read back, 2 wide, and not from the requested 384.
    EXPECT_EQ(stamp.width, 2);

    // The stub factory refers to a local of this test and is installed globally, so it must be
    // replaced before the test returns.
    installSdlServices();  // the software renderer again
    const Image real = h.screenshot({384, 512});
    EXPECT_EQ(real.width, 384);
    EXPECT_EQ(real.height, 512);
}

}  // namespace
