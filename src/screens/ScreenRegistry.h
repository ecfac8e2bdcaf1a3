#pragma once

/// Registers every screen under its name with the one navigation point (app/Navigation.h),
/// and the session hooks in engine::SceneRegistry, so screens open each other by name and tools
/// that know nothing of the game (the replay tool's "goto", "set-stage", "set-level",
/// "loadout") can reach them. Hooks someone else registered first are kept. The program's entry
/// point calls it once, then chooses the first screen:
///
///     registerScreens();
///     quill::Navigation::setFirstScreen(kOpeningScreen);
void registerScreens();

/// Until the splash and the menus exist the game opens on stage 0's level map, so the loop
/// map -> level -> results -> map can be played; it resumes the lives refill as the main menu
/// will. Registered by registerScreens.
inline constexpr const char* kOpeningScreen = "Opening";
