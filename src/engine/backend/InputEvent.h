#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

/// Device back key (Escape on desktop, the Android back key).
inline constexpr int kKeyCodeBack = 6;

/// Small typed input event as a backend delivers it. Touch points are window pixels with
/// the origin at the top-left, as windowing systems report them; the Director converts them.
struct InputEvent {
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        TextEntered,
        DeleteBackward,
        AppBackground,
        AppForeground,
        FocusLost,  // the window no longer gets the keyboard (the player went elsewhere)
        Resized,
        Quit,
    };

    Type type = Type::Quit;
    Vec2 point;        // touch events
    int keyCode = 0;   // key events
    std::string text;  // TextEntered, UTF-8
};

}  // namespace engine
