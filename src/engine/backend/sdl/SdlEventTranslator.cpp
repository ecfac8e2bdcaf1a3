#include "engine/backend/sdl/SdlEventTranslator.h"

#include <SDL.h>

namespace engine {

static_assert(kKeyCodeTab == SDLK_TAB && kKeyCodeReturn == SDLK_RETURN &&
              kKeyCodeSpace == SDLK_SPACE && kKeyCodePageUp == SDLK_PAGEUP &&
              kKeyCodePageDown == SDLK_PAGEDOWN && kKeyCodeLeft == SDLK_LEFT &&
              kKeyCodeRight == SDLK_RIGHT && kKeyCodeUp == SDLK_UP && kKeyCodeDown == SDLK_DOWN);

namespace {

// Compares scancodes, the physical key, so the keyboard layout has no effect. Both keys reach the
// game as one code, kKeyCodeBack.
bool isBackKey(const SDL_Keysym& k) {
    return k.scancode == SDL_SCANCODE_ESCAPE || k.scancode == SDL_SCANCODE_AC_BACK;
}

InputEvent keyEvent(InputEvent::Type type, int code) {
    InputEvent ev;
    ev.type = type;
    ev.keyCode = code;
    return ev;
}

// What a US keyboard types at a key of the typing area, 0 off it.
int usKeyAt(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'a' + (s - SDL_SCANCODE_A);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
    switch (s) {
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_MINUS:
            return '-';
        case SDL_SCANCODE_EQUALS:
            return '=';
        case SDL_SCANCODE_LEFTBRACKET:
            return '[';
        case SDL_SCANCODE_RIGHTBRACKET:
            return ']';
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:  // the same place on an ISO keyboard
            return '\\';
        case SDL_SCANCODE_SEMICOLON:
            return ';';
        case SDL_SCANCODE_APOSTROPHE:
            return '\'';
        case SDL_SCANCODE_GRAVE:
            return '`';
        case SDL_SCANCODE_COMMA:
            return ',';
        case SDL_SCANCODE_PERIOD:
            return '.';
        case SDL_SCANCODE_SLASH:
            return '/';
        default:
            return 0;
    }
}

// The key's code for the game: SDL's, or for a key SDL has no code for (under X a dead key
// comes as SDLK_UNKNOWN's scancode form), what a US keyboard has in its place, so the coach
// still learns which key went down.
int codeOf(const SDL_Keysym& k) {
    if (k.sym != SDLK_UNKNOWN && k.sym != SDLK_SCANCODE_MASK) return static_cast<int>(k.sym);
    const int us = usKeyAt(k.scancode);
    return us ? us : static_cast<int>(k.sym);
}

// The codes the rest of the engine sees: Escape and the Android back key as one, Shift+Tab as
// one key, the keypad's Enter as Return.
int keyCode(const SDL_Keysym& k) {
    if (isBackKey(k)) return kKeyCodeBack;
    if (k.sym == SDLK_TAB && (k.mod & KMOD_SHIFT)) return kKeyCodeBackTab;
    if (k.sym == SDLK_KP_ENTER) return kKeyCodeReturn;
    return codeOf(k);
}

InputEvent plainEvent(InputEvent::Type type) {
    InputEvent ev;
    ev.type = type;
    return ev;
}

}  // namespace

void SdlEventTranslator::setSizes(int windowWidth, int windowHeight, int drawableWidth,
                                  int drawableHeight) {
    drawableWidth_ = static_cast<float>(drawableWidth);
    drawableHeight_ = static_cast<float>(drawableHeight);
    // Mouse positions arrive in window coordinates and need scaling to pixels: an 800-wide window
    // with a 1600-wide drawable gives 2, so x = 100 becomes 200. A zero width falls back to 1
    // instead of dividing by zero.
    ratioX_ = windowWidth > 0 ? drawableWidth_ / windowWidth : 1.f;
    ratioY_ = windowHeight > 0 ? drawableHeight_ / windowHeight : 1.f;
}

void SdlEventTranslator::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(e, out);
            break;
        case SDL_MOUSEMOTION:
            mouseMotion(e, out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e, out);
            break;
        case SDL_TEXTINPUT: {
            InputEvent ev = plainEvent(InputEvent::Type::TextEntered);
            ev.text = e.text.text;
            out.push_back(std::move(ev));
            break;
        }
        case SDL_WINDOWEVENT:
            window(e, out);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            toBackground(out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            toForeground(out);
            break;
        case SDL_QUIT:
            out.push_back(plainEvent(InputEvent::Type::Quit));
            break;
        default:
            break;
    }
}

