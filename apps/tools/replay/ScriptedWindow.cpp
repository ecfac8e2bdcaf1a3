/*
 * Feeds the game events from two sources, the script's queue first and then the real window, whose
 * player input is dropped unless live input is on.
 */
#include "ScriptedWindow.h"

namespace replay {

namespace {

bool isPlayerInput(engine::InputEvent::Type type) {
    using T = engine::InputEvent::Type;
    switch (type) {
        case T::TouchBegan:
        case T::TouchMoved:
        case T::TouchEnded:
        case T::TouchCancelled:
        case T::KeyPressed:
        case T::KeyReleased:
        case T::TextEntered:
        case T::DeleteBackward:
            return true;
        case T::AppBackground:
        case T::AppForeground:
        case T::FocusLost:
        case T::Resized:
        case T::Quit:
            return false;
    }
    // An unlisted type counts as no player input, so it gets through.
    return false;
}

}  // namespace

bool ScriptedWindow::pollEvent(engine::InputEvent& event) {
    if (script_.pollEvent(event)) return true;
    // Loops past dropped events, so a stray pointer move cannot hide a Quit queued behind it.
    while (real_->pollEvent(event)) {
        if (!liveInput_ && isPlayerInput(event.type)) continue;
        if (event.type == engine::InputEvent::Type::TextEntered) ++liveTexts_;
        if (event.type == engine::InputEvent::Type::KeyPressed) ++liveKeys_;
        return true;
    }
    return false;
}

void ScriptedWindow::present() {
    real_->present();
    // Runs after the real present has returned; an empty callback is skipped.
    if (onPresent_) onPresent_();
}

}  // namespace replay
