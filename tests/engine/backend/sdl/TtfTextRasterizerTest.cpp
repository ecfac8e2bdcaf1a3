/*
 * Draws short strings with TtfTextRasterizer and checks the sizes and pixels of the RGBA images
 * that come back. Most limits are relative: a plain rendering is made first and its width or
 * height becomes the yardstick for the wrapped, aligned or mixed-script one. The tests therefore
 * hold few font metrics, but they do depend on the fonts installed on the machine, which decide
 * the default file and the fallbacks. Each test makes its own rasterizer; the log buffer read by
 * the missing-font test is shared state, which that test clears first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/backend/sdl/FontMatch.h"
#include "engine/backend/sdl/TtfTextRasterizer.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// A failed render is recorded with the text as its message, but the test goes on and gets the
// image as render left it.
Image rendered(TtfTextRasterizer& r, const std::string& text, TextStyle style = {}) {
    Image img;
    EXPECT_TRUE(r.render(text, style, img)) << text;
    return img;
}

// Mean x of the inked pixels in rows [y0, y1): tells where a line sits.
double inkCentreX(const Image& img, int y0, int y1) {
    double sum = 0, weight = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Four bytes per pixel with alpha last: in an image 10 wide, pixel (2, 1) has its
            // alpha at (1 * 10 + 2) * 4 + 3 = 51. Weighting by alpha lets soft glyph edges count
            // for less than solid ink.
            const double a = img.rgba[(std::size_t(y) * img.width + x) * 4 + 3];
            sum += a * x;
            weight += a;
        }
    // Rows without ink give -1, which no real column can be.
    return weight > 0 ? sum / weight : -1;
}

TEST(TtfTextRasterizer, LongerTextIsWiderOnOneLineOfWhiteInk) {
    TtfTextRasterizer r;
    int lastWidth = 0, height = 0;
    for (const char* text : {"a", "abc", "abcdef", "abcdef ghijkl"}) {
        const Image img = rendered(r, text);
        EXPECT_GT(img.width, lastWidth) << text;
        if (height == 0) height = img.height;
        EXPECT_EQ(img.height, height) << text;
        lastWidth = img.width;
        bool inked = false, allWhite = true;
        for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
            inked |= img.rgba[i + 3] > 0;
            // Fully transparent pixels must be white too, not just the inked ones.
            allWhite &= img.rgba[i] == 255 && img.rgba[i + 1] == 255 && img.rgba[i + 2] == 255;
        }
        EXPECT_TRUE(inked && allWhite) << text;
    }
    TextStyle big;
    big.fontSize = 48;
    EXPECT_GT(rendered(r, "abc", big).height, height);
}

// fonts-dejavu-core is one of the build's packages; fontconfig must find its file, wherever the
// system keeps it, and a style with no font must draw with that file.
TEST(TtfTextRasterizer, TheDefaultFontIsDejaVuSansAsFontconfigFindsIt) {
    const std::string& path = TtfTextRasterizer::defaultFontPath();
    // Guards the substr below: with a path shorter than 15 characters, the unsigned subtraction
    // would wrap and substr would throw.
    ASSERT_GE(path.size(), std::string("/DejaVuSans.ttf").size());
    EXPECT_EQ(path.substr(path.size() - 15), "/DejaVuSans.ttf") << path;
    TtfTextRasterizer r;
    TextStyle named;
    named.fontPath = path;
    EXPECT_EQ(rendered(r, "Quillmoor").rgba, rendered(r, "Quillmoor", named).rgba);
}

TEST(TtfTextRasterizer, BoxWidthWrapsIntoSeveralLines) {
    TtfTextRasterizer r;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const Image line = rendered(r, text);
    TextStyle boxed;
    boxed.boxWidth = 120;
    const Image wrapped = rendered(r, text, boxed);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 3 * line.height);
    // Own newlines break lines even without a box.
    EXPECT_GE(rendered(r, "one\ntwo").height, 2 * line.height);
}

TEST(TtfTextRasterizer, AlignmentPlacesTheShortLastLine) {
    TtfTextRasterizer r;
    TextStyle style;
    style.boxWidth = float(rendered(r, "WWWWWW").width + 4);  // "i" goes to a second line
    const std::string text = "WWWWWW i";
    std::map<TextAlignment, double> centre;
    for (auto a : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        style.alignment = a;
        const Image img = rendered(r, text, style);
        ASSERT_GT(img.height, 0);
        // With two lines, the lower half of the image holds only the "i". Dividing by the width
        // turns its position into a fraction, so ink centred on column 100 of 200 gives 0.5.
        centre[a] = inkCentreX(img, img.height / 2, img.height) / img.width;
    }
    EXPECT_LT(centre[TextAlignment::Left], 0.3);
    EXPECT_GT(centre[TextAlignment::Center], 0.35);
    EXPECT_LT(centre[TextAlignment::Center], 0.65);
    EXPECT_GT(centre[TextAlignment::Right], 0.7);
}

// Friends' names come from the network in any script: none may show a missing-glyph box, in
// either of the pack's fonts, and the emoji keeps its colours at the line's height.
TEST(TtfTextRasterizer, NamesInEveryScriptFindAFontForEachCharacter) {
    struct Name {
        const char* text;
        const char* drawnWith;  // the fallback's file some character is drawn with
    };
    const Name names[] = {
        {"J\u00FCrgen Wei\u00DF", ""},
        {"\u03A3\u03BF\u03C6\u03AF\u03B1 \u03A0\u03B1\u03C0\u03AC", ""},
        {"\u0414\u043C\u0438\u0442\u0440\u0438\u0439 \u0418\u0432\u0430\u043D\u043E\u0432", ""},
        {"\u7530\u4E2D \u7F8E\u54B2", "DroidSansFallbackFull.ttf"},
        {"Mika \U0001F98A Tanaka", "NotoColorEmoji.ttf"},
    };
    const std::string serif = fontmatch::installedFile("Liberation Serif:bold");
    // An empty path selects the default font, so without this check the loop below could run twice
    // on that font and never on the serif one.
    ASSERT_FALSE(serif.empty());
    TtfTextRasterizer r;
    const int lineHeight = rendered(r, "Mika").height;
    for (const std::string& house : {std::string(), serif}) {
        TextStyle style;
        style.fontPath = house;
        for (const Name& n : names) {
            const std::string what = std::string(n.text) + " in " + house;
            EXPECT_TRUE(r.missingGlyphs(n.text, style).empty()) << what;
            const std::vector<std::string> files = r.fontFilesFor(n.text, style);
            const bool fallback = std::any_of(files.begin(), files.end(), [&](auto& f) {
                // The test for an empty drawnWith has to come first, because find("") matches at
                // position 0 of every file name.
                return *n.drawnWith && f.find(n.drawnWith) != std::string::npos;
            });
            EXPECT_EQ(fallback, *n.drawnWith != 0) << what;
            const Image img = rendered(r, n.text, style);
            EXPECT_GT(img.width, 0) << what;
            // lineHeight was measured in the default font, so it says nothing about the serif one.
            if (house.empty()) {
                EXPECT_EQ(img.height, lineHeight) << what;
            }
        }
    }
    const Image fox = rendered(r, "Mika \U0001F98A Tanaka");
    std::size_t coloured = 0;
    for (std::size_t i = 0; i < fox.rgba.size(); i += 4)
        coloured += fox.rgba[i + 3] > 128 && fox.rgba[i + 2] < 128;
    EXPECT_GT(coloured, 20u);
    EXPECT_LT(fox.width, rendered(r, "Mika WW Tanaka").width);
}

// Asked for layers, the emoji goes to the colour image and the ink keeps only white glyphs.
TEST(TtfTextRasterizer, EmojiGoToTheColourLayer) {
    TtfTextRasterizer r;
    Image ink, colour;
    ASSERT_TRUE(r.renderLayers("Mika \U0001F98A Tanaka", {}, ink, colour));
    // The loop below reads both layers with one index, so their sizes have to agree before it
    // starts.
    ASSERT_EQ(colour.width, ink.width);
    ASSERT_EQ(colour.height, ink.height);
    std::size_t coloured = 0, tinted = 0;
    for (std::size_t i = 0; i < ink.rgba.size(); i += 4) {
        coloured += colour.rgba[i + 3] > 128 && colour.rgba[i + 2] < 128;
        // The AND of the three channels is 255 only when each one is: 255 & 255 & 254 gives 254
        // and counts as tinted.
        tinted += ink.rgba[i + 3] > 0 && (ink.rgba[i] & ink.rgba[i + 1] & ink.rgba[i + 2]) != 255;
    }
    EXPECT_GT(coloured, 20u);
    EXPECT_EQ(tinted, 0u);
    // The same two images are passed again, so the colour layer left by the first call must be
    // emptied when the text has no emoji.
    ASSERT_TRUE(r.renderLayers("Mika \u7530\u4E2D Tanaka", {}, ink, colour));
    EXPECT_TRUE(colour.empty());
}

// Text that needs a fallback is measured and wrapped with the same runs it is drawn with.
TEST(TtfTextRasterizer, MixedTextWrapsInsideTheBox) {
    TtfTextRasterizer r;
    const std::string text = "Mika \U0001F98A Tanaka \u7530\u4E2D\u7F8E\u54B2\u7530\u4E2D";
    const Image line = rendered(r, text);
    TextStyle boxed;
    boxed.boxWidth = float(line.width) / 2;
    const Image wrapped = rendered(r, text, boxed);
    EXPECT_LE(wrapped.width, boxed.boxWidth);
    EXPECT_GE(wrapped.height, 2 * line.height);
    EXPECT_GE(rendered(r, "\U0001F98A\n\u7530").height, 2 * line.height);
}

TEST(TtfTextRasterizer, EmptyTextHasNoWidthButALineHeight) {
    TtfTextRasterizer r;
    Image img;
    ASSERT_TRUE(r.render("", {}, img));
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, rendered(r, "a").height);
}

TEST(TtfTextRasterizer, MissingFontFailsAndIsNamedOnce) {
    logbuffer::setEcho(false);
    // Lines logged by earlier tests would otherwise be included in the count below.
    logbuffer::clear();
    TtfTextRasterizer r;
    TextStyle style;
    style.fontPath = "/nonexistent/QuillFont_9.TTF";
    Image img;
    // Gives the image a leftover width, so the check for emptiness starts from something other
    // than a fresh image.
    img.width = 5;
    EXPECT_FALSE(r.render("hello", style, img));
    EXPECT_TRUE(img.empty());
    // A second failure on the same rasterizer and path must add no further log line naming the
    // file.
    EXPECT_FALSE(r.render("again", style, img));
    const auto lines = logbuffer::lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("/nonexistent/QuillFont_9.TTF") != std::string::npos;
                            }),
              1);
    // The checks above are EXPECTs, which carry on after a failure, so a failed one still lets the
    // echo be switched back on for later tests.
    logbuffer::setEcho(true);
}

}  // namespace
}  // namespace engine
