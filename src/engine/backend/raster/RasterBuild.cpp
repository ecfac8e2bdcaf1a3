// A draw list becomes the operations SDL 2.26's software renderer performs for it when
// SdlRenderDevice hands it over, so the raster device's picture is SDL's picture:
// - SdlRenderDevice re-indexes flat-coloured axis-aligned quads from the top-left corner;
// - SDL_RenderGeometryRaw (software) pairs consecutive triangles that share two corners into
//   rectangles when they are axis-aligned and flat-coloured: textured ones are copied with
//   SDL_RenderCopyF (truncated rectangles, linear stretching when the size differs), others
//   filled with SDL_RenderFillRectF (always alpha-blended); every other triangle is drawn by
//   SDL_SW_BlitTriangle / SDL_SW_FillTriangle from corners truncated to whole pixels.
// Each operation records what it was made from (its key), so two frames compare operation by
// operation.

#include "engine/backend/raster/RasterBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace engine::raster {
namespace {

struct FPoint {
    float x, y;
};

std::uint32_t packColor(Color4B c) {
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 |
           std::uint32_t(c.a) << 24;
}

// float -> int as C's cast does, kept in a range where the integer arithmetic cannot overflow
// (SDL's own would; nothing that far off the canvas can be seen anyway).
int truncate(float v) {
    constexpr float kLimit = 1 << 20;
    if (!(v > -kLimit)) return -(1 << 20);  // also NaN
    if (v > kLimit) return 1 << 20;
    return static_cast<int>(v);
}

bool isQuadPattern(const std::uint32_t* q) {
    return q[1] == q[0] + 1 && q[2] == q[0] + 2 && q[3] == q[0] && q[4] == q[0] + 2 &&
           q[5] == q[0] + 3;
}

// SdlRenderDevice::orderQuadsForBlits, on the same float positions.
void reindexRectangle(std::uint32_t* q, const FPoint* p, const Color4B* col) {
    const std::uint32_t c[4] = {q[0], q[0] + 1, q[0] + 2, q[0] + 3};
    for (std::uint32_t i : {c[1], c[2], c[3]})
        if (!(col[c[0]] == col[i])) return;
    auto pick = [&](auto score) {
        return *std::max_element(std::begin(c), std::end(c), [&](std::uint32_t a, std::uint32_t b) {
            return score(p[a]) < score(p[b]);
        });
    };
    const std::uint32_t tl = pick([](FPoint v) { return -(v.x + v.y); });
    const std::uint32_t br = pick([](FPoint v) { return v.x + v.y; });
    const std::uint32_t tr = pick([](FPoint v) { return v.x - v.y; });
    const std::uint32_t bl = pick([](FPoint v) { return v.y - v.x; });
    const FPoint &a = p[tl], &b = p[tr], &d = p[br], &e = p[bl];
    const bool axisAligned =
        a.y == b.y && e.y == d.y && a.x == e.x && b.x == d.x && a.x != b.x && a.y != e.y;
    if (!axisAligned) return;
    const std::uint32_t reordered[6] = {tl, tr, br, tl, br, bl};
    std::copy(std::begin(reordered), std::end(reordered), q);
}

bool hasIntersectionF(float x, float y, float w, float h, int cw, int ch) {
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return false;
    float amin = std::max(x, 0.f), amax = std::min(x + w, float(cw));
    if (amax <= amin) return false;
    amin = std::max(y, 0.f), amax = std::min(y + h, float(ch));
    return amax > amin;
}

// SDL_stretch.c's bilinear scaler (the SSE2 build): 7-bit weights, vertical then horizontal,
// edge pixels padded.
struct ScalerAxis {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
};

ScalerAxis scalerAxis(int srcN, int dstN) {
    ScalerAxis a;
    a.step = int((std::uint32_t(srcN) << 16) / std::uint32_t(dstN));
    const std::int64_t half = (std::int64_t(a.step) * 0x8000 + 0x8000) >> 16;
    a.start = int(half) - 0x8000;
    int sum = a.start;
    for (int i = 0; i < dstN; ++i) {
        if (sum < 0)
            ++a.leftPad;
        else if (int(std::uint32_t(sum) >> 16) > srcN - 2)
            ++a.rightPad;
        sum += a.step;
    }
    return a;
}

int fracOf(int fp) {
    return int(std::uint32_t(fp >> 9) & 127);
}

// The pixels `window` of the source stretched to dw x dh. Each output pixel depends only on its
// own position, so a window of a huge stretch costs only its own size.
void stretchLinear(const std::uint8_t* src, int pitch, int sw, int sh, int dw, int dh,
                   const PixelRect& window, std::uint32_t* dst) {
    const ScalerAxis ah = scalerAxis(sh, dh), aw = scalerAxis(sw, dw);
    auto texel = [&](int row, int col, int ch) {
        col = std::clamp(col, 0, sw - 1);
        return int(src[4 * (std::size_t(row) * pitch + col) + ch]);
    };
    for (int i = window.y; i < window.bottom(); ++i) {
        const int sumH = int(ah.start + std::int64_t(i) * ah.step);
        const bool inside = !(i < ah.leftPad || i > dh - 1 - ah.rightPad);
        int row0 = int(std::uint32_t(sumH) >> 16);
        int fh0 = fracOf(sumH);
        if (!inside) {
            row0 = i < ah.leftPad ? 0 : sh - 1;
            fh0 = 0;
        }
        const int row1 = inside ? row0 + 1 : row0;
        const int fh1 = 128 - fh0;
        for (int j = window.x; j < window.right(); ++j) {
            int col, fw;
            if (j < aw.leftPad) {
                col = 0;
                fw = 0;
            } else if (j >= dw - aw.rightPad) {
                col = sw - 2;
                fw = 128;
            } else {
                const int sumW = int(aw.start + std::int64_t(j) * aw.step);
                col = int(std::uint32_t(sumW) >> 16);
                fw = fracOf(sumW);
            }
            std::uint32_t out = 0;
            for (int ch = 0; ch < 4; ++ch) {
                const int k0 = texel(row0, col, ch) * fh1 + texel(row1, col, ch) * fh0;
                const int k1 = texel(row0, col + 1, ch) * fh1 + texel(row1, col + 1, ch) * fh0;
                out |= std::uint32_t(std::min(255, (k0 * (128 - fw) + k1 * fw) >> 14)) << (8 * ch);
            }
            dst[std::size_t(i - window.y) * window.w + (j - window.x)] = out;
        }
    }
}

struct IRect {
    int x, y, w, h;
};

class Builder {
public:
    Builder(Frame& out, int width, int height, StretchCache* cache)
        : f_(out), width_(width), height_(height), cache_(cache) {}

