#pragma once

#include <cstdint>
#include <vector>

#include "engine/backend/CanvasFit.h"
#include "engine/backend/InputEvent.h"

union SDL_Event;

namespace engine {

/// Turns SDL events into the engine's input events. Mouse and touch-screen both drive one
/// single touch: the first press (left button or finger) owns it until it is lifted, and the
/// mouse events SDL synthesises from touches are ignored so a tap never counts twice.
/// Points are drawable pixels, origin top-left; once a canvas fit is set, the canvas pixels
/// shown there (a point on a bar lies outside the canvas, where nothing is hit).
class SdlEventTranslator {
public:
    /// Window size in screen coordinates and drawable size in pixels; they differ on HiDPI.
    void setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    /// Where the canvas lies in the drawable pixels.
    void setCanvasFit(const CanvasFit& fit) { fit_ = fit; }

    /// Appends what `event` means to the game (often nothing, sometimes two events).
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);

    bool isTouching() const { return source_ != Source::None; }
    bool isInBackground() const { return background_; }

private:
    enum class Source { None, Mouse, Finger };

    void mouseButton(const SDL_Event& e, std::vector<InputEvent>& out);
    void mouseMotion(const SDL_Event& e, std::vector<InputEvent>& out);
    void finger(const SDL_Event& e, std::vector<InputEvent>& out);
    void key(const SDL_Event& e, std::vector<InputEvent>& out);
    void window(const SDL_Event& e, std::vector<InputEvent>& out);
    void toBackground(std::vector<InputEvent>& out);
    void toForeground(std::vector<InputEvent>& out);
    void cancelTouch(std::vector<InputEvent>& out);
    void emitTouch(InputEvent::Type type, Vec2 drawablePoint, std::vector<InputEvent>& out);

    Source source_ = Source::None;
    std::int64_t fingerId_ = 0;
    Vec2 lastPoint_;
    bool background_ = false;
    float ratioX_ = 1, ratioY_ = 1;
    float drawableWidth_ = 0, drawableHeight_ = 0;
    CanvasFit fit_;
};

}  // namespace engine
