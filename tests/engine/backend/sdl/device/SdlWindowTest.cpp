/*
 * Opens a real SDL window, draws a red quad on a blue clear colour, reads the pixels back and then
 * passes SDL events through the window. Drawing and readback come before present(), and old events
 * are drained before new ones are pushed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/service/Platform.h"

// Needs a display (a desktop session or xvfb-run); built only with QUILL_DEVICE_TESTS=ON.
namespace engine {
namespace {

TEST(SdlWindowDevice, OpensDrawsAndDeliversEvents) {
    auto window = SdlWindow::create("Quillmoor device test");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Platform::isHeadless());
    const Size frame = window->getFrameSize();
    ASSERT_GE(frame.width, 600);
    ASSERT_GE(frame.height, 800);

    DrawList list;
    list.clearColor = {0, 0, 255, 255};
    const Color4B red{255, 0, 0, 255};
    const DrawVertex quad[4] = {
        {0, 0, 0, 1, red}, {100, 0, 1, 1, red}, {100, 100, 1, 0, red}, {0, 100, 0, 0, red}};
    list.addQuad(0, quad);
    Viewport vp;
    vp.pixelWidth = int(frame.width);
    vp.pixelHeight = int(frame.height);
    window->getRenderDevice().render(list, vp);
    Image shot;
    ASSERT_TRUE(window->getRenderDevice().readPixels(shot));
    // Image rows run from the top, so height - 10 lies near the bottom, inside the 100-point quad
    // at the origin. The other sample lies outside it and must show the clear colour.
    const std::uint8_t* bottomLeft =
        shot.rgba.data() + (std::size_t(shot.height - 10) * shot.width + 10) * 4;
    const std::uint8_t* topRight =
        shot.rgba.data() + (std::size_t(10) * shot.width + shot.width - 10) * 4;
    EXPECT_EQ(bottomLeft[0], 255);
    EXPECT_EQ(topRight[2], 255);
    window->present();

    InputEvent ev;
    // Empties the queue of events caused by opening the window; otherwise the exact comparison
    // below would see them too.
    while (window->pollEvent(ev)) {
    }
    window->setTextInputActive(true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "q");
    SDL_PushEvent(&text);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<InputEvent::Type> got;
    while (window->pollEvent(ev)) got.push_back(ev.type);
    EXPECT_EQ(got, (std::vector{InputEvent::Type::TextEntered, InputEvent::Type::Quit}));
    window->setTextInputActive(false);

    window.reset();
    // Headless mode is global and was off while the window was open, so it is set again for later
    // tests.
    Platform::setHeadless(true);
}

}  // namespace
}  // namespace engine
