#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

/// Device back key (Escape on desktop, the Android back key).
inline constexpr int kKeyCodeBack = 6;
/// Tab with Shift held: the keyboard's focus goes backwards.
inline constexpr int kKeyCodeBackTab = 5;
// Other keys carry SDL's key symbols, which the headless backend and tests use too; these are
// the ones the engine itself answers (the keyboard's focus).
inline constexpr int kKeyCodeTab = 9;
inline constexpr int kKeyCodeReturn = 13;
inline constexpr int kKeyCodeSpace = 32;
inline constexpr int kKeyCodePageUp = 0x4000004B;
inline constexpr int kKeyCodePageDown = 0x4000004E;
inline constexpr int kKeyCodeRight = 0x4000004F;
inline constexpr int kKeyCodeLeft = 0x40000050;
inline constexpr int kKeyCodeDown = 0x40000051;
inline constexpr int kKeyCodeUp = 0x40000052;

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
