#pragma once

#include "game/KeyboardLayout.h"

namespace quill {

/// The layout of the player's keyboard as the platform reports it (SDL's keymap on the
/// desktop), or null when it cannot say or the keyboard is none the coach knows. Headless runs
/// always get null, so tests and replays draw the same keyboard on any machine.
const KeyboardLayout* detectedKeyboardLayout();

/// The layout the coach draws: the player's stored choice ("COACH_LAYOUT"), else the detected
/// one, else US QWERTY.
const KeyboardLayout& coachKeyboardLayout();

}  // namespace quill
