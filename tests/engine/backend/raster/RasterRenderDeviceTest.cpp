// The raster device draws what SDL's software renderer draws (SoftwareRenderDevice, which the
// game showed until now), redraws only what changed, and gives the same pixels whatever its
// fill code or thread count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/ImageCodec.h"
#include "engine/backend/raster/RasterRenderDevice.h"
#include "engine/backend/sdl/SoftwareRenderDevice.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleFire.h"
#include "engine/scene/ParticleSnow.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScopedFileUtils.h"

namespace engine {
namespace {

// Side of the square canvas both devices draw on in the small comparisons. The default viewport
// has scale 1 and no offset, so quad positions there read directly as pixels, with y pointing up.
constexpr int kSize = 64;

// What compare() found between two pictures. Alpha is left out of every figure.
struct Difference {
    int max = 0;        // largest channel difference (R, G, B)
    double mean = 0;    // mean channel difference over all pixels
    double within = 1;  // share of pixels whose channels all differ by <= the tolerance
    // First differing pixel in row order, counted from the top-left; both stay -1 when the
    // pictures are equal.
    int firstX = -1, firstY = -1;
};

// Walks both pictures pixel by pixel and gathers the figures in one pass. The pictures need at
// least one pixel, since the averages divide by the pixel count.
Difference compare(const Image& a, const Image& b, int tolerance = 0) {
    Difference d;
    // Different sizes report the worst possible result, so callers fail on their usual checks and
    // the loop below never indexes past the smaller picture.
    if (a.width != b.width || a.height != b.height) return {255, 255, 0, 0, 0};
    long long sum = 0, good = 0;
    const long long pixels = static_cast<long long>(a.width) * a.height;
    for (long long i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a.rgba[4 * i + c]) - int(b.rgba[4 * i + c]));
            worst = std::max(worst, diff);
            sum += diff;
        }
        // d.max is still 0 until something differs, so this catches the first difference of any
        // size and firstX < 0 keeps later ones out. It must run before d.max is raised. In a
        // 64-wide picture, i = 70 gives (6, 1).
        if (worst > d.max && d.firstX < 0) d.firstX = int(i % a.width), d.firstY = int(i / a.width);
        d.max = std::max(d.max, worst);
        // With tolerance 0 this counts the pixels that are identical in all three channels.
        if (worst <= tolerance) ++good;
    }
    // The sum runs over three channels a pixel, hence the 3. One channel off by 30 in a 64 x 64
    // picture gives 30 / 12288, about 0.0024.
    d.mean = double(sum) / double(pixels * 3);
    d.within = double(good) / double(pixels);
    return d;
}

// A picture with every alpha from transparent to opaque and colour changing texel by texel, so
// a texel chosen wrongly or a blend rounded differently shows.
Image patternImage(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    // Red climbs with x and green with y: at width 16 red steps by 17 and ends on 255. std::max
    // keeps a one-texel side from dividing by zero. Alpha is 0 wherever x + y divides by 3 and
    // scattered elsewhere, for example 48 at (1, 1), so neighbouring texels rarely blend alike.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(
                img.rgba.end(),
                {std::uint8_t(x * 255 / std::max(1, w - 1)),
                 std::uint8_t(y * 255 / std::max(1, h - 1)), std::uint8_t((x * 7 + y * 13) & 255),
                 std::uint8_t((x + y) % 3 == 0 ? 0 : (x * 37 + y * 11) & 255)});
    return img;
}