    void command(const DrawCommand& cmd, const DrawList& list, const Texture* tex, TextureId texId,
                 const PixelRect& clip) {
        tex_ = tex;
        texId_ = tex ? texId : 0;
        clip_ = clip;
        blend_ = cmd.blend;
        const std::uint32_t* idx = indices_.data() + cmd.firstIndex;
        geometry(list, idx, int(cmd.indexCount));
    }

    std::vector<FPoint> points;
    std::vector<std::uint32_t> indices_;

private:
    void beginKey(Op& op) {
        op.keyBegin = std::uint32_t(f_.keys.size());
        f_.keys.push_back(std::int32_t(op.kind) | std::int32_t(op.blend) << 8 |
                          std::int32_t(op.formula) << 16);
        f_.keys.push_back(std::int32_t(texId_));
        f_.keys.push_back(std::int32_t(packColor(op.color)));
        for (int v : {clip_.x, clip_.y, clip_.w, clip_.h}) f_.keys.push_back(v);
    }
    void endKey(Op& op) { op.keyLength = std::uint32_t(f_.keys.size()) - op.keyBegin; }

    // SDL_SW_RenderGeometryRaw: pairs of triangles sharing two corners that make a flat-coloured
    // axis-aligned rectangle are drawn as one; the others one by one.
    void geometry(const DrawList& list, const std::uint32_t* idx, int count) {
        const Color4B* col = colors_;
        int prev[3] = {-1, -1, -1};
        for (int i = 0; i + 2 < count; i += 3) {
            const int k0 = int(idx[i]), k1 = int(idx[i + 1]), k2 = int(idx[i + 2]);
            if (prev[0] == -1) {
                prev[0] = k0, prev[1] = k1, prev[2] = k2;
                continue;
            }
            int shared = 0;
            for (int p : prev)
                if (p == k0 || p == k1 || p == k2) ++shared;
            bool isQuad = shared == 2;
            int A = -1, B = -1, C = -1, C2 = -1;
            if (isQuad) {
                const FPoint p0 = points[k0], p1 = points[k1], p2 = points[k2];
                if (p0.x <= p1.x && p0.y <= p1.y)
                    A = (p0.x <= p2.x && p0.y <= p2.y) ? k0 : k2;
                else
                    A = (p1.x <= p2.x && p1.y <= p2.y) ? k1 : k2;
                if (p0.x >= p1.x && p0.y >= p1.y)
                    B = (p0.x >= p2.x && p0.y >= p2.y) ? k0 : k2;
                else
                    B = (p1.x >= p2.x && p1.y >= p2.y) ? k1 : k2;
                C = (k0 != A && k0 != B) ? k0 : (k1 != A && k1 != B) ? k1 : k2;
                C2 = (prev[0] != A && prev[0] != B)   ? prev[0]
                     : (prev[1] != A && prev[1] != B) ? prev[1]
                                                      : prev[2];
                const FPoint a = points[A], b = points[B];
                auto rightAngle = [&](FPoint c) {
                    return (a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x);
                };
                if (!rightAngle(points[C]) || !rightAngle(points[C2])) isQuad = false;
            }
            if (isQuad && !(col[A] == col[B] && col[A] == col[C] && col[A] == col[C2]))
                isQuad = false;
            if (isQuad) {
                rectangle(list, A, B, col[k0]);
                prev[0] = -1;
            } else {
                triangle(list, prev[0], prev[1], prev[2]);
                prev[0] = k0, prev[1] = k1, prev[2] = k2;
            }
        }
        if (prev[0] != -1) triangle(list, prev[0], prev[1], prev[2]);
    }

