#pragma once

/// Names the screens built so far, and the session hooks, in engine::SceneRegistry, so tools
/// that know nothing of the game (the replay tool's "goto", "set-stage", "set-level",
/// "loadout") can reach them. Hooks someone else registered first are kept. Safe to call more
/// than once.
void registerScreens();