// Corners in DrawList order (bottom-left, bottom-right, top-right, top-left) of a w x h quad
// centred at (cx, cy), turned by `degrees`.
void addQuad(DrawList& list, TextureId tex, float cx, float cy, float w, float h, float degrees,
             Color4B color, BlendMode blend = BlendMode::Alpha, const Rect& clip = {}) {
    // Degrees to radians; a positive angle turns the quad anticlockwise, as y points up here.
    const float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    const float corners[4][2] = {
        {-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    // The image's rows run from the top down while the corners start at the bottom, so the bottom
    // corners take v = 1 and the top ones v = 0.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    DrawVertex v[4];
    for (int k = 0; k < 4; ++k) {
        const float x = corners[k][0], y = corners[k][1];
        // Turns the corner about the quad's own centre first and moves it to (cx, cy) afterwards;
        // the other way round it would swing about the canvas origin.
        v[k] = {cx + x * c - y * s, cy + x * s + y * c, uv[k][0], uv[k][1], color};
    }
    list.beginCommand(tex, clip, blend);
    list.addQuad(tex, v, clip);
}

// The same list through SDL's software renderer and the raster device.
class RasterMatchesSdl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.isValid());
        list.clearColor = {40, 80, 120, 255};
    }
    TextureId texture(const Image& img) {
        const TextureId a = sdl.createTexture(img);
        const TextureId b = raster.createSharedTexture(std::make_shared<const Image>(img));
        EXPECT_EQ(a, b) << "both devices number their textures alike";
        EXPECT_EQ(a, sse2.createSharedTexture(std::make_shared<const Image>(img)));
        return a;
    }
    Difference draw(const Viewport& vp = {1, 0, 0, kSize, kSize}) {
        sdl.render(list, vp);
        raster.render(list, vp);
        sse2.render(list, vp);
        Image a, b, c;
        EXPECT_TRUE(sdl.readPixels(a));
        EXPECT_TRUE(raster.readPixels(b));
        EXPECT_TRUE(sse2.readPixels(c));
        // The SSE2 fills (a processor without AVX2) draw the same pixels as the chosen ones.
        EXPECT_EQ(compare(b, c).max, 0);
        return compare(a, b);
    }

    SoftwareRenderDevice sdl{kSize, kSize};
    RasterRenderDevice raster{kSize, kSize, 2};
    RasterRenderDevice sse2{kSize, kSize, 1, RasterRenderDevice::Simd::Sse2};
    DrawList list;
};

