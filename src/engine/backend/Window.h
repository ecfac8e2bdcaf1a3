#pragma once

#include <string>

#include "engine/backend/InputEvent.h"
#include "engine/backend/RenderDevice.h"

namespace engine {

/// The surface the game is shown on and where its input comes from: an SDL window on desktop,
/// an in-memory stand-in for headless runs (whose events tests push).
class Window {
public:
    virtual ~Window() = default;

    /// Size of the drawable area in pixels.
    virtual Size getFrameSize() const = 0;
    /// Pops the next pending input event; false when there is none.
    virtual bool pollEvent(InputEvent& event) = 0;
    virtual RenderDevice& getRenderDevice() = 0;
    /// Shows the frame just rendered (swap / present); a no-op headless.
    virtual void present() = 0;
    /// Blocks until input arrives or `seconds` pass, whichever is first; the input stays to be
    /// polled. True when input is waiting. A window that cannot wait returns false at once.
    virtual bool waitForInput(double seconds) {
        (void)seconds;
        return false;
    }
    /// Turns on-screen keyboard / text input events on or off.
    virtual void setTextInputActive(bool active) = 0;
    /// Whether typed keys come from a physical keyboard, always at hand (the desktop's), rather
    /// than an on-screen one the player opens by touching a field and may close (a phone's).
    /// Only with a physical one may the game give the keys back to a field on its own.
    virtual bool hasPhysicalKeyboard() const = 0;
    virtual void setTitle(const std::string& title) = 0;
};

}  // namespace engine
