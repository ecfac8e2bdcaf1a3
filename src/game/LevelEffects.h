#pragma once

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"

/// The level's full-screen effects. Each is added to `level` (whose window is `win`) and its
/// node returned, non-owning, so the level can find or remove it; the actions run on the nodes
/// themselves, except the bomb's shake, which moves the level (and so stops with a pause).
namespace level_effects {

/// The jail bars falling from above the screen to cover it over `duration` seconds.
engine::Sprite* dropJail(engine::Node* level, engine::Size win, float duration, int z, int tag);
/// The bomb: the level shakes in six narrowing swings of `step` seconds out and back while a
/// white flash fades over the whole twelve steps.
engine::ColorLayer* shakeAndFlash(engine::Node* level, engine::Size win, float step, int tag);
/// The time freezer's frost over the whole screen.
engine::Sprite* showFrost(engine::Node* level, engine::Size win, int tag);

}  // namespace level_effects