// One picture to compare: build() appends quads to a list that already holds the background, and
// is handed the ids of the two textures the test made.
struct SmallCase {
    const char* name;
    std::function<void(DrawList&, TextureId tex, TextureId opaque)> build;
};
// googletest finds this by argument-dependent lookup and prints the case's name when a test fails,
// instead of the raw bytes of the struct. It has to stay in the same namespace as SmallCase.
void PrintTo(const SmallCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the two-device fixture with a parameter, so every SmallCase gets fresh devices and an
// empty list.
class RasterSmallCases : public RasterMatchesSdl,
                         public ::testing::WithParamInterface<SmallCase> {};

// Each case draws over a background quad so blending has something to meet; SDL's own
// arithmetic is integer throughout, and these pictures match it exactly.
TEST_P(RasterSmallCases, DrawExactlyWhatSdlDraws) {
    const TextureId tex = texture(patternImage(16, 12));
    // Every byte is 200, alpha included, and the quad's colour has alpha 200 as well, so the
    // background itself is blended over the clear colour. It covers x 7 to 57 and y 12 to 52,
    // which leaves a border of bare clear colour for the cases to cross.
    const TextureId opaque = texture(Image{2, 2, std::vector<std::uint8_t>(16, 200)});
    addQuad(list, opaque, 32, 32, 50, 40, 0, {90, 160, 30, 200});
    GetParam().build(list, tex, opaque);
    const Difference d = draw();
    EXPECT_EQ(d.max, 0) << "first difference at " << d.firstX << "," << d.firstY;
}

// Covers x 20 to 42 and y 18 to 43. Both quads drawn with it reach past it on all four sides, so
// each edge of the clip really cuts something.
const Rect kClip{20, 18, 22, 25};

INSTANTIATE_TEST_SUITE_P(
    Cases, RasterSmallCases,
    ::testing::Values(
        SmallCase{"RotatedAlpha",
                  [](DrawList& l, TextureId t, TextureId) {
                      // The uneven sizes and angle put the edges at fractional positions, where
                      // the coverage and texel choice of a triangle fill are put to the test.
                      addQuad(l, t, 30, 33, 37, 29, 23, {255, 255, 255, 255});
                  }},
        SmallCase{"RotatedAdditive",
                  [](DrawList& l, TextureId t, TextureId) {
                      addQuad(l, t, 30, 33, 37, 29, 141, {194, 64, 31, 230}, BlendMode::Additive);
                  }},
        SmallCase{"RotatedTintedAndFaded",
                  [](DrawList& l, TextureId t, TextureId) {
                      // Tint, fade and fractional centre and size together: each texel is
                      // multiplied by the colour before it is blended, so rounding happens at
                      // several steps.
                      addQuad(l, t, 29.6f, 31.3f, 21.7f, 44.2f, 67, {30, 200, 90, 120});
                  }},
        SmallCase{"UprightCopyUntinted",  // SDL's MMX alpha blitter
                  [](DrawList& l, TextureId t, TextureId) {
                      // 16 x 12 is the texture's own size and the corners fall on whole pixels (22
                      // to 38, 24 to 36), so each texel lands on exactly one pixel.
                      addQuad(l, t, 30, 30, 16, 12, 0, {255, 255, 255, 255});
                  }},
        SmallCase{"UprightCopyTinted",
                  [](DrawList& l, TextureId t, TextureId) {
                      addQuad(l, t, 30, 30, 16, 12, 0, {255, 128, 0, 200});
                  }},
        SmallCase{"UprightCopyAdditive",
                  [](DrawList& l, TextureId t, TextureId) {
                      addQuad(l, t, 30, 30, 16, 12, 0, {255, 255, 255, 255}, BlendMode::Additive);
                  }},
        SmallCase{"UprightCopyScaled",  // stretched linearly, as SDL stretches copies
                  [](DrawList& l, TextureId t, TextureId) {
                      addQuad(l, t, 31.5f, 30.2f, 41, 27, 0, {255, 255, 255, 255});
                  }},
        SmallCase{"UprightCopyScaledPastTheEdge",
                  [](DrawList& l, TextureId t, TextureId) {
                      // Spans x 40 to 76 and y -9 to 21, so it leaves the canvas on the right and
                      // at the bottom. The part that stays must be stretched as a piece of the
                      // whole quad, not as a smaller copy of its own.
                      addQuad(l, t, 58, 6, 36, 30, 0, {200, 255, 255, 255});
                  }},
        SmallCase{
            "UprightCopyScaledInClip",
            [](DrawList& l, TextureId t, TextureId) {
                addQuad(l, t, 31, 30, 41, 27, 0, {255, 255, 255, 255}, BlendMode::Alpha, kClip);
            }},
        SmallCase{
            "RotatedInClip",
            [](DrawList& l, TextureId t, TextureId) {
                addQuad(l, t, 30, 33, 37, 29, 23, {255, 255, 255, 255}, BlendMode::Alpha, kClip);
            }},
        SmallCase{"FlatColourLayer",  // SDL_RenderFillRect, always by alpha
                  [](DrawList& l, TextureId, TextureId) {
                      // Texture id 0 stands for no texture: the quad takes its vertex colour
                      // alone. The height of 20.5 leaves the top and bottom edges off the pixel
                      // grid.
                      addQuad(l, 0, 25, 36, 30, 20.5f, 0, {250, 10, 100, 140});
                  }},
        SmallCase{"FlatColourLayerAdditiveIsBlendedByAlpha",
                  [](DrawList& l, TextureId, TextureId) {
                      addQuad(l, 0, 25, 36, 30, 20, 0, {250, 10, 100, 140}, BlendMode::Additive);
                  }},
        SmallCase{"UntexturedRotated",
                  [](DrawList& l, TextureId, TextureId) {
                      addQuad(l, 0, 30, 30, 30, 26, 31, {250, 10, 100, 140});
                  }},
        SmallCase{"UntexturedRotatedAdditive",
                  [](DrawList& l, TextureId, TextureId) {
                      addQuad(l, 0, 30, 30, 30, 26, 31, {250, 10, 100, 140}, BlendMode::Additive);
                  }},
        SmallCase{"PartlyOffCanvas",  // corners left of and below the canvas truncate towards 0
                  [](DrawList& l, TextureId t, TextureId) {
                      addQuad(l, t, 3.5f, 4.5f, 30, 26, 37, {255, 255, 255, 255});
                      // Upright and over the other two edges: x runs to 78.5 and y to 71.5 on a
                      // canvas of 64.
                      addQuad(l, t, 62, 61, 33, 21, 0, {255, 255, 255, 255});
                  }},
        SmallCase{"WhollyOffCanvas",
                  [](DrawList& l, TextureId t, TextureId) {
                      // No corner lies further than about 20 from the centre, so at x = -40 the
                      // turned quad ends near x = -20 and cannot touch the canvas. The second one
                      // starts at y = 187, far above it.
                      addQuad(l, t, -40, 30, 30, 26, 37, {255, 255, 255, 255});
                      addQuad(l, t, 30, 200, 30, 26, 0, {255, 255, 255, 255});
                  }},
        SmallCase{"TransparentColourDrawsNothing",
                  [](DrawList& l, TextureId t, TextureId) {
                      // The texture has opaque texels, but a vertex alpha of 0 fades them all out,
                      // so only the background may remain.
                      addQuad(l, t, 30, 30, 30, 26, 37, {255, 255, 255, 0});
                  }},
        SmallCase{"GradientQuad",  // corners of different colours: per-pixel colour
                  [](DrawList& l, TextureId t, TextureId) {
                      addQuad(l, t, 30, 30, 30, 26, 10, {255, 255, 255, 255});
                      // addQuad has just appended four vertices, so size() - 2 is the top-right
                      // corner of that quad. It now differs from the other three in both tint and
                      // alpha.
                      l.vertices[l.vertices.size() - 2].color = {20, 255, 60, 90};
                      addQuad(l, 0, 30, 30, 20, 20, 0, {255, 0, 0, 255});
                      // Here size() - 1 is the top-left corner; this quad has no texture, so the
                      // gradient is all that is seen.
                      l.vertices[l.vertices.size() - 1].color = {0, 0, 255, 128};
                  }},
        SmallCase{"LoneTriangles",  // index patterns that are not quads
                  [](DrawList& l, TextureId t, TextureId) {
                      // The background's vertices are already in the list, so the indices below
                      // must be counted from here. With one quad before it, base is 4.
                      const auto base = static_cast<std::uint32_t>(l.vertices.size());
                      l.vertices.push_back({5, 5, 0, 1, {255, 255, 255, 255}});
                      l.vertices.push_back({58, 12, 1, 1, {255, 255, 255, 255}});
                      l.vertices.push_back({30, 60, 0.5f, 0, {255, 255, 255, 255}});
                      l.vertices.push_back({50, 50, 0, 0, {255, 255, 255, 255}});
                      l.beginCommand(t, {});
                      // Two triangles sharing the edge 1-2. Six indices, as a quad has, but not in
                      // the order of one, so a device that took any six indices for a quad would
                      // draw this wrongly.
                      for (std::uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u})
                          l.indices.push_back(base + i);
                      // The indices were appended by hand, without addQuad, so the command's count
                      // has to be raised by hand too or the triangles would not belong to it.
                      l.commands.back().indexCount += 6;
                      l.beginCommand(0, {});
                      // Three indices, half of what a quad needs.
                      for (std::uint32_t i : {3u, 0u, 1u}) l.indices.push_back(base + i);
                      l.commands.back().indexCount += 3;
                  }}));

