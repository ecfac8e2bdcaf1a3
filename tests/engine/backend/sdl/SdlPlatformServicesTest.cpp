#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/sdl/SdlPlatformServices.h"

namespace engine {
namespace {

TEST(SdlPlatformServices, TheLetterKeysComeFromSdlsKeymapOnceVideoRuns) {
    SdlPlatformServices services;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        EXPECT_EQ(services.keyboardLetterKeys(), U"") << "no keymap before video starts";
    }

    setenv("SDL_VIDEODRIVER", "dummy", 0);  // a driver the runner chose stays
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "SDL has no dummy video driver here: " << SDL_GetError();
    // The dummy driver keeps SDL's own keymap, a US keyboard: the keys' own characters.
    EXPECT_EQ(services.keyboardLetterKeys(), U"qwertyuiopasdfghjkl;zxcvbnm,./");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
