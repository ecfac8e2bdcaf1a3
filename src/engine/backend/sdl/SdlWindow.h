#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Window.h"
#include "engine/backend/sdl/SdlEventTranslator.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlRenderDevice;

/// The desktop game window: a resizable, HiDPI-aware SDL window with an accelerated, vsynced
/// renderer (SDL's software renderer when no accelerated one is available). Its input arrives
/// as engine input events in drawable pixels; creating one switches Platform to desktop mode.
class SdlWindow : public Window {
public:
    /// Starts SDL video and opens the window (600 x 800 screen units by default). Null, with a
    /// log line, when SDL has no display or no renderer at all.
    static std::unique_ptr<SdlWindow> create(const std::string& title, int width = 600,
                                             int height = 800);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Drawable size in pixels (the renderer's output size).
    Size getFrameSize() const override;
    bool pollEvent(InputEvent& event) override;
    RenderDevice& getRenderDevice() override;
    void present() override;
    void setTextInputActive(bool active) override;
    void setTitle(const std::string& title) override;
    /// Fills the screen the window is on (at the desktop's resolution), or goes back to a
    /// window; false, with a log line, when SDL cannot. The new size arrives as a size event.
    bool setFullscreen(bool fullscreen);

    /// Name of the SDL render driver in use ("opengl", "software", ...).
    std::string getRendererName() const;

private:
    SdlWindow() = default;
    bool open(const std::string& title, int width, int height);
    void refreshSizes();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;  // released before the renderer
    SdlEventTranslator translator_;
    std::vector<InputEvent> scratch_;
    std::deque<InputEvent> pending_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool videoStarted_ = false;
};

}  // namespace engine