// Both devices have to pass over the same broken commands without reading beyond the vertex or
// index arrays; one dropping more than the other would show as a difference.
TEST_F(RasterMatchesSdl, CommandsNamingMissingVerticesAreSkippedAsSdlSkipsThem) {
    const TextureId tex = texture(patternImage(16, 12));
    addQuad(list, tex, 30, 30, 30, 26, 37, {255, 255, 255, 255});
    // The list holds four vertices here and eight after the next quad, so 999 names none in either
    // case.
    list.indices.back() = 999;
    addQuad(list, 0, 20, 20, 10, 10, 0, {255, 0, 0, 255});
    list.commands.back().indexCount += 1;  // past the end of the indices
    EXPECT_EQ(draw().max, 0);
}

TEST(RasterTextures, AreSharedNotCopiedAndBadPicturesDrawNothing) {
    auto picture = std::make_shared<const Image>(patternImage(4, 4));
    RasterRenderDevice device(8, 8, 1);
    const TextureId shared = device.createSharedTexture(picture);
    // One reference is held here and one by the device. A copied picture would leave the count at
    // 1.
    EXPECT_EQ(picture.use_count(), 2) << "the device holds the picture itself";
    const TextureId none = device.createSharedTexture(nullptr);
    // A 4 x 4 picture needs 64 bytes and this one has 3. Like the null picture above, it still
    // gets an id that can be used in a list, and quads with that id must leave no mark.
    const TextureId truncated = device.createTexture(Image{4, 4, {1, 2, 3}});
    DrawList list;
    list.clearColor = {1, 2, 3, 255};
    // Each quad covers the whole 8 x 8 canvas, so a single pixel drawn from either texture would
    // be found below.
    for (TextureId t : {none, truncated}) addQuad(list, t, 4, 4, 8, 8, 0, {255, 255, 255, 255});
    device.render(list, {1, 0, 0, 8, 8});
    Image out;
    ASSERT_TRUE(device.readPixels(out));
    // Steps from one pixel's red byte to the next; 1 is the red of the clear colour.
    for (std::size_t i = 0; i < out.rgba.size(); i += 4)
        ASSERT_EQ(out.rgba[i], 1) << "a blank texture draws nothing";
    // Destroying the id must also give up the device's reference, or the picture would stay in
    // memory as long as the device.
    device.destroyTexture(shared);
    EXPECT_EQ(picture.use_count(), 1);
}

