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

}  // namespace engine
