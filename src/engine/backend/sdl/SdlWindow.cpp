#include "engine/backend/sdl/SdlWindow.h"

#include <SDL.h>

#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/base/Log.h"
#include "engine/service/Platform.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::create(const std::string& title, int width, int height) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    if (!w->open(title, width, height)) return nullptr;
    Platform::setHeadless(false);
    return w;
}

bool SdlWindow::open(const std::string& title, int width, int height) {
    // Touches already reach us as fingers; mouse-made fingers would only double them.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // With only an X display named, probing Wayland first just prints the Wayland library's
    // complaints when the X display cannot be reached.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY") && SDL_getenv("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("SdlWindow: no display to open a window on (%s)", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // With no display SDL falls back to a driver that shows nothing; a window there would run
    // unseen. Only a driver asked for by name (tests use "dummy") may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string chosen = driver ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        log("SdlWindow: no display to open a window on");
        return false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        log("SdlWindow: cannot open a window: %s", SDL_GetError());
        return false;
    }
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        logVerbose("SdlWindow: no accelerated renderer (%s); using the software renderer",
                   SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        log("SdlWindow: cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    device_ = std::make_unique<SdlRenderDevice>(renderer_);
    // SDL starts with text input on; the game turns it on only while a text field listens.
    SDL_StopTextInput();
    refreshSizes();
    return true;
}

SdlWindow::~SdlWindow() {
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::refreshSizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &pixelWidth_, &pixelHeight_) != 0)
        SDL_GetWindowSizeInPixels(window_, &pixelWidth_, &pixelHeight_);
    translator_.setSizes(ww, wh, pixelWidth_, pixelHeight_);
}

Size SdlWindow::getFrameSize() const {
    return {static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)};
}

bool SdlWindow::pollEvent(InputEvent& event) {
    SDL_Event e;
    while (pending_.empty() && SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            refreshSizes();
        scratch_.clear();
        translator_.translate(e, scratch_);
        for (auto& ev : scratch_) pending_.push_back(std::move(ev));
    }
    if (pending_.empty()) return false;
    event = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

RenderDevice& SdlWindow::getRenderDevice() {
    return *device_;
}

void SdlWindow::present() {
    SDL_RenderPresent(renderer_);
}

void SdlWindow::setTextInputActive(bool active) {
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

bool SdlWindow::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        return true;
    log("SdlWindow: cannot %s: %s", fullscreen ? "go full screen" : "leave full screen",
        SDL_GetError());
    return false;
}

std::string SdlWindow::getRendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

}  // namespace engine