TEST_F(RasterMatchesSdl, ScaledViewportAndMissingTexturesMatch) {
    const TextureId tex = texture(patternImage(16, 12));
    addQuad(list, tex, 40, 50, 37, 29, 23, {255, 255, 255, 255});
    addQuad(list, 9999, 40, 50, 20, 20, 0, {255, 0, 0, 255});  // unknown: drawn untextured
    addQuad(list, tex, 30, 40, 16, 12, 0, {255, 255, 255, 255});
    // At scale 0.75 the upright 16 x 12 copy covers only 12 x 9 pixels, so it is scaled here
    // although its size matches the texture. The offsets 3 and 5 shift the whole picture.
    EXPECT_EQ(draw({0.75f, 3, 5, kSize, kSize}).max, 0);
}

// ---- Redrawing only what changed ----

// A device kept across frames against a fresh one that draws each frame whole.
class RasterRedraw : public ::testing::Test {
protected:
    // Builds a four-quad list and draws it once, so each test starts with a frame already on the
    // kept device and whatever it renders next is measured against that frame. Quad numbers follow
    // the order of the addQuad calls.
    void SetUp() override {
        tex = kept.createTexture(patternImage(16, 12));
        list.clearColor = {40, 80, 120, 255};
        addQuad(list, 0, 64, 64, 120, 120, 0, {90, 160, 30, 255});     // a colour layer
        addQuad(list, tex, 40, 40, 30, 24, 17, {255, 255, 255, 255});  // quads 1..3
        addQuad(list, tex, 80, 90, 20, 20, 0, {255, 200, 100, 255});
        addQuad(list, tex, 90, 30, 26, 30, 75, {255, 255, 255, 160}, BlendMode::Additive);
        render();
    }
    // Draws `list` on the kept device; true when it equals a whole redraw.
    ::testing::AssertionResult render(const Viewport& vp = {1, 0, 0, 128, 128}) {
        // Also replaces the changed rectangles, so changedRects() and changedArea() describe the
        // latest call.
        kept.render(list, vp);
        RasterRenderDevice whole(128, 128, 1);
        // The first texture made on a fresh device gets the id that `tex` has on the kept one,
        // which was also its first; the same list therefore works on both.
        whole.createTexture(patternImage(16, 12));
        whole.render(list, vp);
        Image a, b;
        kept.readPixels(a);
        whole.readPixels(b);
        const Difference d = compare(a, b);
        if (d.max == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "differs from a whole redraw at " << d.firstX << "," << d.firstY;
    }
    // Quad k's corners (DrawList order) moved by (dx, dy) design units.
    void move(int quad, float dx, float dy) {
        // Relies on each quad owning four consecutive vertices: quad 2 starts at vertex 8.
        for (int c = 0; c < 4; ++c) {
            list.vertices[std::size_t(4 * quad + c)].x += dx;
            list.vertices[std::size_t(4 * quad + c)].y += dy;
        }
    }
    // Pixels (y down) a quad's corners span, one pixel of slack for truncation.
    PixelRect pixelBounds(int quad) const {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int c = 0; c < 4; ++c) {
            const DrawVertex& v = list.vertices[std::size_t(4 * quad + c)];
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            // Design y points up and pixel y down, so y is flipped against the height of 128. This
            // holds only for the default viewport with scale 1.
            y0 = std::min(y0, 128 - v.y), y1 = std::max(y1, 128 - v.y);
        }
        // One pixel is added before and, allowing for truncated fractions, one or two after. Quad
        // 2 spans x 70 to 90 and flipped y 28 to 48, which gives {69, 27, 23, 23}.
        return {int(x0) - 1, int(y0) - 1, int(x1 - x0) + 3, int(y1 - y0) + 3};
    }
    // Rectangles are summed one by one, so pixels covered by two of them count twice; the limits
    // in the tests therefore also catch overlapping work.
    long long changedArea() const {
        long long area = 0;
        for (const PixelRect& r : kept.changedRects()) area += r.area();
        return area;
    }