void SdlEventTranslator::emitTouch(InputEvent::Type type, Vec2 drawablePoint,
                                   std::vector<InputEvent>& out) {
    const Vec2 point = fit_.toCanvas(drawablePoint);
    InputEvent ev = plainEvent(type);
    ev.point = point;
    // Kept in drawable pixels, not canvas ones, because cancelTouch sends it through emitTouch
    // again and a canvas point would then be mapped twice.
    lastPoint_ = drawablePoint;
    out.push_back(ev);
}

void SdlEventTranslator::mouseButton(const SDL_Event& e, std::vector<InputEvent>& out) {
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const Vec2 p{e.button.x * ratioX_, e.button.y * ratioY_};
    if (e.type == SDL_MOUSEBUTTONDOWN && source_ == Source::None) {
        source_ = Source::Mouse;
        emitTouch(InputEvent::Type::TouchBegan, p, out);
    } else if (e.type == SDL_MOUSEBUTTONUP && source_ == Source::Mouse) {
        source_ = Source::None;
        emitTouch(InputEvent::Type::TouchEnded, p, out);
    }
}

void SdlEventTranslator::mouseMotion(const SDL_Event& e, std::vector<InputEvent>& out) {
    // Hovering with no button held produces nothing.
    if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return;
    emitTouch(InputEvent::Type::TouchMoved, {e.motion.x * ratioX_, e.motion.y * ratioY_}, out);
}

void SdlEventTranslator::finger(const SDL_Event& e, std::vector<InputEvent>& out) {
    const SDL_TouchFingerEvent& f = e.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse pretending to be a finger
    // Finger positions come normalised to 0..1 of the window.
    const Vec2 p{f.x * drawableWidth_, f.y * drawableHeight_};
    if (e.type == SDL_FINGERDOWN) {
        if (source_ != Source::None) return;  // one touch at a time, as the game expects
        source_ = Source::Finger;
        fingerId_ = f.fingerId;
        emitTouch(InputEvent::Type::TouchBegan, p, out);
        return;
    }
    // Drops moves and lifts of a second finger, and those of a finger whose touch was cancelled
    // while it was still down; that finger must press again to be heard.
    if (source_ != Source::Finger || f.fingerId != fingerId_) return;
    if (e.type == SDL_FINGERMOTION) {
        emitTouch(InputEvent::Type::TouchMoved, p, out);
    } else {
        source_ = Source::None;
        emitTouch(InputEvent::Type::TouchEnded, p, out);
    }
}

void SdlEventTranslator::key(const SDL_Event& e, std::vector<InputEvent>& out) {
    const SDL_Keysym& k = e.key.keysym;
    const bool down = e.type == SDL_KEYDOWN;
    if (k.scancode == SDL_SCANCODE_BACKSPACE) {
        // Held backspace keeps deleting, like an on-screen keyboard's.
        if (down) out.push_back(plainEvent(InputEvent::Type::DeleteBackward));
        return;
    }
    if (down && e.key.repeat) return;
    const auto type = down ? InputEvent::Type::KeyPressed : InputEvent::Type::KeyReleased;
    out.push_back(keyEvent(type, keyCode(k)));
}

void SdlEventTranslator::window(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            toBackground(out);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            toForeground(out);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelTouch(out);
            out.push_back(plainEvent(InputEvent::Type::FocusLost));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED: {
            // The new frame size, in pixels (the canvas's, once fitted). A repaint the system
            // asks for is reported the same way: either way the next frame must be shown.
            InputEvent ev = plainEvent(InputEvent::Type::Resized);
            ev.point = fit_.target.empty()
                           ? Vec2{drawableWidth_, drawableHeight_}
                           : Vec2{float(fit_.canvasWidth), float(fit_.canvasHeight)};
            out.push_back(ev);
            break;
        }
        default:
            break;
    }
}

void SdlEventTranslator::toBackground(std::vector<InputEvent>& out) {
    if (background_) return;
    // Cancelled first, so the game sees TouchCancelled before AppBackground. The background_ check
    // above keeps a minimise followed by an app event from reporting twice.
    cancelTouch(out);
    background_ = true;
    out.push_back(plainEvent(InputEvent::Type::AppBackground));
}

void SdlEventTranslator::toForeground(std::vector<InputEvent>& out) {
    // A window can also be restored from maximised, with no background before it; that reports
    // nothing.
    if (!background_) return;
    background_ = false;
    out.push_back(plainEvent(InputEvent::Type::AppForeground));
}

void SdlEventTranslator::cancelTouch(std::vector<InputEvent>& out) {
    if (source_ == Source::None) return;
    source_ = Source::None;
    // The events that lead here carry no touch position, so the last one emitted is reused.
    emitTouch(InputEvent::Type::TouchCancelled, lastPoint_, out);
}

}  // namespace engine