    void rectangle(const DrawList& list, int A, int B, Color4B color) {
        const FPoint a = points[A], b = points[B];
        const float dx = a.x, dy = a.y, dw = b.x - dx, dh = b.y - dy;
        if (tex_) {
            const DrawVertex &va = list.vertices[A], &vb = list.vertices[B];
            const int tw = tex_->width, th = tex_->height;
            IRect s;
            s.x = int(va.u * float(tw));
            s.y = int(va.v * float(th));
            s.w = int(vb.u * float(tw) - float(s.x));
            s.h = int(vb.v * float(th) - float(s.y));
            if (s.w != 0 && s.h != 0) {
                copy(s, dx, dy, dw, dh, color);
                return;
            }
        }
        if (dw != 0 && dh != 0) fill(dx, dy, dw, dh, color);
    }

    // SDL_RenderCopyF (or, for a mirrored source, the mirrored copy SDL_RenderCopyExF makes).
    void copy(IRect s, float dx, float dy, float dw, float dh, Color4B color) {
        if (color.a == 0) return;  // modulated to nothing
        bool flipX = false, flipY = false;
        if (s.w < 0) {
            flipX = true;
            s.w = -s.w;
            s.x -= s.w;
        }
        if (s.h < 0) {
            flipY = true;
            s.h = -s.h;
            s.y -= s.h;
        }
        // The source rectangle cut to the texture.
        const int sx0 = std::max(s.x, 0), sy0 = std::max(s.y, 0);
        const int sx1 = std::min(s.x + s.w, tex_->width), sy1 = std::min(s.y + s.h, tex_->height);
        if (sx1 <= sx0 || sy1 <= sy0) return;
        const IRect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
        if (!hasIntersectionF(dx, dy, dw, dh, width_, height_)) return;
        const IRect dst{truncate(dx), truncate(dy), truncate(dw), truncate(dh)};

        Op op;
        op.kind = Op::Kind::Blit;
        op.blend = blend_;
        op.texture = tex_;
        op.color = color;
        // SDL's alpha blitter for untinted copies rounds its own way.
        op.formula = (blend_ == BlendMode::Alpha && color == Color4B{255, 255, 255, 255})
                         ? Formula::PlainAlpha
                         : Formula::Modulated;
        beginKey(op);
        for (int v :
             {src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, int(flipX), int(flipY)})
            f_.keys.push_back(v);
        endKey(op);

        Blit blit;
        const bool scaled = src.w != dst.w || src.h != dst.h;
        if (!scaled && !flipX && !flipY) {
            // SDL_UpperBlit: the destination cut to the clip, the source offset to match.
            int x = dst.x, y = dst.y, w = src.w, h = src.h, srcX = src.x, srcY = src.y;
            cutToClip(x, y, w, h, srcX, srcY);
            if (w <= 0 || h <= 0) return;
            blit.dest = {x, y, w, h};
            blit.src = tex_->rgba;
            blit.srcPitch = tex_->width;
            blit.srcX = srcX;
            blit.srcY = srcY;
        } else if (!stretchedCopy(src, dst, flipX, flipY, blit)) {
            return;
        }
        op.bounds = blit.dest;
        op.index = std::uint32_t(f_.blits.size());
        f_.blits.push_back(blit);
        f_.ops.push_back(op);
    }

