#include <gtest/gtest.h>

#include "engine/backend/CanvasFit.h"

namespace engine {
namespace {

struct FitCase {
    const char* name;
    int windowWidth, windowHeight;
    PixelRect target;
};
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasFitSizes : public ::testing::TestWithParam<FitCase> {};

// The 768 x 1024 canvas in windows of several shapes: the limiting side fills the window, the
// other is centred, and a touch at any corner or the centre of the target lands on the same
// place of the canvas.
TEST_P(CanvasFitSizes, FitsCentredAndMapsTouchesBack) {
    const FitCase& c = GetParam();
    const CanvasFit fit = CanvasFit::make(768, 1024, c.windowWidth, c.windowHeight);
    EXPECT_EQ(fit.target, c.target);
    const PixelRect& t = fit.target;
    const struct {
        Vec2 window, canvas;
    } points[] = {
        {{float(t.x), float(t.y)}, {0, 0}},
        {{float(t.x + t.w), float(t.y + t.h)}, {768, 1024}},
        {{t.x + t.w / 2.f, t.y + t.h / 2.f}, {384, 512}},
    };
    for (const auto& p : points) {
        const Vec2 got = fit.toCanvas(p.window);
        EXPECT_NEAR(got.x, p.canvas.x, 1e-3) << p.window.x << "," << p.window.y;
        EXPECT_NEAR(got.y, p.canvas.y, 1e-3) << p.window.x << "," << p.window.y;
    }
    // The whole canvas covers the whole target, and a one-pixel change a few pixels at most.
    EXPECT_EQ(fit.toWindow({0, 0, 768, 1024}), fit.target);
    const PixelRect one = fit.toWindow({100, 100, 1, 1}, 1);
    EXPECT_GE(one.w, 1);
    EXPECT_LE(one.w, 2 + 2 + int(t.w / 768.f));
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasFitSizes,
                         ::testing::Values(FitCase{"OwnSize", 768, 1024, {0, 0, 768, 1024}},
                                           FitCase{"SameAspectSmaller", 540, 720, {0, 0, 540, 720}},
                                           FitCase{
                                               "LaptopLandscape", 1366, 768, {395, 0, 576, 768}},
                                           FitCase{"Square", 800, 800, {100, 0, 600, 800}},
                                           FitCase{"TallPhone", 720, 1600, {0, 320, 720, 960}},
                                           FitCase{"OddSizes", 333, 777, {0, 166, 333, 444}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasFit, NoAreaFitsNothingAndLeavesPointsAlone) {
    for (const CanvasFit& fit :
         {CanvasFit::make(768, 1024, 0, 600), CanvasFit::make(0, 0, 800, 600)}) {
        EXPECT_TRUE(fit.target.empty());
        EXPECT_TRUE(fit.toWindow({0, 0, 10, 10}).empty());
        EXPECT_EQ(fit.toCanvas({5, 7}), Vec2(5, 7));
    }
}

TEST(CanvasFit, WindowSizeForTheScreen) {
    const Size canvas{768, 1024};
    // A laptop's 1366 x 768 less the title bar: the canvas shrinks to the height.
    EXPECT_EQ(fitWindowSize(canvas, {1366, 720}), Size(540, 720));
    // A big screen keeps the canvas's aspect and grows it.
    EXPECT_EQ(fitWindowSize(canvas, {2560, 1392}), Size(1044, 1392));
    // A tiny area still gets a window that can be used.
    EXPECT_EQ(fitWindowSize(canvas, {200, 100}), Size(240, 320));
}

}  // namespace
}  // namespace engine
