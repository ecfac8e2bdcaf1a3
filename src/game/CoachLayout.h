#pragma once

#include "game/KeyboardLayout.h"

namespace quill {

/// The layout of the keymap the player's desktop uses (engine::Platform::systemKeymap), or
/// null when it cannot be read. Headless runs always get null, so tests and replays draw the
/// same keyboard on any machine.
const KeyboardLayout* systemKeyboardLayout();

/// The layout the coach draws: the player's stored choice ("COACH_LAYOUT"), else the system's,
/// else the US keymap of the game's data (KeyboardLayout::usQwerty, a fallback).
const KeyboardLayout& coachKeyboardLayout();

}  // namespace quill