    void cutToClip(int& x, int& y, int& w, int& h, int& srcX, int& srcY) const {
        const PixelRect& c = clip_;
        if (int d = c.x - x; d > 0) w -= d, x += d, srcX += d;
        if (int d = x + w - c.x - c.w; d > 0) w -= d;
        if (int d = c.y - y; d > 0) h -= d, y += d, srcY += d;
        if (int d = y + h - c.y - c.h; d > 0) h -= d;
    }

    // A copy whose size differs (or whose source is mirrored): stretched linearly into a
    // buffer of its own, then copied 1:1, clipped as SDL clips it.
    bool stretchedCopy(const IRect& src, const IRect& dst, bool flipX, bool flipY, Blit& blit) {
        // SDL's scaler refuses sides past 65535 pixels, drawing nothing.
        if (dst.w > 65535 || dst.h > 65535) return false;
        IRect fsrc = src, fdst = dst;
        int bufX = 0, bufY = 0;  // where the canvas rectangle starts in the stretched buffer
        const bool offCanvas =
            dst.x < 0 || dst.y < 0 || dst.x + dst.w > width_ || dst.y + dst.h > height_;
        if (flipX || flipY || offCanvas) {
            // Scaled whole into a temporary surface, which is then blitted with clipping.
            if (dst.w <= 0 || dst.h <= 0) return false;
            int x = dst.x, y = dst.y, w = dst.w, h = dst.h;
            cutToClip(x, y, w, h, bufX, bufY);
            if (w <= 0 || h <= 0) return false;
            fdst = {x, y, w, h};
            // Only the part that lands on the canvas is stretched.
            stretchInto(src, dst.w, dst.h, {bufX, bufY, w, h}, flipX, flipY);
            blit.srcPitch = w;
            bufX = bufY = 0;
        } else {
            // SDL_PrivateUpperBlitScaled: both rectangles cut to the clip in doubles.
            const double sw = double(dst.w) / src.w, sh = double(dst.h) / src.h;
            double sx0 = src.x, sy0 = src.y, sx1 = sx0 + src.w, sy1 = sy0 + src.h;
            double dx0 = dst.x - clip_.x, dy0 = dst.y - clip_.y;
            double dx1 = dx0 + dst.w, dy1 = dy0 + dst.h;
            if (dx0 < 0) sx0 -= dx0 / sw, dx0 = 0;
            if (dx1 > clip_.w) sx1 -= (dx1 - clip_.w) / sw, dx1 = clip_.w;
            if (dy0 < 0) sy0 -= dy0 / sh, dy0 = 0;
            if (dy1 > clip_.h) sy1 -= (dy1 - clip_.h) / sh, dy1 = clip_.h;
            dx0 += clip_.x, dx1 += clip_.x, dy0 += clip_.y, dy1 += clip_.y;
            auto round = [](double v) { return int(std::floor(v + 0.5)); };
            fsrc = {round(sx0), round(sy0), round(sx1 - sx0), round(sy1 - sy0)};
            fdst = {round(dx0), round(dy0), round(dx1 - dx0), round(dy1 - dy0)};
            const PixelRect s = PixelRect{0, 0, tex_->width, tex_->height}.intersect(
                {fsrc.x, fsrc.y, fsrc.w, fsrc.h});
            const PixelRect d = clip_.intersect({fdst.x, fdst.y, fdst.w, fdst.h});
            if (d.empty() || s.empty()) return false;
            fsrc = {s.x, s.y, s.w, s.h};
            fdst = {d.x, d.y, d.w, d.h};
            stretchInto(fsrc, fdst.w, fdst.h, {0, 0, fdst.w, fdst.h}, false, false);
            blit.srcPitch = fdst.w;
        }
        blit.dest = {fdst.x, fdst.y, fdst.w, fdst.h};
        blit.src = reinterpret_cast<const std::uint8_t*>(f_.stretched.back()->data());
        blit.srcX = bufX;
        blit.srcY = bufY;
        return true;
    }

