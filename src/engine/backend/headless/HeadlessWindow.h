#pragma once

#include <deque>
#include <string>

#include "engine/backend/Window.h"
#include "engine/backend/headless/RecordingRenderDevice.h"

namespace engine {

/// A window that exists only in memory: tests push input events into it and read what was
/// drawn. It renders through its own RecordingRenderDevice unless another device is set. Its
/// keyboard is physical, as the desktop's, unless a test plays a touch host
/// (setPhysicalKeyboard(false)).
class HeadlessWindow : public Window {
public:
    explicit HeadlessWindow(Size frameSize = {768, 1024}) : frameSize_(frameSize) {}

    Size getFrameSize() const override { return frameSize_; }
    void setFrameSize(Size size) { frameSize_ = size; }

    void pushEvent(const InputEvent& event) { events_.push_back(event); }
    bool pollEvent(InputEvent& event) override;
    std::size_t getPendingEventCount() const { return events_.size(); }

    RenderDevice& getRenderDevice() override { return device_ ? *device_ : recorder_; }
    /// Renders through `device` (not owned) from now on; null goes back to the recorder.
    void setRenderDevice(RenderDevice* device) { device_ = device; }
    RecordingRenderDevice& getRecorder() { return recorder_; }

    void present() override { ++presents_; }
    /// Returns at once (a test's clock is fake), true when an event is pushed and not yet
    /// polled; counts the waits asked for.
    bool waitForInput(double seconds) override {
        ++waits_;
        waitedSeconds_ += seconds;
        return !events_.empty();
    }
    std::size_t getWaitCount() const { return waits_; }
    double getWaitedSeconds() const { return waitedSeconds_; }
    std::size_t getPresentCount() const { return presents_; }
    void setTextInputActive(bool active) override { textInput_ = active; }
    bool isTextInputActive() const { return textInput_; }
    bool hasPhysicalKeyboard() const override { return physicalKeyboard_; }
    void setPhysicalKeyboard(bool physical) { physicalKeyboard_ = physical; }
    void setTitle(const std::string& title) override { title_ = title; }
    const std::string& getTitle() const { return title_; }

private:
    Size frameSize_;
    std::deque<InputEvent> events_;
    std::size_t waits_ = 0;
    double waitedSeconds_ = 0;
    RecordingRenderDevice recorder_;
    RenderDevice* device_ = nullptr;
    std::size_t presents_ = 0;
    bool textInput_ = false;
    bool physicalKeyboard_ = true;
    std::string title_;
};

}  // namespace engine
