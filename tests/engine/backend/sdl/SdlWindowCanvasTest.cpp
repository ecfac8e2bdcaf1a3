#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/service/Platform.h"

// The CPU path of the game window on SDL's dummy video driver, which keeps a window's pixels
// in memory: what the canvas shows in windows of several sizes, and where taps land.
namespace engine {
namespace {

class SdlWindowCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("QUILL_RENDERER", "software", 1);
    }
    void TearDown() override {
        unsetenv("QUILL_RENDERER");
        unsetenv("SDL_VIDEODRIVER");
        Platform::setHeadless(true);
    }
};

const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

// The window's pixel at (x, y) as r, g, b.
Color4B windowPixel(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * 4), s->format, &r, &g, &b);
    return {r, g, b, 255};
}

// A blue canvas with a red 100 x 100 square at its top-left corner (design y up).
DrawList cornerSquare() {
    DrawList list;
    list.clearColor = kBlue;
    const DrawVertex quad[4] = {{0, 924, 0, 1, kRed},
                                {100, 924, 1, 1, kRed},
                                {100, 1024, 1, 0, kRed},
                                {0, 1024, 0, 0, kRed}};
    list.addQuad(0, quad);
    return list;
}

TEST_F(SdlWindowCanvas, ShowsTheCanvasFittedAndMapsTapsAtEverySize) {
    const struct {
        int width, height;
    } sizes[] = {{768, 1024}, {384, 512}, {1000, 600}, {600, 1000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        SdlWindow::Options options;
        options.width = size.width;
        options.height = size.height;
        auto window = SdlWindow::create("canvas test", options);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->drawsOnCpu());
        EXPECT_EQ(window->getFrameSize(), Size(768, 1024));
        const PixelRect t = window->getFit().target;

        Viewport viewport;  // the canvas's own pixels: scale 1
        window->getRenderDevice().render(cornerSquare(), viewport);
        window->present();
        SDL_Window* sdl = window->getSdlWindow();
        const float k = t.w / 768.f;
        EXPECT_EQ(windowPixel(sdl, t.x + int(50 * k), t.y + int(50 * k)), kRed);
        EXPECT_EQ(windowPixel(sdl, t.x + int(300 * k), t.y + int(50 * k)), kBlue);
        EXPECT_EQ(windowPixel(sdl, t.x + t.w - 2, t.y + t.h - 2), kBlue);
        if (t.x > 0) {
            EXPECT_EQ(windowPixel(sdl, t.x / 2, t.h / 2), Color4B(0, 0, 0, 255));
        }
        if (t.y > 0) {
            EXPECT_EQ(windowPixel(sdl, t.w / 2, t.y / 2), Color4B(0, 0, 0, 255));
        }

        // A click on the middle of the red square is a touch on it in canvas pixels.
        InputEvent ev;
        while (window->pollEvent(ev)) {
        }
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = t.x + int(50 * k);
        click.button.y = t.y + int(50 * k);
        SDL_PushEvent(&click);
        ASSERT_TRUE(window->pollEvent(ev));
        EXPECT_EQ(ev.type, InputEvent::Type::TouchBegan);
        EXPECT_NEAR(ev.point.x, 50, 2 / k);
        EXPECT_NEAR(ev.point.y, 50, 2 / k);
    }
}

TEST_F(SdlWindowCanvas, AResizeRefitsTheCanvas) {
    SdlWindow::Options options;
    options.width = 384;
    options.height = 512;
    auto window = SdlWindow::create("canvas test", options);
    ASSERT_NE(window, nullptr);
    window->getRenderDevice().render(cornerSquare(), Viewport{});
    window->present();
    SDL_SetWindowSize(window->getSdlWindow(), 1000, 500);
    InputEvent ev;
    bool resized = false;
    while (window->pollEvent(ev)) resized |= ev.type == InputEvent::Type::Resized;
    EXPECT_TRUE(resized);
    window->present();  // nothing redrawn: the kept canvas is shown at the new fit
    EXPECT_EQ(window->getFit().target, (PixelRect{312, 0, 375, 500}));
    EXPECT_EQ(windowPixel(window->getSdlWindow(), 312 + 20, 20), kRed);
    EXPECT_EQ(windowPixel(window->getSdlWindow(), 100, 250), Color4B(0, 0, 0, 255));
    EXPECT_EQ(window->getWindowedSize(), Size(1000, 500));
}

}  // namespace
}  // namespace engine
