#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/FocusRing.h"

namespace quill {

/// The keyboard's way round every screen, part of the screen kit: installed once per launch,
/// it moves one focus over the buttons the running scene shows and marks it with the engine's
/// FocusRing (the Director's overlay), so a screen need not handle these keys itself.
///
/// - Tab / Shift+Tab walk the buttons in reading order, the arrows move to the nearest button
///   that way (FocusOrder.h). Return and Space press the focused one by a tap on its centre,
///   the same path as a touch, so sounds, disabled menus and overlays behave as for a touch.
///   With no button to reach (a first-run card, a tutorial's veil), they tap the middle of the
///   screen, which is what such a card asks for.
/// - The focus starts on the screen's main action (MenuItem::setMainAction), else the first
///   button. A popup (a node with KeyScope::kModal) takes it while it shows; when it goes, the
///   focus goes back to the button it was on.
/// - While a text field has the keyboard, or the top scope is KeyScope::kTyping (a level being
///   typed), no key is taken: typing gets every space and letter.
/// - The ring shows once a focus key is used and hides at the next touch; the focus is there
///   all along, so Return alone presses the main action.
/// - Escape is left to the screens (the back key), as are keys a screen takes first (its own
///   listeners hear keys before this).
///
///     quill::KeyboardFocus::install();        // GameApp's launch
///     quill::KeyboardFocus::moveTo(card);     // a screen that turned a page by key
class KeyboardFocus : public engine::Ref {
public:
    /// Makes the one focus for this launch (a Director reset drops the last one's listeners).
    static void install();
    /// The focus of this launch; null before install.
    static KeyboardFocus* get();
    /// Focuses `item` (shown at once when the ring shows). Nothing before install.
    static void moveTo(engine::MenuItem* item);

    /// The focused button, resolved against what the running scene shows now; null when the
    /// keyboard reaches nothing.
    engine::MenuItem* focused();
    bool isRingShown() const;
    engine::FocusRing* getRing() const { return ring_.get(); }

private:
    KeyboardFocus() = default;
    void start();
    void keyPressed(int code, engine::Event* event);
    void frame();
    /// What the keyboard can reach in the running scene now.
    engine::KeyReach reachNow() const;
    /// Keeps the focus on a button the scope still shows, else brings back the one remembered
    /// for the scope, else its main action, else its first button.
    void resolve(const engine::KeyReach& reach);
    void focus(engine::MenuItem* item);
    /// Lets go of buttons no longer in the running scene.
    void forgetWhatLeft();
    void press(engine::MenuItem* item);
    /// A touch down and up at `point`, through the dispatcher as the window's would go.
    void tap(engine::Vec2 point);
    bool typingHasTheKeys() const;

    engine::RefPtr<engine::FocusRing> ring_;
    // The buttons the focus was on when a popup covered them, to go back to.
    std::vector<engine::RefPtr<engine::MenuItem>> remembered_;
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touches_;
    bool pressing_ = false;
    // The player put the focus where it is (a move, a press), rather than it only starting
    // there.
    bool chosen_ = false;
};

}  // namespace quill
