#pragma once

#include "engine/scene/Layer.h"

class KXHudLayer;

/// The weather or disaster of a stage's last two levels (level indices 10 and 11), built on
/// the level layer: emitters, colour layers, sprites and their looping sound. The level calls
/// showParticle once while it is built; everything runs until the level scene is replaced.
/// The earthquake shakes `level` itself with actions, so pausing the level stops it.
///
///     StageAtmosphere::showParticle(this, stage, level);   // in the level's build step
///
/// Draw orders on the level layer: the paragraph panel is at 0, the input menu at 999 and the
/// text field at 99995, so every effect covers the paragraph and none covers the text field.
namespace StageAtmosphere {

/// Chooses and builds the stage's effect, loading its atlases first; nothing on levels 0 to 9.
void showParticle(engine::Layer* level, int stage, int levelIndex);

void showStorm(engine::Layer* level);
void showSnow(engine::Layer* level);
void showFire(engine::Layer* level);
void showLightening(engine::Layer* level);
/// Disables the HUD found on `level` by its tag (KXHudLayer::kHudTag), if there is one.
void showEarthquake(engine::Layer* level);
/// Disables `hud` (may be null) while the level shakes; the level's start enables it again.
void showEarthquake(engine::Layer* level, KXHudLayer* hud);
void showSandStorm(engine::Layer* level);
void showDarkNight(engine::Layer* level);

/// One earthquake jolt's host vibration (one second).
void simulateEarthquake();
/// The thunder that goes with each bolt.
void playLightening();

/// Seconds of one earthquake cycle: a 5 s calm, then 0.96 s of shaking.
inline constexpr float kEarthquakeCycle = 5.96f;
/// Seconds of one thunderstorm cycle (flash, bolts and thunder repeat together).
inline constexpr float kThunderCycle = 5.4f;

}  // namespace StageAtmosphere
