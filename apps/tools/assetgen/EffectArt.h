#pragma once

#include "Manifest.h"
#include "Painter.h"

namespace assetgen {

/// The hurdle animation frames (plants, rocks, fire, their tools and removals) and the
/// weather pictures (particle textures, clouds, lightning).
class EffectArt {
public:
    /// Paints `entry` when its kind is one of this painter's; false otherwise.
    static bool paint(Painter& p, const Entry& entry);
};

}  // namespace assetgen
