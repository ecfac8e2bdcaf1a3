#pragma once

#include "app/Navigation.h"

/// Registers every screen under its name with the one navigation point (app/Navigation.h),
/// and the session hooks in engine::SceneRegistry, so screens open each other by name and tools
/// that know nothing of the game (the replay tool's "goto", "set-stage", "set-level",
/// "set-stars", "loadout") can reach them. Hooks someone else registered first are kept. The
/// program's entry point calls it once, then chooses the first screen:
///
///     registerScreens();
///     quill::Navigation::setFirstScreen(kOpeningScreen);
void registerScreens();

/// The screen the game opens on: the splash, which loads the shared atlases and leads to the
/// main menu. Registered by registerScreens.
inline constexpr const char* kOpeningScreen = quill::screen::kOpening;
