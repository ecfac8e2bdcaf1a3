#include "engine/backend/sdl/SdlPlatformServices.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace engine {

void SdlPlatformServices::showMessageBox(const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                 nullptr) != 0)
        log("Platform: cannot show message box \"%s\": %s", title.c_str(), SDL_GetError());
}

void SdlPlatformServices::openURL(const std::string& url) {
    // SDL passes the URL to xdg-open as a single argument (fork + exec), not via a shell.
    if (SDL_OpenURL(url.c_str()) != 0)
        log("Platform: cannot open URL %s: %s", url.c_str(), SDL_GetError());
}

std::u32string SdlPlatformServices::keyboardLetterKeys() {
    static constexpr SDL_Scancode kKeys[kLetterKeyCount] = {
        SDL_SCANCODE_Q,      SDL_SCANCODE_W,    SDL_SCANCODE_E, SDL_SCANCODE_R,
        SDL_SCANCODE_T,      SDL_SCANCODE_Y,    SDL_SCANCODE_U, SDL_SCANCODE_I,
        SDL_SCANCODE_O,      SDL_SCANCODE_P,    SDL_SCANCODE_A, SDL_SCANCODE_S,
        SDL_SCANCODE_D,      SDL_SCANCODE_F,    SDL_SCANCODE_G, SDL_SCANCODE_H,
        SDL_SCANCODE_J,      SDL_SCANCODE_K,    SDL_SCANCODE_L, SDL_SCANCODE_SEMICOLON,
        SDL_SCANCODE_Z,      SDL_SCANCODE_X,    SDL_SCANCODE_C, SDL_SCANCODE_V,
        SDL_SCANCODE_B,      SDL_SCANCODE_N,    SDL_SCANCODE_M, SDL_SCANCODE_COMMA,
        SDL_SCANCODE_PERIOD, SDL_SCANCODE_SLASH};
    // The keymap is read from the system when the video subsystem starts.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
    std::u32string keys;
    for (SDL_Scancode scancode : kKeys) {
        const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
        // Printable keys are their character's code point; the rest carry the scancode mask.
        const bool printable = key > 0 && (key & SDLK_SCANCODE_MASK) == 0;
        keys.push_back(printable ? static_cast<char32_t>(key) : U'\0');
    }
    return keys;
}

}  // namespace engine