    // The window of the source stretched to w x h (mirrored when asked) into a new buffer.
    void stretchInto(const IRect& src, int w, int h, const PixelRect& window, bool flipX,
                     bool flipY) {
        StretchCache::Key key;
        if (cache_) {
            key = {texId_,   src.x,    src.y,    src.w,    src.h, w,    h,
                   window.x, window.y, window.w, window.h, flipX, flipY};
            if (auto kept = cache_->find(key)) {
                f_.stretched.push_back(std::move(kept));
                return;
            }
        }
        // A mirrored stretch is the plain one read from the far side.
        const PixelRect read{flipX ? w - window.right() : window.x,
                             flipY ? h - window.bottom() : window.y, window.w, window.h};
        auto buf = std::make_shared<std::vector<std::uint32_t>>(std::size_t(window.w) * window.h);
        const std::uint8_t* origin = tex_->rgba + 4 * (std::size_t(src.y) * tex_->width + src.x);
        stretchLinear(origin, tex_->width, src.w, src.h, w, h, read, buf->data());
        const int bw = window.w, bh = window.h;
        if (flipX)
            for (int y = 0; y < bh; ++y)
                std::reverse(buf->begin() + y * bw, buf->begin() + (y + 1) * bw);
        if (flipY)
            for (int y = 0; y < bh / 2; ++y)
                std::swap_ranges(buf->begin() + y * bw, buf->begin() + (y + 1) * bw,
                                 buf->begin() + (bh - 1 - y) * bw);
        if (cache_) cache_->keep(std::move(key), buf);
        f_.stretched.push_back(std::move(buf));
    }

    // SDL_RenderFillRectF in the alpha mode SDL_SW_RenderGeometryRaw sets for it.
    void fill(float dx, float dy, float dw, float dh, Color4B color) {
        const PixelRect r{truncate(dx), truncate(dy), std::max(truncate(dw), 1),
                          std::max(truncate(dh), 1)};
        Op op;
        op.kind = Op::Kind::FillRect;
        op.blend = BlendMode::Alpha;
        op.color = color;
        op.bounds = r.intersect(clip_);
        if (op.bounds.empty() || color.a == 0) return;
        beginKey(op);
        for (int v : {r.x, r.y, r.w, r.h}) f_.keys.push_back(v);
        endKey(op);
        f_.ops.push_back(op);
    }

    void triangle(const DrawList& list, int i0, int i1, int i2) {
        const int k[3] = {i0, i1, i2};
        std::int64_t X[3], Y[3];
        int S[3] = {}, T[3] = {};
        Triangle tri;
        for (int i = 0; i < 3; ++i) {
            X[i] = std::int64_t(truncate(points[k[i]].x)) * 2;
            Y[i] = std::int64_t(truncate(points[k[i]].y)) * 2;
            tri.color[i] = colors_[k[i]];
            if (tex_) {
                S[i] = truncate(list.vertices[k[i]].u * float(tex_->width));
                T[i] = truncate(list.vertices[k[i]].v * float(tex_->height));
            }
        }
        auto cross = [&](int a, int b, std::int64_t cx, std::int64_t cy) {
            return (X[b] - X[a]) * (cy - Y[a]) - (Y[b] - Y[a]) * (cx - X[a]);
        };
        std::int64_t area = cross(0, 1, X[2], Y[2]);
        if (area == 0) return;
        tri.uniform = tri.color[0] == tri.color[1] && tri.color[1] == tri.color[2];
        // Fully transparent triangles change nothing (SDL draws them all the same).
        if (tri.uniform && tri.color[0].a == 0) return;

        const std::int64_t minX = std::min({X[0], X[1], X[2]}) / 2,
                           maxX = std::max({X[0], X[1], X[2]}) / 2;
        const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}) / 2,
                           maxY = std::max({Y[0], Y[1], Y[2]}) / 2;
        tri.box =
            PixelRect{int(minX), int(minY), int(maxX - minX), int(maxY - minY)}.intersect(clip_);
        if (tri.box.empty()) return;

