#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/CanvasFit.h"
#include "engine/backend/Window.h"
#include "engine/backend/sdl/SdlEventTranslator.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace engine {

class RasterRenderDevice;
class SdlRenderDevice;

/// The desktop game window. The game draws a fixed-size canvas (768 x 1024 by default) and the
/// window shows it scaled to the largest rectangle of its aspect that fits, with black bars
/// around it, whatever size the player makes the window; touches are mapped back through the
/// same scale, so the frame size the game sees is the canvas's.
///
/// Two ways to draw, chosen for the machine when the window opens:
/// - with a GPU: an accelerated, vsynced SDL renderer draws into a canvas texture, which is
///   scaled onto the window;
/// - without one (no accelerated renderer, or an OpenGL driver that is itself a software
///   rasterizer, such as Mesa's llvmpipe): a CPU canvas device draws, and only the rectangles
///   a frame changed are copied to the window's surface, so small animations cost their own
///   pixels. QUILL_RENDERER=software or =gpu overrides the choice.
/// F11 switches full screen. Creating a window switches Platform to desktop mode.
class SdlWindow : public Window {
public:
    struct Options {
        int canvasWidth = 768, canvasHeight = 1024;
        /// The window's size in screen units; 0 x 0 picks the largest that fits the screen's
        /// usable area. A remembered size larger than the screen is fitted to it.
        int width = 0, height = 0;
        bool fullscreen = false;
        /// The application's id, which the desktop matches to its menu entry (X11's WM_CLASS,
        /// Wayland's app id); empty leaves SDL's own.
        std::string appId;
        /// A picture file for the window's icon; empty or unreadable leaves the desktop's.
        std::string iconFile;
    };

    /// Starts SDL video and opens the window. Null, with a log line, when SDL has no display or
    /// no way to draw at all.
    static std::unique_ptr<SdlWindow> create(const std::string& title);
    static std::unique_ptr<SdlWindow> create(const std::string& title, const Options& options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The canvas's size in pixels.
    Size getFrameSize() const override;
    bool pollEvent(InputEvent& event) override;
    RenderDevice& getRenderDevice() override;
    void present() override;
    void setTextInputActive(bool active) override;
    /// The desktop's keyboard.
    bool hasPhysicalKeyboard() const override { return true; }
    void setTitle(const std::string& title) override;
    bool waitForInput(double seconds) override;
    /// Fills the screen the window is on (at the desktop's resolution), or goes back to a
    /// window; false, with a log line, when SDL cannot. The new size arrives as a size event.
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const { return fullscreen_; }
    /// The last size the window had while not full screen, in screen units: what to remember.
    Size getWindowedSize() const { return windowedSize_; }
    /// Where the canvas lands in the window's pixels.
    const CanvasFit& getFit() const { return fit_; }

    /// Name of the SDL render driver in use ("opengl", ...), or "canvas" on the software path.
    std::string getRendererName() const;
    bool drawsOnCpu() const { return canvas_ != nullptr; }
    SDL_Window* getSdlWindow() const { return window_; }

private:
    SdlWindow() = default;
    bool open(const std::string& title, const Options& options);
    /// The accelerated path; false (renderer released) where it would draw on the CPU anyway,
    /// unless `forced`.
    bool openGpu(bool forced);
    void openCanvas();
    void refreshSizes();
    void presentCanvas();
    /// Takes one of SDL's events: sizes and F11 handled here, the rest queued as the game's.
    void take(const SDL_Event& e);
    /// Copies the canvas into the window rectangles `rects`, cut into bands of rows shared
    /// out on the canvas's band threads.
    void blitInBands(const std::vector<PixelRect>& rects, SDL_Surface* surface);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;               // the canvas on the GPU path
    std::unique_ptr<SdlRenderDevice> gpu_;        // released before the renderer
    std::unique_ptr<RasterRenderDevice> canvas_;  // the CPU path's device
    SdlEventTranslator translator_;
    std::vector<InputEvent> scratch_;
    std::deque<InputEvent> pending_;
    int canvasWidth_ = 768, canvasHeight_ = 1024;
    CanvasFit fit_;
    Size windowedSize_;
    bool fullscreen_ = false;
    bool wholeWindowStale_ = true;  // bars and canvas must all be copied on the next present
    bool videoStarted_ = false;
};

}  // namespace engine
