#pragma once

#include <cairo.h>

#include <memory>

#include "Manifest.h"

namespace assetgen {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

/// Turns a manifest entry into its picture by handing it to the painter of its kind.
class ArtBook {
public:
    /// A new transparent ARGB surface of the entry's size with its picture on it. An unknown
    /// kind draws a magenta "missing art" card naming the entry and clears `known`, so a typo
    /// in the manifest shows up in the pack and in the tool's exit status.
    static SurfacePtr render(const Entry& entry, bool& known);
};

}  // namespace assetgen
