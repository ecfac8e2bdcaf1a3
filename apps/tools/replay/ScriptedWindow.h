#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/Window.h"
#include "engine/backend/headless/HeadlessWindow.h"

namespace replay {

/// The window of a --window run: the game draws, presents and reads sizes through the real
/// desktop window it is given, as the desktop program does, but its input is the script's
/// (pushed into `script`, a headless window used as the queue). Of the real window's own events
/// only what the desktop tells a game besides a player's input (resized, minimised and
/// restored, closed) gets through, so a stray pointer over the window changes nothing; with
/// `liveInput` (--live-input) the real keyboard and pointer get through too, after the
/// script's events, so a person or a tool such as xdotool can play beside the script.
class ScriptedWindow : public engine::Window {
public:
    ScriptedWindow(std::unique_ptr<engine::Window> real, engine::HeadlessWindow& script,
                   std::function<void()> onPresent, bool liveInput = false)
        : real_(std::move(real)),
          script_(script),
          onPresent_(std::move(onPresent)),
          liveInput_(liveInput) {}

    engine::Size getFrameSize() const override { return real_->getFrameSize(); }
    bool pollEvent(engine::InputEvent& event) override;
    engine::RenderDevice& getRenderDevice() override { return real_->getRenderDevice(); }
    void present() override;
    void setTextInputActive(bool active) override { real_->setTextInputActive(active); }
    bool hasPhysicalKeyboard() const override { return real_->hasPhysicalKeyboard(); }
    void setTitle(const std::string& title) override { real_->setTitle(title); }
    /// The script's next event is already there when it has one; else the real window waits.
    bool waitForInput(double seconds) override {
        return script_.getPendingEventCount() > 0 || real_->waitForInput(seconds);
    }

    /// Characters typed, and keys pressed, on the real window that reached the game (with
    /// liveInput).
    std::uint64_t liveTexts() const { return liveTexts_; }
    std::uint64_t liveKeys() const { return liveKeys_; }

private:
    std::unique_ptr<engine::Window> real_;
    engine::HeadlessWindow& script_;
    std::function<void()> onPresent_;
    bool liveInput_;
    std::uint64_t liveTexts_ = 0;
    std::uint64_t liveKeys_ = 0;
};

}  // namespace replay
