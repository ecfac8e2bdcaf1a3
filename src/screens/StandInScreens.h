#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

/// Scenes for screens that are not built yet: a titled page with a way back, so every path
/// through the game leads somewhere a player can see and leave. Each is replaced by the real
/// screen's scene factory as that screen is written.
///
/// They are registered under the names of the screens they stand for (ScreenRegistry.cpp).
namespace StandInScreens {

/// A page named `title` (its heading spaced out: "MainMenu" shows "Main Menu") whose button,
/// captioned `backLabel`, and back key lead to the screen named `backTo`.
engine::RefPtr<engine::Scene> makeStandIn(const std::string& title, std::string backTo,
                                          std::string backLabel);
/// The same leading to the level map of the session's current stage.
engine::RefPtr<engine::Scene> makeStandIn(const std::string& title);

inline constexpr const char* kBackLabel = "Back to the map";
inline constexpr const char* kBackToStagesLabel = "Back to the stages";
inline constexpr int kStandInBackTag = 7001;

}  // namespace StandInScreens