        if (tex_) {
            // Texel corners on the far edges are pulled in by one: SDL interpolates up to them.
            const int maxS = std::max({S[0], S[1], S[2]}), minS = std::min({S[0], S[1], S[2]});
            const int maxT = std::max({T[0], T[1], T[2]}), minT = std::min({T[0], T[1], T[2]});
            for (int i = 0; i < 3; ++i) {
                if (maxS > minS && S[i] == maxS) --S[i];
                if (maxT > minT && T[i] == maxT) --T[i];
                if (S[i] < 0 || T[i] < 0 || S[i] >= tex_->width || T[i] >= tex_->height)
                    tri.texelsInside = false;
            }
        }
        const bool clockwise = area > 0;
        tri.area = std::abs(area);
        // Edge functions w0 = (d1, d2), w1 = (d2, d0), w2 = (d0, d1) at pixel centres
        // (2x + 1, 2y + 1), signed so the inside is positive.
        const int edges[3][2] = {{1, 2}, {2, 0}, {0, 1}};
        for (int e = 0; e < 3; ++e) {
            const int a = edges[e][0], b = edges[e][1];
            const std::int64_t sx = X[b] - X[a], sy = Y[b] - Y[a];
            std::int64_t ex = -2 * sy, ey = 2 * sx, ec = sx * (1 - Y[a]) - sy * (1 - X[a]);
            if (!clockwise) ex = -ex, ey = -ey, ec = -ec;
            tri.ex[e] = ex, tri.ey[e] = ey, tri.ec[e] = ec;
            // The top-left rule: pixels exactly on other edges belong to the neighbour.
            const bool topLeft = clockwise ? ((Y[a] == Y[b] && X[a] < X[b]) || Y[b] < Y[a])
                                           : ((Y[a] == Y[b] && X[b] < X[a]) || Y[a] < Y[b]);
            tri.t[e] = topLeft ? 0 : 1;
        }
        // Texel numerators: w0 * s0 + w1 * s1 + w2 * s2 (w_e is the edge function of corner e).
        tri.ux = tri.ex[0] * S[0] + tri.ex[1] * S[1] + tri.ex[2] * S[2];
        tri.uy = tri.ey[0] * S[0] + tri.ey[1] * S[1] + tri.ey[2] * S[2];
        tri.uc = tri.ec[0] * S[0] + tri.ec[1] * S[1] + tri.ec[2] * S[2];
        tri.vx = tri.ex[0] * T[0] + tri.ex[1] * T[1] + tri.ex[2] * T[2];
        tri.vy = tri.ey[0] * T[0] + tri.ey[1] * T[1] + tri.ey[2] * T[2];
        tri.vc = tri.ec[0] * T[0] + tri.ec[1] * T[1] + tri.ec[2] * T[2];

        Op op;
        op.kind = tex_ ? Op::Kind::TexTriangle : Op::Kind::FillTriangle;
        op.blend = blend_;
        op.texture = tex_;
        op.color = tri.color[0];
        op.bounds = tri.box;
        op.index = std::uint32_t(f_.triangles.size());
        beginKey(op);
        for (int i = 0; i < 3; ++i) {
            f_.keys.push_back(std::int32_t(X[i]));
            f_.keys.push_back(std::int32_t(Y[i]));
            f_.keys.push_back(S[i]);
            f_.keys.push_back(T[i]);
            f_.keys.push_back(std::int32_t(packColor(tri.color[i])));
        }
        endKey(op);
        f_.triangles.push_back(tri);
        f_.ops.push_back(op);
    }

public:
    const Color4B* colors_ = nullptr;

private:
    Frame& f_;
    int width_, height_;
    StretchCache* cache_;
    const Texture* tex_ = nullptr;
    TextureId texId_ = 0;
    PixelRect clip_;
    BlendMode blend_ = BlendMode::Alpha;
};

