/*
 * Feeds hand-built SDL events through an SdlEventTranslator and compares the game events that come
 * out, written as short strings, with an expected list. Small builders zero an SDL_Event and fill
 * in just the fields the translation cases need. Each case starts with a fresh translator, but all
 * its events pass through that one object in order, so a case can test state carried between
 * events, such as a held touch or being in the background. An input may yield no output, one or
 * two, so the whole output list is compared rather than matched input by input.
 */
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/backend/sdl/SdlEventTranslator.h"

namespace engine {
namespace {

using ::testing::ElementsAreArray;

// Positions are in window units, not drawable pixels. The defaults describe a real mouse's left
// button; passing SDL_TOUCH_MOUSEID as `which` marks a mouse event that SDL synthesised from a
// touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event down(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event up(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONUP, x, y);
}
// The held-button mask stays 0, so a drag has to be recognised from an earlier button press, not
// from the motion event itself.
SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Unlike the mouse, fingers report fractions of the window: 0.5, 0.25 on 600 x 800 pixels becomes
// 300,200. The touch device is the same for all of them, so fingers differ by `id` alone.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// The key's place (scancode) and its code under the layout (sym) are passed separately, so a case
// can give a place without a usable code. A non-zero `repeat` marks a press generated by holding
// the key down.
SDL_Event key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint8 repeat = 0,
              Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
// The event's own size fields stay 0, so the 600,800 expected from a resize can come only from the
// sizes given to the translator beforehand.
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copying one byte less than the array leaves the last zero of the cleared event as
    // terminator. Longer text would be cut, possibly inside a UTF-8 character.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

std::string describe(const InputEvent& ev) {
    using T = InputEvent::Type;
    char point[48];
    // %g drops trailing zeros, so a coordinate of 20.0 reads "20" in the expected strings.
    std::snprintf(point, sizeof point, " %g,%g", ev.point.x, ev.point.y);
    switch (ev.type) {
        case T::TouchBegan:
            return std::string("began") + point;
        case T::TouchMoved:
            return std::string("moved") + point;
        case T::TouchEnded:
            return std::string("ended") + point;
        case T::TouchCancelled:
            return std::string("cancelled") + point;
        case T::KeyPressed:
            return "pressed " + std::to_string(ev.keyCode);
        case T::KeyReleased:
            return "released " + std::to_string(ev.keyCode);
        case T::TextEntered:
            return "text " + ev.text;
        case T::DeleteBackward:
            return "delete";
        case T::AppBackground:
            return "background";
        case T::AppForeground:
            return "foreground";
        case T::FocusLost:
            return "focus lost";
        case T::Resized:
            return std::string("resized") + point;
        case T::Quit:
            return "quit";
    }
    // Reached only by a type the switch doesn't list; with no default label, compilers can warn
    // when an enumerator is added without a case.
    return "?";
}

struct TranslationCase {
    // Also becomes the test's name suffix, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::vector<SDL_Event> events;
    // One string per resulting event, in order; an empty list means that every input must be
    // swallowed.
    std::vector<std::string> expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace;
// otherwise failures would show raw bytes instead of the case name.
void PrintTo(const TranslationCase& c, std::ostream* os) {
    *os << c.name;
}

class EventTranslation : public ::testing::TestWithParam<TranslationCase> {};

// The window is 300 x 400 screen units drawn on 600 x 800 pixels (a HiDPI display).
TEST_P(EventTranslation, GivesTheGameItsEvents) {
    SdlEventTranslator translator;
    // Must come before the first event: both axes scale by 2 here, which turns a mouse press at
    // 10,20 into "began 20,40".
    translator.setSizes(300, 400, 600, 800);
    std::vector<InputEvent> out;
    // Results are appended to `out`, so it gathers the events of the whole sequence.
    for (const SDL_Event& e : GetParam().events) translator.translate(e, out);
    std::vector<std::string> got;
    for (const auto& ev : out) got.push_back(describe(ev));
    // Checks length and order too, so a surplus event fails just as a missing one does.
    EXPECT_THAT(got, ElementsAreArray(GetParam().expected));
}

// Several cases depend on order. Finger 7 owns the touch until it lifts, so finger 8 yields
// nothing and the mouse can begin a touch only afterwards. A held Escape reports one press, while
// a held Backspace deletes again on each repeat and its release is silent. Minimising followed by
// the app's own background event gives a single "background". Leaving mid-touch sends the cancel
// before "background" or "focus lost", and the late button release is then ignored.
INSTANTIATE_TEST_SUITE_P(
    Sdl, EventTranslation,
    ::testing::Values(
        TranslationCase{"MouseDragInDrawablePixels",
                        {motion(1, 1), down(10, 20), motion(15, 25), up(30, 40), motion(5, 5)},
                        {"began 20,40", "moved 30,50", "ended 60,80"}},
        TranslationCase{"OtherButtonsAndTouchMadeMouseIgnored",
                        {mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
                         mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                         motion(2, 2, SDL_TOUCH_MOUSEID),
                         mouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
                        {}},
        TranslationCase{
            "FirstFingerIsTheOnlyTouch",
            {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
             finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
             finger(SDL_FINGERUP, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 1.0f, 1.0f), down(1, 1)},
            {"began 300,200", "moved 300,400", "ended 600,800", "began 2,2"}},
        TranslationCase{"MouseCannotStartASecondTouch",
                        {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), down(1, 1), up(1, 1),
                         finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
                        {"began 300,400", "ended 300,400"}},
        TranslationCase{"BackKeysBecomeCodeSix",
                        {key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
                         key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1),
                         key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
                         key(SDL_KEYUP, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK)},
                        {"pressed 6", "released 6", "released 6"}},
        TranslationCase{"BackspaceRepeatsAsDeleteBackward",
                        {key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
                         key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 1),
                         key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)},
                        {"delete", "delete"}},
        TranslationCase{"OtherKeysKeepTheirKeycodeAndTextArrivesWhole",
                        {key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), text("\xc3\xa9t\xc3\xa9"),
                         key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)},
                        {"pressed 97", "text \xc3\xa9t\xc3\xa9", "released 97"}},
        // As SDL hands them over under X: the dead ^ of a German and of a French keyboard have
        // no code of their own, only their place; keys off the typing area keep what they have.
        TranslationCase{"AKeyWithoutACodeIsTheUsKeyInItsPlace",
                        {key(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, SDLK_SCANCODE_MASK),
                         key(SDL_KEYUP, SDL_SCANCODE_GRAVE, SDLK_SCANCODE_MASK),
                         key(SDL_KEYDOWN, SDL_SCANCODE_LEFTBRACKET, SDLK_SCANCODE_MASK),
                         key(SDL_KEYDOWN, SDL_SCANCODE_NONUSHASH, SDLK_UNKNOWN),
                         key(SDL_KEYDOWN, SDL_SCANCODE_0, SDLK_UNKNOWN),
                         key(SDL_KEYDOWN, SDL_SCANCODE_F13, SDLK_SCANCODE_MASK)},
                        {"pressed 96", "released 96", "pressed 91", "pressed 92", "pressed 48",
                         "pressed " + std::to_string(SDLK_SCANCODE_MASK)}},
        TranslationCase{"ShiftTabIsOneKeyAndKeypadEnterIsReturn",
                        {key(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB, 0, KMOD_LSHIFT),
                         key(SDL_KEYUP, SDL_SCANCODE_TAB, SDLK_TAB, 0, KMOD_RSHIFT),
                         key(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB),
                         key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)},
                        {"pressed 5", "released 5", "pressed 9", "pressed 13"}},
        TranslationCase{"MinimiseAndAppLifecycleAreReportedOnce",
                        {window(SDL_WINDOWEVENT_MINIMIZED), plain(SDL_APP_WILLENTERBACKGROUND),
                         window(SDL_WINDOWEVENT_RESTORED), plain(SDL_APP_DIDENTERFOREGROUND),
                         window(SDL_WINDOWEVENT_RESTORED), plain(SDL_APP_WILLENTERBACKGROUND),
                         plain(SDL_APP_DIDENTERFOREGROUND)},
                        {"background", "foreground", "background", "foreground"}},
        TranslationCase{"LeavingMidTouchCancelsIt",
                        {down(5, 5), window(SDL_WINDOWEVENT_MINIMIZED), up(5, 5), down(6, 6),
                         window(SDL_WINDOWEVENT_FOCUS_LOST)},
                        {"began 10,10", "cancelled 10,10", "background", "began 12,12",
                         "cancelled 12,12", "focus lost"}},
        TranslationCase{"ResizeRepaintAndQuit",
                        {window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_EXPOSED),
                         plain(SDL_QUIT)},
                        {"resized 600,800", "resized 600,800", "quit"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
