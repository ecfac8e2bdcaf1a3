#include "engine/backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/backend/raster/RasterRenderDevice.h"
#include "engine/backend/sdl/CanvasBlit.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/base/Log.h"
#include "engine/service/Platform.h"

namespace engine {

namespace {

// Room left for the title bar and frame when a window is sized to the screen: SDL cannot tell
// the frame's size before the window is shown.
constexpr int kTitleBarAllowance = 48;

// Mesa and others name their CPU rasterizers in GL_RENDERER; on those, SDL's "accelerated"
// renderer costs several times the CPU of drawing the canvas ourselves.
bool isSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    logVerbose("SdlWindow: OpenGL renderer is %s", name);
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

// On Linux a GPU shows up as a device node; without one, Mesa's OpenGL can only be its CPU
// rasterizer, and starting it just to ask costs a quarter of the start-up.
bool mayHaveGpu() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (std::string_view(name).starts_with("renderD") ||
            std::string_view(name).starts_with("card"))
            return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return true;
#endif
}

Size startSize(const SdlWindow::Options& o) {
    const Size canvas{float(o.canvasWidth), float(o.canvasHeight)};
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = {0, 0, 600, 800 + kTitleBarAllowance};
    const Size area{float(usable.w), float(std::max(usable.h - kTitleBarAllowance, 1))};
    if (o.width > 0 && o.height > 0) {
        if (o.width <= area.width && o.height <= area.height)
            return {float(o.width), float(o.height)};
        return fitWindowSize({float(o.width), float(o.height)}, area);
    }
    return fitWindowSize(canvas, area);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const std::string& title) {
    return create(title, Options{});
}

std::unique_ptr<SdlWindow> SdlWindow::create(const std::string& title, const Options& options) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    if (!w->open(title, options)) return nullptr;
    Platform::setHeadless(false);
    return w;
}

bool SdlWindow::open(const std::string& title, const Options& options) {
    // Touches already reach us as fingers; mouse-made fingers would only double them.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The CPU path copies into the window's own surface (shared memory on X11), never through
    // a renderer SDL would make behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // With only an X display named, probing Wayland first just prints the Wayland library's
    // complaints when the X display cannot be reached.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY") && SDL_getenv("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // SDL reads these from the environment as video starts; a player's own setting wins.
    if (!options.appId.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
    }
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
    canvasWidth_ = std::max(options.canvasWidth, 1);
    canvasHeight_ = std::max(options.canvasHeight, 1);
    const Size size = startSize(options);
    windowedSize_ = size;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               int(size.width), int(size.height),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        log("SdlWindow: cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 120, 160);
    if (!options.iconFile.empty()) {
        if (SDL_Surface* icon = IMG_Load(options.iconFile.c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        } else {
            log("SdlWindow: cannot read the window's icon %s: %s", options.iconFile.c_str(),
                IMG_GetError());
        }
    }
    const char* wanted = SDL_getenv("QUILL_RENDERER");
    const std::string path = wanted ? wanted : "";
    const bool tryGpu = path == "gpu" || (path != "software" && mayHaveGpu());
    if (!tryGpu) logVerbose("SdlWindow: no GPU device; drawing the canvas ourselves");
    // The CPU canvas needs nothing from SDL but the window, so it is always there to fall to.
    if (!(tryGpu && openGpu(path == "gpu"))) openCanvas();
    // SDL starts with text input on; the game turns it on only while a text field listens.
    SDL_StopTextInput();
    if (options.fullscreen) setFullscreen(true);
    refreshSizes();
    logVerbose("SdlWindow: %d x %d window drawing with %s", int(size.width), int(size.height),
               getRendererName().c_str());
    return true;
}

bool SdlWindow::openGpu(bool forced) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        logVerbose("SdlWindow: no accelerated renderer (%s); drawing on the CPU", SDL_GetError());
        return false;
    }
    if (!forced && isSoftwareGl(renderer_)) {
        logVerbose("SdlWindow: the OpenGL driver draws on the CPU; drawing the canvas ourselves");
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                canvasWidth_, canvasHeight_);
    if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
        logVerbose("SdlWindow: the renderer cannot draw into a texture (%s); drawing on the CPU",
                   SDL_GetError());
        if (target_) SDL_DestroyTexture(target_);
        target_ = nullptr;
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    gpu_ = std::make_unique<SdlRenderDevice>(renderer_);
    return true;
}

