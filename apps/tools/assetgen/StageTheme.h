#pragma once

#include <string>

#include "Rgba.h"

namespace assetgen {

/// The look of one stage: every stage-numbered picture takes its colours from here, so a
/// stage reads at a glance on its tile, its map, its level screen and its panels.
struct StageTheme {
    int number = 0;     // 1 to 7, as in the file names
    std::string title;  // shown on the stage tile and the map
    std::string motif;  // landmark drawn on the backgrounds (see SceneArt)
    Rgba primary;       // tiles, buttons
    Rgba secondary;     // trims, second landmark colour
    Rgba accent;        // stars, gold details
    Rgba skyTop, skyBottom, ground;
    Rgba panel;  // paragraph and input backgrounds: contrast with `ink`
    Rgba ink;    // the stage's paragraph text colour in the game

    /// Theme of stage `number` (1 to 7); stage 1 for anything else.
    static const StageTheme& of(int number);
};

}  // namespace assetgen
