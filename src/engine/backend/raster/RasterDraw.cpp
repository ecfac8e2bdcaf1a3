// Drawing one prepared operation inside a scissor rectangle (a band of the canvas, or a part of
// it that changed). Triangles are filled span by span: each row's span comes straight from the
// three edge functions, and texel coordinates step along it exactly (quotient and remainder of
// SDL's barycentric division), so no pixel needs its own barycentrics.

#include <algorithm>
#include <cstring>

#include "engine/backend/raster/RasterFrame.h"
#include "engine/backend/raster/RasterPixel.h"

namespace engine::raster {
namespace {

inline std::int64_t floorDiv(std::int64_t n, std::int64_t d) {  // d > 0
    std::int64_t q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}

inline std::int64_t ceilDiv(std::int64_t n, std::int64_t d) {  // d > 0
    return -floorDiv(-n, d);
}

// Columns [lo, hi] of row y inside all three edges (lo > hi when none).
inline bool spanOf(const Triangle& t, int y, int& lo, int& hi) {
    std::int64_t l = lo, h = hi;
    for (int e = 0; e < 3; ++e) {
        const std::int64_t row = t.ey[e] * y + t.ec[e];
        const std::int64_t a = t.ex[e];
        if (a > 0)
            l = std::max(l, ceilDiv(t.t[e] - row, a));
        else if (a < 0)
            h = std::min(h, floorDiv(row - t.t[e], -a));
        else if (row < t.t[e])
            return false;
    }
    if (l > h) return false;
    lo = int(l), hi = int(h);
    return true;
}

inline void divide(std::int64_t n, std::int64_t d, std::int64_t& q, std::int64_t& r) {
    q = floorDiv(n, d);
    r = n - q * d;
}

TexGradient gradientOf(const Triangle& t, int texWidth) {
    TexGradient g;
    g.area = t.area;
    g.duq[0] = g.dur[0] = g.dvq[0] = g.dvr[0] = 0;
    std::int64_t uq, ur, vq, vr;
    divide(t.ux, t.area, uq, ur);
    divide(t.vx, t.area, vq, vr);
    for (int k = 1; k <= 8; ++k) {
        g.duq[k] = g.duq[k - 1] + uq, g.dur[k] = g.dur[k - 1] + ur;
        if (g.dur[k] >= t.area) g.dur[k] -= t.area, ++g.duq[k];
        g.dvq[k] = g.dvq[k - 1] + vq, g.dvr[k] = g.dvr[k - 1] + vr;
        if (g.dvr[k] >= t.area) g.dvr[k] -= t.area, ++g.dvq[k];
    }
    for (int k = 0; k < 8; ++k) {
        g.laneUq[k] = std::int32_t(g.duq[k]);
        g.laneUr[k] = std::int32_t(g.dur[k]);
        g.laneVq[k] = std::int32_t(g.dvq[k] * texWidth);
        g.laneVr[k] = std::int32_t(g.dvr[k]);
    }
    return g;
}

inline std::uint32_t texelAt(const Texture& tex, std::int64_t u, std::int64_t v) {
    u = std::clamp<std::int64_t>(u, 0, tex.width - 1);
    v = std::clamp<std::int64_t>(v, 0, tex.height - 1);
    std::uint32_t px;
    std::memcpy(&px, tex.rgba + 4 * (v * tex.width + u), 4);
    return px;
}

// Every pixel on its own with SDL's 64-bit barycentrics: gradients, untextured triangles and
// triangles too large for the 32-bit span walk.
void drawTrianglePixels(const Op& op, const Triangle& t, std::uint32_t* canvas, int width,
                        const PixelRect& r) {
    for (int y = r.y; y < r.bottom(); ++y) {
        int lo = r.x, hi = r.right() - 1;
        if (!spanOf(t, y, lo, hi)) continue;
        std::uint32_t* row = canvas + std::size_t(y) * width;
        for (int x = lo; x <= hi; ++x) {
            std::int64_t w[3];
            for (int e = 0; e < 3; ++e) w[e] = t.ex[e] * x + t.ey[e] * y + t.ec[e];
            Color4B c = t.color[0];
            if (!t.uniform) {
                auto mix = [&](auto channel) {
                    return std::uint8_t((w[0] * channel(t.color[0]) + w[1] * channel(t.color[1]) +
                                         w[2] * channel(t.color[2])) /
                                        t.area);
                };
                c = {mix([](Color4B k) { return k.r; }), mix([](Color4B k) { return k.g; }),
                     mix([](Color4B k) { return k.b; }), mix([](Color4B k) { return k.a; })};
            }
            if (op.kind == Op::Kind::TexTriangle) {
                const std::int64_t u = floorDiv(t.ux * x + t.uy * y + t.uc, t.area);
                const std::int64_t v = floorDiv(t.vx * x + t.vy * y + t.vc, t.area);
                row[x] = blendModulated(row[x], texelAt(*op.texture, u, v), c, op.blend);
            } else if (op.blend == BlendMode::Additive) {
                // The colour drawn into a temporary surface, then added to the canvas.
                row[x] = blendModulated(row[x], pack(c.r, c.g, c.b, c.a), {255, 255, 255, 255},
                                        BlendMode::Additive);
            } else {
                row[x] = blendPlain(row[x], pack(c.r, c.g, c.b, c.a));
            }
        }
    }
}

void drawTexTriangle(const Op& op, const Triangle& t, std::uint32_t* canvas, int width,
                     const PixelRect& r, const Kernels& k) {
    const Texture& tex = *op.texture;
    // The span walk keeps remainders and texel offsets in 32-bit lanes.
    const bool fits = t.area < (std::int64_t(1) << 30) &&
                      std::int64_t(tex.width) * tex.height < (std::int64_t(1) << 30);
    // Inside the triangle a texel is a weighted mean of the corners, so in the texture when
    // they are (a corner left on the far edge of a degenerate texel range is not).
    if (!t.uniform || !fits || !t.texelsInside) {
        drawTrianglePixels(op, t, canvas, width, r);
        return;
    }
    const TexGradient g = gradientOf(t, tex.width);
    for (int y = r.y; y < r.bottom(); ++y) {
        int lo = r.x, hi = r.right() - 1;
        if (!spanOf(t, y, lo, hi)) continue;
        TexSpanState s;
        divide(t.ux * lo + t.uy * y + t.uc, t.area, s.qu, s.ru);
        divide(t.vx * lo + t.vy * y + t.vc, t.area, s.qv, s.rv);
        const int n = hi - lo + 1;
        k.texSpan(canvas + std::size_t(y) * width + lo, n, tex, g, s, op.color, op.blend);
    }
}

}  // namespace

void drawOp(const Frame& frame, const Op& op, std::uint32_t* canvas, int width,
            const PixelRect& scissor, const Kernels& k) {
    const PixelRect r = op.bounds.intersect(scissor);
    if (r.empty()) return;
    switch (op.kind) {
        case Op::Kind::TexTriangle:
            drawTexTriangle(op, frame.triangles[op.index], canvas, width, r, k);
            break;
        case Op::Kind::FillTriangle:
            drawTrianglePixels(op, frame.triangles[op.index], canvas, width, r);
            break;
        case Op::Kind::Blit: {
            const Blit& b = frame.blits[op.index];
            for (int y = r.y; y < r.bottom(); ++y) {
                const std::uint8_t* src =
                    b.src + 4 * ((std::size_t(b.srcY) + (y - b.dest.y)) * b.srcPitch + b.srcX +
                                 (r.x - b.dest.x));
                k.blitRow(canvas + std::size_t(y) * width + r.x, src, r.w, op.color, op.blend,
                          op.formula);
            }
            break;
        }
        case Op::Kind::FillRect:
            for (int y = r.y; y < r.bottom(); ++y)
                k.fillRow(canvas + std::size_t(y) * width + r.x, r.w, op.color);
            break;
    }
}

}  // namespace engine::raster
