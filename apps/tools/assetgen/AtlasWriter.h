#pragma once

#include <string>
#include <vector>

#include "ArtBook.h"
#include "Manifest.h"

namespace assetgen {

/// Writes an atlas as the common texture-packer pair: NAME.png and NAME.plist (format 2).
class AtlasWriter {
public:
    struct Rect {
        int x, y, width, height;
    };

    /// Packs `pictures` (one per frame of `atlas`, same order) with 2 px padding, or lays a
    /// single-picture atlas out as the picture itself, and writes both files into `dir`.
    static bool write(const Atlas& atlas, const std::vector<SurfacePtr>& pictures,
                      const std::string& dir, std::string& error);

    /// The frame list of a texture of `width` x `height` whose frames `names` lie at `rects`.
    static std::string plistText(const std::string& textureFile, int width, int height,
                                 const std::vector<std::string>& names,
                                 const std::vector<Rect>& rects);

    static constexpr int kPadding = 2;
};

}  // namespace assetgen
