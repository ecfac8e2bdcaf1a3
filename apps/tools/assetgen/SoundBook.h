#pragma once

#include <optional>

#include "Manifest.h"
#include "Track.h"

namespace assetgen {

/// The recipes behind the pack's sounds: short effects, noise-based ambience loops and the
/// stage themes (one MusicComposer style each).
class SoundBook {
public:
    /// The sound for `sound`'s recipe; nothing when the recipe is unknown.
    static std::optional<Track> make(const Sound& sound);
};

}  // namespace assetgen