    RasterRenderDevice kept{128, 128, 2};
    TextureId tex = 0;
    DrawList list;
};

// Looks at the frame SetUp drew: with nothing to compare against, the device has to report the
// full canvas as one rectangle.
TEST_F(RasterRedraw, TheFirstFrameIsDrawnWhole) {
    ASSERT_EQ(kept.changedRects().size(), 1u);
    EXPECT_EQ(kept.changedRects()[0], (PixelRect{0, 0, 128, 128}));
}

TEST_F(RasterRedraw, AnUnchangedListRedrawsNothing) {
    EXPECT_TRUE(render());
    EXPECT_TRUE(kept.changedRects().empty());
}

TEST_F(RasterRedraw, AMovedQuadRedrawsItsOldAndNewPlaceOnly) {
    const PixelRect before = pixelBounds(1);
    move(1, 9, -5);
    const PixelRect after = pixelBounds(1);
    EXPECT_TRUE(render());
    ASSERT_FALSE(kept.changedRects().empty());
    // A rectangle that equals its own intersection with the joined bounds lies entirely inside
    // them.
    for (const PixelRect& r : kept.changedRects())
        EXPECT_EQ(r.intersect(before.unite(after)), r) << "redrew outside the quad's places";
    EXPECT_LE(changedArea(), before.area() + after.area());
}

TEST_F(RasterRedraw, ARecolouredQuadUnderOthersIsRedrawnWithThem) {
    // All four corners of quad 3 change colour and none moves, so its old and new places are the
    // same and one set of bounds limits the redraw.
    list.vertices[4 * 3].color = list.vertices[4 * 3 + 1].color = list.vertices[4 * 3 + 2].color =
        list.vertices[4 * 3 + 3].color = {10, 255, 10, 255};
    EXPECT_TRUE(render());
    EXPECT_LE(changedArea(), pixelBounds(3).area());
}

// Rebuilds the list with one more quad between quads 1 and 2. The later quads keep their looks but
// sit one place further on, and the redraw must still match and stay under half the canvas, 8192
// pixels.
TEST_F(RasterRedraw, AnInsertedQuadRedrawsWhatItCovers) {
    DrawList grown;
    grown.clearColor = list.clearColor;
    for (int q = 0; q < 4; ++q) {
        if (q == 2) addQuad(grown, 0, 60, 60, 16, 16, 30, {255, 0, 0, 200});
        DrawVertex v[4];
        for (int c = 0; c < 4; ++c) v[c] = list.vertices[std::size_t(4 * q + c)];
        // The vertices do not hold the blend mode, so it is repeated from SetUp, where only quad 3
        // is additive. A wrong mode here would be a second change to the picture.
        const BlendMode blend = q == 3 ? BlendMode::Additive : BlendMode::Alpha;
        grown.beginCommand(q == 0 ? 0 : tex, {}, blend);
        grown.addQuad(q == 0 ? 0 : tex, v);
    }
    list = grown;
    EXPECT_TRUE(render());
    EXPECT_LT(changedArea(), 128 * 128 / 2);
}

TEST_F(RasterRedraw, AViewportOrClearColourChangeRedrawsEverything) {
    EXPECT_TRUE(render({1, 0, 4, 128, 128}));
    ASSERT_EQ(kept.changedRects().size(), 1u);
    EXPECT_EQ(kept.changedRects()[0], (PixelRect{0, 0, 128, 128}));
    list.clearColor = {0, 0, 0, 255};
    // Keeps the shifted viewport from the step before, so the clear colour is the only thing that
    // changed.
    EXPECT_TRUE(render({1, 0, 4, 128, 128}));
    EXPECT_EQ(changedArea(), 128 * 128);
}

// The quads of a texture that went draw as quads of an unknown texture, as on a device that
// never had it, and only their places are redrawn (a label's old text going, say).
TEST_F(RasterRedraw, ADestroyedTexturesQuadsAreRedrawnWhereTheyAre) {
    kept.destroyTexture(tex);
    // Does not use render(): that would create the texture again on the fresh device, while here
    // the comparison must be a device that never knew the id.
    kept.render(list, {1, 0, 0, 128, 128});
    RasterRenderDevice never{128, 128, 1};
    never.render(list, {1, 0, 0, 128, 128});
    Image a, b;
    kept.readPixels(a);
    never.readPixels(b);
    EXPECT_EQ(compare(a, b).max, 0);
    EXPECT_LT(changedArea(), 128 * 128);
}

