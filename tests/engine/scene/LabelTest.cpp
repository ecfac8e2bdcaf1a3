/*
 * Checks text nodes by the sizes they report, the number of times they rasterize and the quads
 * they add to the draw list. Size tests read a label right after creation or a setter, with no
 * frame stepped. Drawing tests must add the label to a scene, run that scene and step a frame
 * before they read lastDrawList(). Sizes are mostly compared with another label or an earlier
 * reading, so few checks depend on the metrics of the installed font.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/resource/FontCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Counts lines, not occurrences: a line that holds the needle twice adds one. An empty needle
// would match every line.
int countLines(Harness& h, const std::string& needle) {
    int n = 0;
    for (const auto& line : h.logLines()) n += line.find(needle) != std::string::npos;
    return n;
}

TEST(Label, ContentSizeIsTheRenderedTextAndGrowsWithIt) {
    Harness h;
    // Zero in lineHeight means "not measured yet": the first text sets it and the later ones must
    // match it exactly. Zero in previousWidth makes the first check demand a width above nothing.
    float previousWidth = 0, lineHeight = 0;
    for (const char* text : {"a", "ab", "abcd", "abcdefgh", "abcdefgh ijklmnop"}) {
        auto label = Label::create(text, "", 30);
        const Size s = label->getContentSize();
        EXPECT_GT(s.width, previousWidth) << text;
        if (lineHeight == 0) lineHeight = s.height;
        EXPECT_EQ(s.height, lineHeight) << text;
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        previousWidth = s.width;
    }
    EXPECT_GT(lineHeight, 25);
    EXPECT_LT(lineHeight, 50);
}

TEST(Label, SetStringResizesAtOnceAndBiggerFontsAreBigger) {
    Harness h;
    auto label = Label::create("go", "", 24);
    const Size small = label->getContentSize();
    label->setString("go further");
    EXPECT_GT(label->getContentSize().width, small.width);
    EXPECT_EQ(label->getString(), "go further");
    // Back to the first text, so that only the font size differs from `small`. Going from 24 to 48
    // should about double both sides; 1.6 leaves room for rounding and hinting.
    label->setString("go");
    label->setFontSize(48);
    EXPECT_GT(label->getContentSize().width, small.width * 1.6f);
    EXPECT_GT(label->getContentSize().height, small.height * 1.6f);
}

TEST(Label, WrapsInsideItsBoxWidth) {
    Harness h;
    const std::string text = "the quick brown fox jumps over the lazy dog again and again";
    const float line = Label::create("x", "", 24)->getContentSize().height;
    // A height of 0 leaves the height to the wrapped text, while the width is the box's 200 and
    // not that of the longest line. The 59 characters need at least three lines there.
    auto boxed = Label::create(text, "", 24, {200, 0}, TextAlignment::Left);
    EXPECT_EQ(boxed->getContentSize().width, 200);
    EXPECT_GE(boxed->getContentSize().height, 3 * line);
    // With both sides given, the box is the content size even though the text fills little of it.
    auto tall = Label::create("short", "", 24, {300, 150});
    EXPECT_EQ(tall->getContentSize(), Size(300, 150));
}

TEST(Label, RendersAgainOnlyWhenTextOrStyleChange) {
    Harness h;
    auto label = Label::create("steady", "", 24);
    ASSERT_EQ(label->getRenderCount(), 1u);
    struct Step {
        const char* what;
        std::function<void(Label&)> change;
        std::size_t renders;
    };
    // The rows share one label, so the counts add up and the order matters. Alignment is tried
    // twice: before the box it costs no render, after the box it does, so "box" must stay between
    // the two.
    const Step steps[] = {
        {"same text", [](Label& l) { l.setString("steady"); }, 1},
        {"node colour",
         [](Label& l) {
             l.setColor({10, 20, 30});
         },
         1},
        {"text colour",
         [](Label& l) {
             l.setTextColor({1, 2, 3, 200});
         },
         1},
        {"opacity and moves", [](Label& l) { l.setOpacity(100), l.setPosition(5, 5); }, 1},
        {"one-line alignment", [](Label& l) { l.setAlignment(TextAlignment::Left); }, 1},
        {"new text", [](Label& l) { l.setString("changed"); }, 2},
        {"font size", [](Label& l) { l.setFontSize(30); }, 3},
        {"same font size", [](Label& l) { l.setFontSize(30); }, 3},
        {"box", [](Label& l) { l.setDimensions(400, 0); }, 4},
        {"boxed alignment", [](Label& l) { l.setAlignment(TextAlignment::Right); }, 5},
    };
    for (const Step& s : steps) {
        s.change(*label);
        EXPECT_EQ(label->getRenderCount(), s.renders) << s.what;
    }
}

TEST(Label, MeasuresTextWithItsOwnFontWithoutChangingItself) {
    Harness h;
    // The expected sizes below come from unboxed labels, so a measurement that used this box's 400
    // width would fail.
    auto boxed = Label::create("steady", "", 30, {400, 0}, TextAlignment::Right);
    // Measured on one line, as wide as a label of that text alone: a box does not widen it.
    for (const char* text : {"a", "caf\xC3\xA9", "a long line wider than the box of the label"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(boxed->measureText(text), Label::create(text, "", 30)->getTextSize());
    }
    // The first label has no text of its own, yet it measures with its size of 60 against the
    // other's 30.
    EXPECT_GT(Label::create("", "", 60)->measureText("w").width, boxed->measureText("w").width);
    EXPECT_EQ(boxed->getString(), "steady");
    EXPECT_EQ(boxed->getRenderCount(), 1u);
}

TEST(Label, DrawsOneQuadTintedByNodeAndTextColour) {
    Harness h;
    auto scene = Scene::create();
    auto label = Label::create("tint", "", 24);
    label->setPosition(100, 200);
    // Node and text colour multiply channel by channel: red 255 * 255 / 255 = 255, green 128, blue
    // 0, and the text's alpha of 128 stays because the node is opaque.
    label->setColor({255, 128, 0});
    label->setTextColor({255, 255, 255, 128});
    scene->addChild(label);
    h.runScene(scene);
    h.step();
    const DrawList& list = h.lastDrawList();
    ASSERT_EQ(list.commands.size(), 1u);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(list.commands[0].texture, label->getTexture()->getId());
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].color, Color4B(255, 128, 0, 128));
    const Size s = label->getContentSize();
    // The anchor is the middle, so the quad starts half a width left of x = 100 and reaches half a
    // height above y = 200.
    EXPECT_NEAR(list.vertices[0].x, 100 - s.width / 2, 1e-3);
    EXPECT_NEAR(list.vertices[2].y, 200 + s.height / 2, 1e-3);
}

// An emoji keeps its own colours under a tinted text: it is a second quad, untinted but faded
// with the text, over the same rectangle.
TEST(Label, EmojiAreDrawnUntintedOverTheTintedText) {
    Harness h;
    auto scene = Scene::create();
    auto plain = Label::create("Mika Tanaka", "", 24);
    auto fox = Label::create("Mika \U0001F98A Tanaka", "", 24);
    fox->setColor({255, 255, 0});
    fox->setTextColor({255, 255, 255, 128});
    scene->addChild(fox);
    h.runScene(scene);
    h.step();
    // Text without emoji has no colour texture, and so no second quad to pay for.
    EXPECT_EQ(plain->getColourTexture(), nullptr);
    ASSERT_NE(fox->getColourTexture(), nullptr);
    const DrawList& list = h.lastDrawList();
    ASSERT_EQ(list.commands.size(), 2u);
    // Order matters here: the tinted text comes first, so the emoji are drawn over it.
    EXPECT_EQ(list.commands[0].texture, fox->getTexture()->getId());
    EXPECT_EQ(list.commands[1].texture, fox->getColourTexture()->getId());
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, Color4B(255, 255, 0, 128));
    EXPECT_EQ(list.vertices[4].color, Color4B(255, 255, 255, 128));
    // Vertices 0 to 3 are the text quad and 4 to 7 the emoji quad, matched corner by corner.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.vertices[i].x, list.vertices[i + 4].x);
        EXPECT_EQ(list.vertices[i].y, list.vertices[i + 4].y);
    }
}

TEST(Label, EmptyTextHasOneLineOfHeightAndDrawsNothing) {
    Harness h;
    auto scene = Scene::create();
    auto label = Label::create("", "", 24);
    scene->addChild(label);
    h.runScene(scene);
    // The frame has to be drawn first, or an empty draw list would say nothing about the label.
    h.step();
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_GT(label->getContentSize().height, 0);
    EXPECT_TRUE(h.lastDrawList().commands.empty());
}

TEST(Label, SystemFontNamesAndMissingFontsUseTheDefaultFont) {
    Harness h;
    const std::string broken = h.writablePath() + "Broken.ttf";
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before a label asks for the font.
    std::ofstream(broken) << "not a font";
    const Size reference = Label::create("Fallback", "", 28)->getContentSize();
    const char* fonts[] = {"Arial", "Helvetica-Bold", "NoSuchFont_9.TTF", broken.c_str()};
    for (const char* font : fonts) {
        auto label = Label::create("Fallback", font, 28);
        EXPECT_EQ(label->getContentSize(), reference) << font;
        Label::create("Again", font, 28);  // a second use must not log again
    }
    // Two labels were made per font. A system font name falls back silently, while a missing file
    // and an unreadable one are each reported once.
    EXPECT_EQ(countLines(h, "Arial"), 0);
    EXPECT_EQ(countLines(h, "NoSuchFont_9.TTF"), 1);
    EXPECT_EQ(countLines(h, "FontCache: font " + broken), 1);
}

TEST(Label, TextIsVisibleToTreeSearchesAndDumps) {
    Harness h;
    auto scene = Scene::create();
    scene->addChild(Label::create("Play", "", 24));
    h.runScene(scene);
    EXPECT_NE(h.findLabel("Play"), nullptr);
    EXPECT_NE(engine::testing::dumpTree(scene).find("text=\"Play\""), std::string::npos);
}

}  // namespace
