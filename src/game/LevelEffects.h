#pragma once

#include <cstdint>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"

/// The level's full-screen effects. Each is added to the level's nodes it is given (the
/// window is `win`) and its node returned, non-owning, so the level can find or remove it; the
/// actions run on the nodes themselves, except the bomb's shake, which moves the level (and so
/// stops with a pause).
///
/// None of them may hide what the player reads. The flash and the frost go into the level's
/// backdrop (LevelLayout), under the furniture. The jail has to stand in front of the player to
/// shut them in, so it is drawn twice: solid in the backdrop, and see-through over everything
/// (kSeeThroughOpacity). Over the background the two add up to the solid bars; over the
/// paragraph, the input box and the HUD only the faded copy shows, and the text reads through.
namespace level_effects {

/// How strongly an effect shows where it passes over the furniture: under half, so the text
/// under it keeps more than half its contrast.
inline constexpr std::uint8_t kSeeThroughOpacity = 110;
/// Makes `node`, with the nodes it holds now, the see-through copy.
void makeSeeThrough(engine::Node& node);

/// The jail bars falling from above the screen to cover it over `duration` seconds: the
/// see-through bars at `z` on `level` (tagged `tag`, returned), their solid twin at `z` in
/// `backdrop`.
engine::Sprite* dropJail(engine::Node* level, engine::Node* backdrop, engine::Size win,
                         float duration, int z, int tag);
/// The bomb: the level shakes in six narrowing swings of `step` seconds out and back while a
/// white flash in `backdrop` fades over the whole twelve steps.
engine::ColorLayer* shakeAndFlash(engine::Node* level, engine::Node* backdrop, engine::Size win,
                                  float step, int tag);
/// The time freezer's frost over the whole screen, in `backdrop`.
engine::Sprite* showFrost(engine::Node* backdrop, engine::Size win, int tag);

}  // namespace level_effects
