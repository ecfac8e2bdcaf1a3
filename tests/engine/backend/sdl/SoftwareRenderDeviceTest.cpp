/*
 * Renders small draw lists into a 64 x 64 SoftwareRenderDevice and reads the pixels back to check
 * placement, blending, texture orientation, clipping and fallbacks. Tests add quads to the
 * fixture's list in design units with y growing upwards, then call draw(), which returns an image
 * whose first row is the top. At scale 1 with no offset, design y 16 is therefore the boundary
 * above pixel row 48. Samples sit away from quad edges, so exact edge coverage is not tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/backend/sdl/SoftwareRenderDevice.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr int kSize = 64;
const Color4B kClear{0, 0, 255, 255};
const Color4B kRed{255, 0, 0, 255};

Color4B pixel(const Image& img, int x, int y) {
    // Rows are packed with four bytes per pixel, so (8, 40) in a 64-wide image starts at byte (40
    // * 64 + 8) * 4 = 10272. There is no bounds check: x and y must lie inside the image.
    const std::uint8_t* p = img.rgba.data() + (std::size_t(y) * img.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    // The tolerance absorbs rounding in blended colours. Alpha is not compared, so a wrong alpha
    // in the result passes.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
               << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
               << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

// Corners in DrawList order: bottom-left, bottom-right, top-right, top-left.
void addRect(DrawList& list, const Rect& r, Color4B color, TextureId texture = 0,
             const Rect& clip = {}) {
    // Texture v runs down the image while design y runs up, so the bottom corners get v 1 and the
    // top ones v 0. That keeps a texture upright.
    const DrawVertex corners[4] = {
        {r.getMinX(), r.getMinY(), 0, 1, color},
        {r.getMaxX(), r.getMinY(), 1, 1, color},
        {r.getMaxX(), r.getMaxY(), 1, 0, color},
        {r.getMinX(), r.getMaxY(), 0, 0, color},
    };
    // The default empty clip leaves the quad unclipped.
    list.addQuad(texture, corners, clip);
}

Image solidImage(int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
    return img;
}

class SoftwareRenderDeviceTest : public ::testing::Test {
protected:
    // If the device is invalid, the fatal assertion keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(device.isValid());
        list.clearColor = kClear;
    }
    // Renders the whole list and leaves it filled, so a test that draws more than once must clear
    // it itself. The default viewport has scale 1 and its origin at 0,0. Size mismatches are
    // non-fatal, so the image is returned even then.
    Image draw(const Viewport& vp = {1, 0, 0, kSize, kSize}) {
        device.render(list, vp);
        Image out;
        EXPECT_TRUE(device.readPixels(out));
        EXPECT_EQ(out.width, kSize);
        EXPECT_EQ(out.height, kSize);
        return out;
    }

    // Made anew for each test, so texture ids must not be kept between tests.
    SoftwareRenderDevice device{kSize, kSize};
    DrawList list;
};

struct PlacementCase {
    const char* name;
    Viewport viewport;
    Rect design;    // quad in design units
    Rect expected;  // where it must land, in pixels (origin top-left)
};
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class QuadPlacement : public SoftwareRenderDeviceTest,
                      public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(QuadPlacement, ColouredQuadLandsOnItsPixels) {
    const PlacementCase& c = GetParam();
    addRect(list, c.design, kRed);
    const Image img = draw(c.viewport);
    const Rect& e = c.expected;
    // The rectangle's maximum is one past its last pixel, hence the - 1. For {8, 40, 16, 16} the
    // pixels run from 8 to 23 across and from 40 to 55 down.
    const int x0 = int(e.getMinX()), x1 = int(e.getMaxX()) - 1;
    const int y0 = int(e.getMinY()), y1 = int(e.getMaxY()) - 1;
    EXPECT_TRUE(near(pixel(img, (x0 + x1) / 2, (y0 + y1) / 2), kRed));
    EXPECT_TRUE(near(pixel(img, x0 + 1, y0 + 1), kRed));
    EXPECT_TRUE(near(pixel(img, x1 - 1, y1 - 1), kRed));
    // Just outside each edge that is not the target's own edge.
    const int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    // Samples lie two pixels outside the quad, clear of edge rounding. A side is left out when
    // that sample would fall off the target: in "OffsetOrigin" x0 is 0 and y1 is 63, so only the
    // right and upper sides are checked.
    std::vector<std::pair<int, int>> outside;
    if (x0 > 1) outside.push_back({x0 - 2, midY});
    if (x1 < kSize - 2) outside.push_back({x1 + 2, midY});
    if (y0 > 1) outside.push_back({midX, y0 - 2});
    if (y1 < kSize - 2) outside.push_back({midX, y1 + 2});
    for (auto [x, y] : outside) EXPECT_TRUE(near(pixel(img, x, y), kClear)) << x << "," << y;
}

// Pixel x is (design x - origin x) * scale, and the top row is 64 - (design top - origin y) *
// scale. In "ScaledDownWithOffsetX" the left edge is (48 - 16) * 0.5 = 16, the top is 64 - 64 *
// 0.5 = 32, and each side shrinks from 32 to 16.
INSTANTIATE_TEST_SUITE_P(
    Viewports, QuadPlacement,
    ::testing::Values(
        // Design y grows upwards, so a quad near the design origin lands at the bottom.
        PlacementCase{
            "BottomLeftAtScaleOne", {1, 0, 0, kSize, kSize}, {8, 8, 16, 16}, {8, 40, 16, 16}},
        PlacementCase{
            "TopRightAtScaleOne", {1, 0, 0, kSize, kSize}, {40, 40, 16, 16}, {40, 8, 16, 16}},
        PlacementCase{"ScaledUp", {2, 0, 0, kSize, kSize}, {4, 4, 8, 8}, {8, 40, 16, 16}},
        // The visible origin sits at design y 10: a quad there touches the bottom edge.
        PlacementCase{"OffsetOrigin", {2, 0, 10, kSize, kSize}, {0, 10, 8, 8}, {0, 48, 16, 16}},
        PlacementCase{"ScaledDownWithOffsetX",
                      {0.5f, 16, 0, kSize, kSize},
                      {48, 32, 32, 32},
                      {16, 32, 16, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareRenderDeviceTest, TextureIsTintedAndBlendedByItsAlpha) {
    const TextureId white = device.createTexture(solidImage(4, 4, {255, 255, 255, 255}));
    const TextureId halfGreen = device.createTexture(solidImage(4, 4, {0, 255, 0, 128}));
    ASSERT_NE(white, 0u);
    ASSERT_NE(halfGreen, 0u);
    addRect(list, {0, 0, 32, 64}, {255, 255, 0, 128}, white);  // half-transparent yellow tint
    addRect(list, {32, 0, 32, 64}, {255, 255, 255, 255}, halfGreen);
    const Image img = draw();
    // The tint multiplies the texture, and the resulting alpha of 128/255, about one half, mixes
    // it with the blue behind. Yellow gives 128 red and 128 green and leaves 127 of the blue. On
    // the right the alpha comes from the texture instead, giving 128 green and 127 blue.
    EXPECT_TRUE(near(pixel(img, 16, 32), {128, 128, 127, 255}));
    EXPECT_TRUE(near(pixel(img, 48, 32), {0, 128, 127, 255}));
}

TEST_F(SoftwareRenderDeviceTest, FlatColourBlendsByAlphaAndAdditiveCommandsAdd) {
    // A veil of half-transparent red over the blue clear colour, untextured (a colour layer).
    addRect(list, {0, 0, 32, 64}, {255, 0, 0, 128});
    // Green added over blue: both stay, neither covers the other.
    const TextureId white = device.createTexture(solidImage(4, 4, {255, 255, 255, 255}));
    ASSERT_NE(white, 0u);
    const DrawVertex corners[4] = {{32, 0, 0, 1, {0, 255, 0, 255}},
                                   {64, 0, 1, 1, {0, 255, 0, 255}},
                                   {64, 64, 1, 0, {0, 255, 0, 255}},
                                   {32, 64, 0, 0, {0, 255, 0, 255}}};
    // Indices count from the start of the shared vertex list, so the base is taken before the new
    // corners are appended. With four vertices already there, the two triangles use 4, 5, 6 and 4,
    // 6, 7.
    const auto base = static_cast<std::uint32_t>(list.vertices.size());
    for (const auto& v : corners) list.vertices.push_back(v);
    list.beginCommand(white, {}, BlendMode::Additive);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
    // Pushing indices doesn't change the command's count, so the six are added by hand to the
    // command just begun.
    list.commands.back().indexCount += 6;
    // Back to alpha blending afterwards: the same texture drawn normally covers.
    addRect(list, {48, 0, 16, 16}, {255, 255, 255, 255}, white);

    const Image img = draw();
    EXPECT_TRUE(near(pixel(img, 16, 32), {128, 0, 127, 255}));
    // Adding (0, 255, 0) to (0, 0, 255) gives cyan. This sample lies above the white square, which
    // covers pixel rows 48 to 63.
    EXPECT_TRUE(near(pixel(img, 40, 32), {0, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 56, 60), {255, 255, 255, 255}));
}

TEST_F(SoftwareRenderDeviceTest, TextureCoordinatesDecideWhichWayUpAndRound) {
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    const Color4B tlC{255, 0, 0, 255}, trC{0, 255, 0, 255}, blC{0, 0, 255, 255},
        brC{255, 255, 255, 255};
    Image img = solidImage(8, 8, brC);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Row 0 is the image's top, so y below 4 is the upper half.
            const Color4B c = y < 4 ? (x < 4 ? tlC : trC) : (x < 4 ? blC : brC);
            // Copies all four channels from c.r onwards, which relies on r, g, b and a lying next
            // to each other in that order.
            std::copy_n(&c.r, 4, &img.rgba[(y * 8 + x) * 4]);
        }
    const TextureId tex = device.createTexture(img);
    struct Case {
        const char* name;
        bool mirrorU, mirrorV;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    for (const Case& c : {Case{"upright", false, false, tlC, trC, blC, brC},
                          Case{"mirrored", true, false, trC, tlC, brC, blC},
                          Case{"upside down", false, true, blC, brC, tlC, trC}}) {
        // The three cases share one list, so the previous quad is removed first. Each new quad
        // fills the target, and the clear colour plays no part.
        list.clear();
        // Mirroring swaps the two ends of an axis: with mirrorU, u runs from 1 at the left to 0 at
        // the right.
        const float u0 = c.mirrorU ? 1 : 0, u1 = 1 - u0, vTop = c.mirrorV ? 1 : 0,
                    vBottom = 1 - vTop;
        const Color4B w{255, 255, 255, 255};
        const DrawVertex corners[4] = {{0, 0, u0, vBottom, w},
                                       {kSize, 0, u1, vBottom, w},
                                       {kSize, kSize, u1, vTop, w},
                                       {0, kSize, u0, vTop, w}};
        list.addQuad(tex, corners);
        const Image out = draw();
        // Each texel covers 8 x 8 pixels, so the colours meet at pixel 32. Sampling at 8 and 56
        // stays far from that seam, where filtering could mix them.
        EXPECT_TRUE(near(pixel(out, 8, 8), c.topLeft)) << c.name;
        EXPECT_TRUE(near(pixel(out, 56, 8), c.topRight)) << c.name;
        EXPECT_TRUE(near(pixel(out, 8, 56), c.bottomLeft)) << c.name;
        EXPECT_TRUE(near(pixel(out, 56, 56), c.bottomRight)) << c.name;
    }
}

TEST_F(SoftwareRenderDeviceTest, ClipRectangleLimitsOnlyItsOwnCommand) {
    const TextureId tex = device.createTexture(solidImage(2, 2, {255, 255, 255, 255}));
    // The clip is in design units like the quad. Design y 16..32 becomes pixel rows 32 to 47, so
    // row 40 is inside and row 20 is above.
    addRect(list, {0, 0, kSize, kSize}, kRed, 0, {16, 16, 16, 16});
    // This quad lies wholly outside the first one's clip, so it would vanish if that clip carried
    // over.
    addRect(list, {48, 48, 16, 16}, {0, 255, 0, 255}, tex);  // no clip: drawn in full
    const Image img = draw();
    EXPECT_TRUE(near(pixel(img, 24, 40), kRed));    // inside the clip (design y 16..32)
    EXPECT_TRUE(near(pixel(img, 24, 20), kClear));  // above it
    EXPECT_TRUE(near(pixel(img, 8, 40), kClear));   // left of it
    EXPECT_TRUE(near(pixel(img, 40, 40), kClear));  // right of it
    EXPECT_TRUE(near(pixel(img, 56, 8), {0, 255, 0, 255}));
}

TEST_F(SoftwareRenderDeviceTest, RotatedQuadCoversADiamond) {
    // A square turned 45 degrees about (32, 32): its corners point up, down, left and right.
    const float r = 24;
    const DrawVertex corners[4] = {{32, 32 - r, 0, 1, kRed},
                                   {32 + r, 32, 1, 1, kRed},
                                   {32, 32 + r, 1, 0, kRed},
                                   {32 - r, 32, 0, 0, kRed}};
    list.addQuad(0, corners);
    const Image img = draw();
    // A pixel is inside when its horizontal and vertical distances from (32, 32) add up to less
    // than 24. These are at most 20 away along one axis.
    for (auto [x, y] : {std::pair{32, 32}, {32 + 20, 32}, {32 - 20, 32}, {32, 32 - 20}, {32, 52}})
        EXPECT_TRUE(near(pixel(img, x, y), kRed)) << x << "," << y;
    // The distances here add up to 36 or 40, so the points are outside the diamond but within its
    // bounding box of 8..56. Filling the box instead of the shape would fail.
    for (auto [x, y] : {std::pair{32 - 18, 32 - 18}, {32 + 18, 32 + 18}, {12, 52}, {52, 12}})
        EXPECT_TRUE(near(pixel(img, x, y), kClear)) << x << "," << y;
}

TEST_F(SoftwareRenderDeviceTest, EmptyImageAndDestroyedTextureFallBackVisibly) {
    logbuffer::setEcho(false);
    // Emptied first so that an earlier message can't satisfy the log check below.
    logbuffer::clear();
    const TextureId blank = device.createTexture(Image{});
    const TextureId gone = device.createTexture(solidImage(2, 2, {0, 255, 0, 255}));
    // An empty image still gets an id other than 0, the id that untextured quads use. That is how
    // the device can draw nothing for it rather than a flat rectangle.
    ASSERT_NE(blank, 0u);
    device.destroyTexture(gone);
    addRect(list, {0, 0, 32, 64}, kRed, blank);
    // The red tint on the green texture would come out black, so a red result shows that the
    // destroyed texture's pixels were not used.
    addRect(list, {32, 0, 32, 64}, kRed, gone);
    const Image img = draw();
    EXPECT_TRUE(near(pixel(img, 16, 32), kClear));  // empty text draws nothing
    EXPECT_TRUE(near(pixel(img, 48, 32), kRed));    // a stale texture shows as flat colour
    EXPECT_TRUE(logbuffer::contains("unknown texture"));
    logbuffer::setEcho(true);
}

}  // namespace
}  // namespace engine
