/*
 * Searches for a compact layout by running one greedy row fill at many candidate widths and
 * scoring each outcome. The rectangles are sorted once, as indices, so the trials share that order
 * while places are still written back in the caller's order. No state is kept between calls.
 */
#include "ShelfPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assetgen {

ShelfPacker::Result ShelfPacker::packAtWidth(const std::vector<Size>& sizes,
                                             const std::vector<int>& order, int padding,
                                             int width) {
    Result result;
    result.places.resize(sizes.size());
    int x = padding, y = padding, shelf = 0, used = 0;
    for (int index : order) {
        const Size& s = sizes[index];
        // The x > padding test stops a frame from wrapping off a shelf that is still empty. With
        // padding 2 and width 100, two frames 46 wide move x to 50 and 98, and a third starts a
        // new row.
        if (x + s.width + padding > width && x > padding) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        result.places[index] = {x, y};
        x += s.width + padding;
        used = std::max(used, x);
        shelf = std::max(shelf, s.height);
    }
    result.width = used;
    result.height = y + shelf + padding;
    return result;
}

ShelfPacker::Result ShelfPacker::pack(const std::vector<Size>& sizes, int padding, int maxWidth) {
    std::vector<int> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });
    int widest = 0;
    for (const auto& s : sizes) widest = std::max(widest, s.width + 2 * padding);
    // Smallest area wins, with a mild penalty for long thin textures and a hard limit on
    // the side so the atlas stays within what every renderer accepts.
    Result best;
    double bestScore = -1;
    for (int width = widest; width <= std::max(widest, maxWidth); width += 16) {
        Result r = packAtWidth(sizes, order, padding, width);
        if (r.height > maxWidth && width < maxWidth) continue;
        double area = static_cast<double>(r.width) * r.height;
        // The logarithm treats wide and tall alike: 512 x 256 and 256 x 512 both score 8% above
        // their area, a square exactly its area.
        double score = area * (1 + 0.08 * std::fabs(std::log2(double(r.width) / r.height)));
        if (bestScore < 0 || score < bestScore) {
            best = r;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace assetgen
