/*
 * Keeps the look of the seven stages in one constant table and hands out references into it, so
 * callers share the entries instead of copying them. The lookup goes by position, not by the
 * number stored in an entry, so the rows must stay in stage order from 1 without gaps.
 */
#include "StageTheme.h"

#include <array>

namespace assetgen {

namespace {

// Shortens the table rows; channels run from 0 to 255.
Rgba c(int r, int g, int b) {
    return Rgba::bytes(r, g, b);
}

// The panel colours are picked against the game's paragraph colours per stage: light ink
// (stages 1, 3, 4, 5) gets a dark panel, dark ink (stages 2, 6, 7) a light one.
const std::array<StageTheme, 7> kThemes = {{
    {1, "Village", "village", c(86, 156, 62), c(196, 150, 90), c(246, 196, 48), c(110, 185, 235),
     c(210, 238, 250), c(96, 160, 64), c(34, 50, 32), c(207, 151, 74)},
    {2, "Babylonian", "ziggurat", c(40, 66, 168), c(226, 176, 72), c(246, 196, 48), c(56, 44, 120),
     c(226, 140, 140), c(160, 88, 66), c(246, 236, 210), c(21, 24, 25)},
    {3, "Egyptian", "pyramid", c(204, 150, 52), c(36, 150, 150), c(246, 196, 48), c(246, 190, 100),
     c(255, 236, 196), c(232, 194, 122), c(48, 36, 28), c(237, 231, 197)},
    {4, "Gandharian", "stupa", c(206, 116, 42), c(104, 118, 142), c(246, 196, 48), c(170, 140, 196),
     c(250, 222, 226), c(92, 120, 108), c(40, 46, 60), c(239, 218, 181)},
    {5, "Roman", "colosseum", c(172, 42, 42), c(232, 222, 200), c(232, 176, 60), c(226, 120, 70),
     c(255, 214, 160), c(126, 130, 74), c(58, 26, 24), c(204, 147, 80)},
    {6, "Mongolian", "yurt", c(24, 128, 118), c(206, 62, 50), c(246, 200, 60), c(40, 110, 210),
     c(170, 214, 246), c(178, 170, 96), c(248, 243, 228), c(0, 0, 0)},
    {7, "Greece", "temple", c(28, 102, 184), c(240, 240, 236), c(210, 166, 62), c(96, 168, 232),
     c(222, 240, 255), c(222, 212, 190), c(236, 242, 248), c(0, 0, 0)},
}};

}  // namespace

const StageTheme& StageTheme::of(int number) {
    // Checked before the subtraction, so 0, negative numbers and 8 give the first entry, while 7
    // reads index 6.
    if (number < 1 || number > static_cast<int>(kThemes.size())) return kThemes[0];
    return kThemes[number - 1];
}

}  // namespace assetgen
