#include "engine/service/Platform.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

struct PlatformState {
    bool headless = true;
    std::function<void()> endHandler;
    std::vector<std::string> record;
};

PlatformState& state() {
    static PlatformState s;
    return s;
}

}  // namespace

void Platform::setHeadless(bool headless) {
    state().headless = headless;
}

bool Platform::isHeadless() {
    return state().headless;
}

void Platform::showMessageBox(const std::string& title, const std::string& message) {
    state().record.push_back("message " + title + "|" + message);
    if (state().headless) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                 nullptr) != 0)
        log("Platform: cannot show message box \"%s\": %s", title.c_str(), SDL_GetError());
}

void Platform::openURL(const std::string& url) {
    state().record.push_back("openURL " + url);
    if (state().headless) return;
    // SDL passes the URL to xdg-open as a single argument (fork + exec), not via a shell.
    if (SDL_OpenURL(url.c_str()) != 0)
        log("Platform: cannot open URL %s: %s", url.c_str(), SDL_GetError());
}

void Platform::setEndApplicationHandler(std::function<void()> handler) {
    state().endHandler = std::move(handler);
}

void Platform::endApplication() {
    state().record.push_back("endApplication");
    if (state().endHandler) state().endHandler();
}

const std::vector<std::string>& Platform::getRecord() {
    return state().record;
}

void Platform::clearRecord() {
    state().record.clear();
}

}  // namespace engine