// Piles up changes over six frames: the three textured quads shift each time and 40 small ones are
// added, up to 244 quads. An error left behind by one partial redraw would still be there in the
// next comparison.
TEST_F(RasterRedraw, ManySmallChangesStillEqualAWholeRedraw) {
    for (int frame = 0; frame < 6; ++frame) {
        // The x step is a value from -5 to 5 that varies by frame and quad; in frame 0 quad 1
        // moves by (-2, -1).
        for (int q = 1; q < 4; ++q) move(q, float((frame * 7 + q * 3) % 11) - 5, float(q) - 2);
        for (int k = 0; k < 40; ++k)
            addQuad(list, tex, float((k * 37 + frame * 11) % 128), float((k * 53) % 128), 6, 5,
                    float(k * 9 + frame), {255, 255, 255, 255});
        EXPECT_TRUE(render()) << "frame " << frame;
    }
}

// ---- The stage-2 fire frame: the heaviest picture the game draws ----

std::string assetRoot() {
    // A variable that is set but empty counts as not set, and both fall back to the relative
    // folder "assets".
    const char* root = std::getenv("QUILL_ASSET_ROOT");
    return root && *root ? root : "assets";
}

// The level's background, text panel, words and input box under the stage-2 fire and smoke
// (the settings StageAtmosphere's fire uses), run for 6 s so the smoke fills its pool.
class FireScene {
public:
    FireScene() : files_(assetRoot(), {"sd", "sounds"}) {
        // Must come before the sprites below that are made by frame name, since those names are
        // looked up in this cache.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("HudItems.plist");
        constexpr float W = 768, H = 1024;
        auto scene = Scene::create();
        auto level = Layer::create();
        scene->addChild(level.get());
        auto bg = Sprite::create("gpBackground_3.png");
        bg->setPosition(W / 2, H / 2);
        level->addChild(bg.get(), -1);
        auto panel = Sprite::createWithSpriteFrameName("textBackground_3.png");
        panel->setAnchorPoint({0.5f, 1});
        panel->setPosition(W / 2, 0.88f * H);
        level->addChild(panel.get());
        const Rect box = panel->getBoundingBox();
        // Fills the panel with words in rows 45 apart and columns 120 apart, keeping margins so
        // that they stay off its border.
        for (float y = box.origin.y + box.size.height - 60; y > box.origin.y + 50; y -= 45)
            for (float x = box.origin.x + 50; x < box.origin.x + box.size.width - 150; x += 120) {
                auto word = Label::create("lantern", "QuillFont_1.TTF", 30);
                word->setColor(Color3B::BLACK);
                word->setAnchorPoint({0, 0.5f});
                word->setPosition(x, y);
                level->addChild(word.get(), 1);
            }
        auto field = Sprite::createWithSpriteFrameName("tfBackground_3.png");
        field->setAnchorPoint({0, 1});
        field->setPosition(box.origin.x, box.origin.y - 20);
        level->addChild(field.get(), 999);

        auto fire = ParticleFire::createWithTotalParticles(500);
        fire->setTextureByName("fireParticle.png");
        // The source lies 50 below the bottom edge and varies by half the width to either side, so
        // flames rise into view across the full width.
        fire->setPosition(W / 2, -50);
        fire->setPosVar({W / 2, 0});
        fire->setAngleVar(15);
        fire->setSpeed(300);
        fire->setLife(1.5f);
        fire->setStartSize(250);
        fire->setStartSizeVar(50);
        fire->setEndSize(50);
        fire->setEndSizeVar(0);
        fire->setStartSpin(300);
        fire->setStartSpinVar(50);
        fire->setEndSpin(500);
        fire->setEndSpinVar(100);
        fire->setRadialAccel(90);
        fire->setRadialAccelVar(180);
        fire->setGravity({0, 100});
        // Highest z-order of all: the fire is drawn over the smoke (9998), the input box (999) and
        // the words (1).
        level->addChild(fire.get(), 9999);
        auto smoke = ParticleSnow::createWithTotalParticles(500);
        smoke->setTextureByName("dust particle.png");
        smoke->setPosition(W / 2, 0);
        smoke->setPosVar({W / 2, 0});
        smoke->setGravity({0, 400});
        smoke->setAngle(90);
        smoke->setAngleVar(90);
        smoke->setStartSize(150);
        smoke->setStartSizeVar(40);
        smoke->setEndSize(300);
        smoke->setEndSizeVar(50);
        smoke->setStartColor({0.1f, 0.1f, 0.1f, 1});
        smoke->setStartSpin(30);
        smoke->setStartSpinVar(2);
        smoke->setLife(5);
        smoke->setLifeVar(1);
        smoke->setSpeed(2);
        smoke->setSpeedVar(1);
        // At 300 a second the pool of 500 is full after about 1.7 s, before the first particle
        // reaches its shortest life of 4 s, so the 6 s run ends with the pool well filled.
        smoke->setEmissionRate(300);
        smoke->setColor(Color3B::WHITE);
        level->addChild(smoke.get(), 9998);
        harness_.runScene(scene);
        harness_.stepSeconds(6);
    }
    // The cache knows devices by address, so each one drawn to is released from it; otherwise a
    // later device at the same address could be taken for an old one.
    ~FireScene() {
        for (RenderDevice* d : devices_) TextureCache::getInstance()->releaseDevice(d);
    }