void SdlWindow::openCanvas() {
    canvas_ = std::make_unique<RasterRenderDevice>(canvasWidth_, canvasHeight_);
}

SdlWindow::~SdlWindow() {
    gpu_.reset();
    canvas_.reset();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::refreshSizes() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0)
        SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    translator_.setSizes(ww, wh, pw, ph);
    fit_ = CanvasFit::make(canvasWidth_, canvasHeight_, pw, ph);
    translator_.setCanvasFit(fit_);
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full && ww > 0 && wh > 0) windowedSize_ = {float(ww), float(wh)};
    wholeWindowStale_ = true;
}

Size SdlWindow::getFrameSize() const {
    return {static_cast<float>(canvasWidth_), static_cast<float>(canvasHeight_)};
}

void SdlWindow::take(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_EXPOSED))
        refreshSizes();
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (!e.key.repeat) setFullscreen(!fullscreen_);
        return;
    }
    if (e.type == SDL_KEYUP && e.key.keysym.scancode == SDL_SCANCODE_F11) return;
    scratch_.clear();
    translator_.translate(e, scratch_);
    for (auto& ev : scratch_) pending_.push_back(std::move(ev));
}

bool SdlWindow::pollEvent(InputEvent& event) {
    SDL_Event e;
    while (pending_.empty() && SDL_PollEvent(&e)) take(e);
    if (pending_.empty()) return false;
    event = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

RenderDevice& SdlWindow::getRenderDevice() {
    if (canvas_) return *canvas_;
    return *gpu_;
}

void SdlWindow::present() {
    if (canvas_) {
        presentCanvas();
        return;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect to{fit_.target.x, fit_.target.y, fit_.target.w, fit_.target.h};
    SDL_RenderCopy(renderer_, target_, nullptr, &to);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
}

void SdlWindow::presentCanvas() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        static bool reported = false;
        if (!reported) log("SdlWindow: cannot reach the window's pixels: %s", SDL_GetError());
        reported = true;
        return;
    }
    // The surface is the window's size in pixels even when a resize has not been polled yet.
    const CanvasFit fit = CanvasFit::make(canvasWidth_, canvasHeight_, surface->w, surface->h);
    if (!(fit == fit_)) {
        fit_ = fit;
        translator_.setCanvasFit(fit_);
        wholeWindowStale_ = true;
    }
    if (wholeWindowStale_) {
        clearBars(fit_, surface);
        blitInBands({fit_.target}, surface);
        SDL_UpdateWindowSurface(window_);
        wholeWindowStale_ = false;
        return;
    }
    std::vector<PixelRect> changed;
    std::vector<SDL_Rect> rects;
    for (const PixelRect& c : canvas_->changedRects()) {
        // One pixel more: a smoothed pixel also reads its neighbours.
        const PixelRect r = fit_.toWindow(c, 1);
        if (r.empty()) continue;
        changed.push_back(r);
        rects.push_back({r.x, r.y, r.w, r.h});
    }
    blitInBands(changed, surface);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

void SdlWindow::blitInBands(const std::vector<PixelRect>& rects, SDL_Surface* surface) {
    blitCanvasInBands(canvas_->pixels(), fit_, rects, surface,
                      [this](int count, const std::function<void(int)>& job) {
                          canvas_->runOnBandThreads(count, job);
                      });
}

void SdlWindow::setTextInputActive(bool active) {
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool SdlWindow::waitForInput(double seconds) {
    // Only what becomes an event for the game wakes the caller: a pointer merely passing over
    // the window is let by, or it would run a frame for each move.
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(seconds, 0.0) * 1000);
    SDL_Event e;
    while (pending_.empty()) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(end - now))) break;
        take(e);
    }
    return !pending_.empty();
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

bool SdlWindow::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("SdlWindow: cannot %s: %s", fullscreen ? "go full screen" : "leave full screen",
            SDL_GetError());
        return false;
    }
    fullscreen_ = fullscreen;
    refreshSizes();
    return true;
}

std::string SdlWindow::getRendererName() const {
    if (canvas_) return "canvas";
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

}  // namespace engine
