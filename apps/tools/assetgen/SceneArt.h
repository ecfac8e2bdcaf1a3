#pragma once

#include "Manifest.h"
#include "Painter.h"
#include "StageTheme.h"

namespace assetgen {

/// Full-screen backgrounds, the stage landscapes, the logo, the tutorial slides and the
/// overlays (jail bars, frost).
class SceneArt {
public:
    /// Paints `entry` when its kind is one of this painter's; false otherwise.
    static bool paint(Painter& p, const Entry& entry);

    /// The stage's landscape (sky, landmark, ground) filling (0, 0, w, h). `horizon` is the
    /// fraction of the height where the ground starts.
    static void landscape(Painter& p, const StageTheme& theme, double w, double h, bool dim,
                          double horizon = 0.62);
};

}  // namespace assetgen
