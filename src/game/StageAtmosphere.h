#pragma once

#include "engine/scene/Layer.h"

/// The weather or disaster of a stage's last two levels (level indices 10 and 11), built on
/// the level layer: emitters, colour layers, sprites and their looping sound. The level calls
/// showParticle once while it is built; everything runs until the level scene is replaced.
/// The earthquake shakes `level` itself with actions, so pausing the level stops it.
namespace StageAtmosphere {

/// Chooses and builds the stage's effect; nothing on levels 0 to 9.
void showParticle(engine::Layer* level, int stage, int levelIndex);

void showStorm(engine::Layer* level);
void showSnow(engine::Layer* level);
void showFire(engine::Layer* level);
void showLightening(engine::Layer* level);
void showEarthquake(engine::Layer* level);
void showSandStorm(engine::Layer* level);
void showDarkNight(engine::Layer* level);

}  // namespace StageAtmosphere
