#pragma once

#include "engine/scene/Layer.h"

class KXHudLayer;

/// The weather or disaster of a stage's last two levels (level indices 10 and 11): emitters,
/// colour layers, sprites and their looping sound. The level calls showParticle once while it
/// is built; everything runs until the level scene is replaced. The earthquake shakes `level`
/// itself with actions, so pausing the level stops it.
///
///     StageAtmosphere::showParticle(this, layout_.backdrop, stage, level);   // build step
///
/// The weather is the scene behind the furniture: it is built in `backdrop`, the level's node
/// between its background and its furniture (LevelLayout), so it is seen around the paragraph,
/// the input box, the WPM box, the HUD and the coach's keyboard and never over them. Inside it
/// the effects keep their own draw orders (9993 to 9999), so they lie over one another as they
/// always did. Only the storm's leaves blow past in front of everything, and they are drawn
/// see-through there (level_effects::kSeeThroughOpacity) over a solid twin in the backdrop.
namespace StageAtmosphere {

/// Chooses and builds the stage's effect, loading its atlases first; nothing on levels 0 to 9.
void showParticle(engine::Layer* level, engine::Node* backdrop, int stage, int levelIndex);

/// Leaves and dust; each leaf emitter has a twin with its seed on `level`, see-through.
void showStorm(engine::Node* level, engine::Node* backdrop);
void showSnow(engine::Node* backdrop);
void showFire(engine::Node* backdrop);
void showLightening(engine::Node* backdrop);
/// Disables the HUD found on `level` by its tag (KXHudLayer::kHudTag), if there is one.
void showEarthquake(engine::Layer* level);
/// Disables `hud` (may be null) while the level shakes; the level's start enables it again.
void showEarthquake(engine::Layer* level, KXHudLayer* hud);
void showSandStorm(engine::Node* backdrop);
void showDarkNight(engine::Node* backdrop);

/// One earthquake jolt's host vibration (one second).
void simulateEarthquake();
/// The thunder that goes with each bolt.
void playLightening();

/// Seconds of one earthquake cycle: a 5 s calm, then 0.96 s of shaking.
inline constexpr float kEarthquakeCycle = 5.96f;
/// Seconds of one thunderstorm cycle (flash, bolts and thunder repeat together).
inline constexpr float kThunderCycle = 5.4f;

}  // namespace StageAtmosphere