    // Visits the scene without stepping time, so every device given to one FireScene draws the
    // same moment and the pictures can be compared pixel by pixel.
    Image draw(RenderDevice& device) {
        devices_.push_back(&device);
        DrawList list;
        harness_.runningScene()->visit(list, AffineTransform::identity(), DrawState{});
        TextureCache::getInstance()->render(device, list, viewport());
        Image out;
        EXPECT_TRUE(device.readPixels(out));
        return out;
    }
    Viewport viewport() const { return harness_.director()->getViewportFor({768, 1024}); }
    testing::Harness& harness() { return harness_; }

private:
    testing::Harness harness_;
    testing::ScopedFileUtils files_;
    // Devices passed to draw(), which the tests own; the addresses are kept for the destructor.
    std::vector<RenderDevice*> devices_;
};

// Every triangle, copy and fill follows SDL's integer arithmetic, and on this frame the two
// pictures were measured identical (max difference 0). The tolerance only leaves room for a
// corner whose float position truncates the other way under another compiler's rounding
// (a one-pixel shift of a particle edge): at most 1 pixel in 1000 may differ at all, by any
// amount, and the mean stays under 0.02 of a level. A wrong blend formula, texel mapping or
// coverage rule changes a large share of the frame's pixels and fails both by far.
TEST(RasterFireFrame, MatchesSoftwareRenderer) {
    FireScene fire;
    SoftwareRenderDevice sdl(768, 1024);
    ASSERT_TRUE(sdl.isValid());
    RasterRenderDevice raster(768, 1024, 2);
    const Image expected = fire.draw(sdl);
    const Image actual = fire.draw(raster);
    if (const char* dir = std::getenv("QUILL_SHOT_DIR"))  // to look at
        writePng(actual, std::string(dir) + "/raster_fire.png");
    const Difference d = compare(expected, actual, 0);
    // The frame has 786,432 pixels, so 0.999 leaves room for 786 of them to differ.
    EXPECT_GE(d.within, 0.999) << "max " << d.max << " first at " << d.firstX << "," << d.firstY;
    // Bounds how far the differing pixels are off: over all channels the differences may add up to
    // about 47,000 levels.
    EXPECT_LT(d.mean, 0.02);
}

// Compares each vector fill at one and at three threads with the plain scalar fill on one thread.
// The scene is stepped only in its constructor, so any difference comes from the device's
// settings.
TEST(RasterFireFrame, SameWhateverFillCodeAndThreads) {
    FireScene fire;
    RasterRenderDevice reference(768, 1024, 1, RasterRenderDevice::Simd::Scalar);
    const Image expected = fire.draw(reference);
    // All alive at once: the texture cache knows devices by address.
    std::vector<std::unique_ptr<RasterRenderDevice>> devices;
    for (auto simd : {RasterRenderDevice::Simd::Sse2, RasterRenderDevice::Simd::Avx2})
        for (int threads : {1, 3}) {
            // Held by pointer so that a device keeps its address when the vector grows.
            devices.push_back(std::make_unique<RasterRenderDevice>(768, 1024, threads, simd));
            EXPECT_EQ(compare(expected, fire.draw(*devices.back())).max, 0)
                << "simd " << int(devices.back()->simd()) << ", " << threads << " threads";
        }
}

}  // namespace
}  // namespace engine