// SdlRenderDevice::applyClip, then SDL intersects it with the canvas.
PixelRect clipFor(const Rect& clip, const Viewport& viewport, int width, int height) {
    const PixelRect canvas{0, 0, width, height};
    if (clip.size.width <= 0 || clip.size.height <= 0) return canvas;
    const float s = viewport.scale;
    const float left = std::floor((clip.getMinX() - viewport.offsetX) * s);
    const float right = std::ceil((clip.getMaxX() - viewport.offsetX) * s);
    const float top = std::floor(viewport.pixelHeight - (clip.getMaxY() - viewport.offsetY) * s);
    const float bottom = std::ceil(viewport.pixelHeight - (clip.getMinY() - viewport.offsetY) * s);
    return PixelRect{truncate(left), truncate(top), truncate(right - left), truncate(bottom - top)}
        .intersect(canvas);
}

}  // namespace

bool Frame::sameOp(const Frame& other, std::size_t mine, std::size_t theirs) const {
    const Op& a = ops[mine];
    const Op& b = other.ops[theirs];
    if (a.keyLength != b.keyLength) return false;
    return std::equal(keys.begin() + a.keyBegin, keys.begin() + a.keyBegin + a.keyLength,
                      other.keys.begin() + b.keyBegin);
}

StretchCache::Pixels StretchCache::find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return it->second.pixels;
}

void StretchCache::keep(Key key, Pixels pixels) {
    bytes_ += pixels->size() * 4;
    auto& entry = entries_[std::move(key)];
    if (entry.pixels) bytes_ -= entry.pixels->size() * 4;
    entry = {std::move(pixels), frame_};
}

void StretchCache::endFrame() {
    // Gone when unused for a while, or, oldest first, while over the budget.
    auto drop = [this](auto it) {
        bytes_ -= it->second.pixels->size() * 4;
        return entries_.erase(it);
    };
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.lastUsed + kKeepFrames < frame_ ? drop(it) : std::next(it);
    while (bytes_ > kBudgetBytes && !entries_.empty()) {
        auto oldest = std::min_element(
            entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        if (oldest->second.lastUsed + 1 >= frame_) break;  // this frame's and the last are in use
        drop(oldest);
    }
    ++frame_;
}

void buildFrame(Frame& out, const DrawList& list, const Viewport& viewport, int width, int height,
                const TextureLookup& lookup, StretchCache* cache) {
    out.reset();
    out.clear = list.clearColor;
    if (cache) cache->endFrame();
    if (list.vertices.empty()) return;

    Builder b(out, width, height, cache);
    const float s = viewport.scale;
    const float h = static_cast<float>(viewport.pixelHeight);
    b.points.resize(list.vertices.size());
    std::vector<Color4B> colors(list.vertices.size());
    for (std::size_t i = 0; i < list.vertices.size(); ++i) {
        const DrawVertex& v = list.vertices[i];
        b.points[i] = {(v.x - viewport.offsetX) * s, h - (v.y - viewport.offsetY) * s};
        colors[i] = v.color;
    }
    b.colors_ = colors.data();
    b.indices_.assign(list.indices.begin(), list.indices.end());
    const std::size_t vertexCount = list.vertices.size();
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.firstIndex + std::size_t(cmd.indexCount) > b.indices_.size()) continue;
        std::uint32_t* q = b.indices_.data() + cmd.firstIndex;
        for (std::uint32_t k = 0; k + 6 <= cmd.indexCount; k += 6)
            if (isQuadPattern(q + k) && q[k] + 3 < vertexCount)
                reindexRectangle(q + k, b.points.data(), colors.data());
    }
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0 ||
            cmd.firstIndex + std::size_t(cmd.indexCount) > list.indices.size())
            continue;
        // SDL refuses a call whose index count is no multiple of three or that names a vertex
        // it does not have.
        if (cmd.indexCount % 3 != 0) continue;
        const std::uint32_t* q = b.indices_.data() + cmd.firstIndex;
        if (std::any_of(q, q + cmd.indexCount, [&](std::uint32_t i) { return i >= vertexCount; }))
            continue;
        const PixelRect clip = clipFor(cmd.clip, viewport, width, height);
        if (clip.empty()) continue;
        b.command(cmd, list, lookup(cmd.texture), cmd.texture, clip);
    }
}

}  // namespace engine::raster
