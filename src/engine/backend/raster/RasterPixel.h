#pragma once

// One pixel blended as SDL 2.26 blends it, for the raster device's scalar paths and the ends of
// its vector spans. Not for use outside backend/raster.

#include <algorithm>
#include <cstdint>

#include "engine/backend/raster/RasterFrame.h"

namespace engine::raster {

// floor(x / 255) for 0 <= x <= 65535.
inline unsigned div255(unsigned x) {
    return (x * 0x8081u) >> 23;
}

inline std::uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// SDL's general blitter: modulate, premultiply, blend (or add, keeping the canvas alpha).
inline std::uint32_t blendModulated(std::uint32_t d, std::uint32_t s, Color4B m, BlendMode b) {
    unsigned sa = div255((s >> 24) * m.a);
    if (sa == 0) return d;
    unsigned sr = div255(div255((s & 255) * m.r) * sa);
    unsigned sg = div255(div255(((s >> 8) & 255) * m.g) * sa);
    unsigned sb = div255(div255(((s >> 16) & 255) * m.b) * sa);
    unsigned dr = d & 255, dg = (d >> 8) & 255, db = (d >> 16) & 255, da = d >> 24;
    if (b == BlendMode::Additive)
        return pack(std::min(255u, sr + dr), std::min(255u, sg + dg), std::min(255u, sb + db), da);
    const unsigned inv = 255 - sa;
    return pack(sr + div255(inv * dr), sg + div255(inv * dg), sb + div255(inv * db),
                sa + div255(inv * da));
}

// SDL's MMX alpha blitter for untinted copies.
inline std::uint32_t blendPlain(std::uint32_t d, std::uint32_t s) {
    const unsigned a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const unsigned inv = 255 - a;
    auto ch = [&](int shift) {
        return (((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * inv >> 8);
    };
    return pack(ch(0), ch(8), ch(16), (a * 255 >> 8) + ((d >> 24) * inv >> 8));
}

}  // namespace engine::raster
