#pragma once

#include <string>

#include "engine/scene/Scene.h"

/// Scenes for screens that are not built yet: a titled page with a way back, so every path
/// through the game leads somewhere a player can see and leave. Each is replaced by the real
/// screen's scene factory as that screen is written.
namespace StandInScreens {

engine::RefPtr<engine::Scene> makeStandIn(const std::string& title);
engine::RefPtr<engine::Scene> mainMenu();
engine::RefPtr<engine::Scene> stageSelection();

}  // namespace StandInScreens
