#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace quill {

/// The scene GameApp shows first. For now stage 0's level map, so the core loop can be played;
/// it is replaced by the splash screen (which loads the atlases and opens the main menu) once
/// that screen exists.
engine::RefPtr<engine::Scene> makeFirstScene();

}  // namespace quill
