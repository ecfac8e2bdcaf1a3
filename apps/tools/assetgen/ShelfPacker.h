#pragma once

#include <vector>

namespace assetgen {

/// Places rectangles on shelves (rows) of a texture, tallest first, with a gap between
/// neighbours so filtering never bleeds one frame into the next.
class ShelfPacker {
public:
    struct Size {
        int width, height;
    };
    struct Place {
        int x, y;
    };
    struct Result {
        int width = 0, height = 0;
        std::vector<Place> places;  // same order as the sizes given
    };

    /// Packs `sizes` with `padding` pixels around each; tries texture widths from the widest
    /// frame up to `maxWidth` and keeps the smallest area (then the squarer texture).
    static Result pack(const std::vector<Size>& sizes, int padding, int maxWidth = 4096);

private:
    static Result packAtWidth(const std::vector<Size>& sizes, const std::vector<int>& order,
                              int padding, int width);
};

}  // namespace assetgen
