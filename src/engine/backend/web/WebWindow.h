#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/backend/Window.h"

namespace engine {

class RasterRenderDevice;

/// The game in a web page: the raster device draws the canvas on the CPU and each frame's
/// changed rectangles are put onto the page's <canvas id="canvas"> (as big as the game's canvas;
/// the page scales it to the window). Input comes from the page's script (apps/web/quillmoor.js),
/// which hands keys, text (composition included), taps, focus and visibility to
/// quill_web_input; positions are already canvas pixels.
class WebWindow : public Window {
public:
    explicit WebWindow(int canvasWidth = 768, int canvasHeight = 1024);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    Size getFrameSize() const override;
    bool pollEvent(InputEvent& event) override;
    RenderDevice& getRenderDevice() override;
    void present() override;
    void setTextInputActive(bool active) override;
    /// The page takes a computer's keyboard.
    bool hasPhysicalKeyboard() const override { return true; }
    void setTitle(const std::string& title) override;

    /// Queues an event for the window the page shows (what the page's script calls).
    static void push(InputEvent event);

private:
    std::unique_ptr<RasterRenderDevice> canvas_;
    int width_, height_;
    bool textInput_ = false;
    bool wholeCanvasStale_ = true;
};

}  // namespace engine
