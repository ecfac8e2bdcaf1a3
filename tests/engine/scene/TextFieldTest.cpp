/*
 * Drives a TextField through a Harness, with typed text, backspaces and frame steps, and checks
 * what it stores, what it asks its delegate and what it draws. Most tests build a FieldScreen,
 * which puts a field with a recording delegate into a running scene. Input goes through the
 * harness to the field that is attached; drawing is checked by stepping a frame and turning the
 * draw list back into screen quads, so a step must come between a change and a look at the quads.
 * The field keeps two strings apart: getString() is what was entered, Label::getString() what is
 * shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/TextField.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Records every call; refuses what the test asks it to.
struct RecordingDelegate : TextFieldDelegate {
    std::vector<std::string> inserts;
    std::vector<std::size_t> insertLengths;
    std::vector<std::string> deletes;
    // Read from the sender inside the callback, so it lacks the insert being asked about.
    std::string textBeforeLastInsert;
    bool refuseMultiCharacter = false;
    bool refuseSpaces = false;
    bool refuseDelete = false;
    bool refuseAttach = false;

    // Returning true refuses, here and in the other callbacks; with the flags at their defaults
    // the field goes ahead.
    bool onTextFieldAttachWithIME(TextField*) override { return refuseAttach; }
    bool onTextFieldInsertText(TextField* sender, const char* text, std::size_t length) override {
        // Built from pointer and length, so the record doesn't depend on a terminator after the
        // text. It is recorded before the refusals below, so refused inserts are listed too.
        inserts.emplace_back(text, length);
        insertLengths.push_back(length);
        textBeforeLastInsert = sender->getString();
        // The length counts bytes, so this refuses a pasted word and also a single character of
        // two or more bytes.
        if (refuseMultiCharacter && length >= 2) return true;
        return refuseSpaces && std::string(text, length) == " ";
    }
    bool onTextFieldDeleteBackward(TextField*, const char* deleted, std::size_t length) override {
        deletes.emplace_back(deleted, length);
        return refuseDelete;
    }
};

// One drawn quad as the render device gets it: its bounds on screen and its clip.
struct DrawnQuad {
    TextureId texture = 0;
    Rect bounds;
    Rect clip;
};

// Rebuilds quads from the index buffer: six indices, two triangles, make one quad, and its bounds
// are the smallest box around those vertices. Quads come out in drawing order, which is why
// callers can take back() as the one drawn last.
std::vector<DrawnQuad> drawnQuads(const DrawList& list) {
    std::vector<DrawnQuad> quads;
    for (const DrawCommand& cmd : list.commands) {
        // Steps by whole quads: an indexCount of 12 gives k = 0 and 6, and an incomplete tail is
        // skipped rather than read past.
        for (std::uint32_t k = 0; k + 6 <= cmd.indexCount; k += 6) {
            // Starts inside out, so the first vertex replaces all four limits.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (std::uint32_t i = 0; i < 6; ++i) {
                const DrawVertex& v = list.vertices[list.indices[cmd.firstIndex + k + i]];
                x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
                y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
            }
            quads.push_back({cmd.texture, {x0, y0, x1 - x0, y1 - y0}, cmd.clip});
        }
    }
    return quads;
}

// The field's text as last drawn (the label's texture).
DrawnQuad drawnText(const Harness& h, const TextField& field) {
    // Matches by the id of the texture the field holds now, so call it after a step that has drawn
    // the latest text.
    for (const DrawnQuad& q : drawnQuads(h.lastDrawList()))
        if (field.getTexture() && q.texture == field.getTexture()->getId()) return q;
    // Records a failure without stopping the test; the empty quad then lets the caller go on
    // without a crash.
    ADD_FAILURE() << "the field's text was not drawn";
    return {};
}

// The harness is declared first, so it is built before the scene and field and destroyed after
// them.
struct FieldScreen {
    Harness h;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<TextField> field;
    RecordingDelegate delegate;

    // The position is the centre of the 400 x 80 box, so it covers x 184 to 584 and y 260 to 340.
    // kFieldBox repeats these numbers and must change with them.
    explicit FieldScreen(TextAlignment alignment = TextAlignment::Left)
        : field(TextField::create("type here", {400, 80}, alignment, "", 35)) {
        field->setDelegate(&delegate);
        field->setPosition(384, 300);
        scene->addChild(field, 99995);
        h.runScene(scene);
    }
};

TEST(TextField, TypedTextReachesOnlyTheAttachedFieldAndOpensTheKeyboard) {
    FieldScreen s;
    s.h.typeText("ab");
    EXPECT_EQ(s.field->getString(), "");  // not attached yet: the keys go nowhere
    EXPECT_FALSE(s.h.window().isTextInputActive());

    EXPECT_TRUE(s.field->attachWithIME());
    EXPECT_TRUE(s.h.window().isTextInputActive());
    s.h.typeText("cat");
    EXPECT_EQ(s.field->getString(), "cat");
    EXPECT_EQ(s.delegate.inserts, (std::vector<std::string>{"c", "a", "t"}));
    EXPECT_EQ(s.delegate.textBeforeLastInsert, "ca");  // asked before the text changes

    EXPECT_TRUE(s.field->detachWithIME());
    EXPECT_FALSE(s.h.window().isTextInputActive());
    s.h.typeText("s");
    EXPECT_EQ(s.field->getString(), "cat");
}

TEST(TextField, DelegateCanRefuseInsertsAndSeesTheirByteLength) {
    FieldScreen s;
    s.delegate.refuseMultiCharacter = true;
    s.delegate.refuseSpaces = true;
    s.field->attachWithIME();
    s.h.typeText("hi there");
    // Goes straight to the dispatcher as one piece of six bytes, whereas typeText delivers its
    // string character by character.
    s.h.director()->getEventDispatcher()->dispatchText("pasted");
    s.h.typeText("\xC3\xA9");  // é: one character, two bytes
    // Of the eight characters of "hi there" the space is refused, which leaves seven; neither the
    // paste nor the two-byte character gets in.
    EXPECT_EQ(s.field->getString(), "hithere");
    EXPECT_EQ(s.delegate.insertLengths.back(), 2u);
    EXPECT_EQ(s.delegate.inserts[s.delegate.inserts.size() - 2], "pasted");
}

// The text is 1 + 2 + 3 = 6 bytes. The first delete must take three bytes and the second two;
// cutting a single byte would leave broken UTF-8.
TEST(TextField, DeleteBackwardRemovesOneWholeUtf8CharacterAfterAsking) {
    FieldScreen s;
    s.field->attachWithIME();
    s.h.typeText("a\xC3\xA9\xE2\x82\xAC");  // a, é, €
    s.h.deleteBackward();
    EXPECT_EQ(s.field->getString(), "a\xC3\xA9");
    EXPECT_EQ(s.delegate.deletes.back(), "\xE2\x82\xAC");
    s.h.deleteBackward();
    EXPECT_EQ(s.field->getString(), "a");
    EXPECT_EQ(s.field->getCharCount(), 1u);

    s.delegate.refuseDelete = true;
    s.h.deleteBackward();
    EXPECT_EQ(s.field->getString(), "a");

    s.delegate.refuseDelete = false;
    s.h.deleteBackward();
    // Counted once the field is empty, so the next backspace can be shown to add no question.
    const std::size_t asked = s.delegate.deletes.size();
    s.h.deleteBackward();  // nothing left: nothing to ask about
    EXPECT_EQ(s.field->getString(), "");
    EXPECT_EQ(s.delegate.deletes.size(), asked);
}

TEST(TextField, ShowsThePlaceholderOnlyWhileEmptyAndKeepsItsBox) {
    FieldScreen s;
    // The qualified call reaches the label's own string, the one on display, where the field's
    // getString() gives the entered text.
    EXPECT_EQ(s.field->Label::getString(), "type here");
    EXPECT_EQ(s.field->getString(), "");
    EXPECT_EQ(s.field->getContentSize(), (Size{400, 80}));
    EXPECT_EQ(s.field->Label::getTextColor(), s.field->getColorSpaceHolder());

    s.field->setString("word");
    EXPECT_EQ(s.field->Label::getString(), "word");
    EXPECT_EQ(s.field->Label::getTextColor(), s.field->getTextColor());
    EXPECT_NE(s.h.findLabel("word"), nullptr);  // what the player typed is searchable
    s.field->setTextColor({255, 0, 0, 255});
    EXPECT_EQ(s.field->Label::getTextColor(), (Color4B{255, 0, 0, 255}));

    s.field->setSecureTextEntry(true);
    // Four bullets (U+2022, three bytes each) stand for the four letters; the entered text stays
    // readable through getString().
    EXPECT_EQ(s.field->Label::getString(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(s.field->getString(), "word");
}

TEST(TextField, CaretBlinksWhileAttachedAndStandsAfterTheText) {
    FieldScreen s;
    s.field->setString("abc");
    s.h.step();
    // The baseline without a caret; attaching must add exactly one quad to it.
    const std::size_t quadsWithout = s.h.lastDrawList().indices.size() / 6;
    s.field->attachWithIME();
    s.h.step();
    EXPECT_TRUE(s.field->isCaretShown());
    const DrawList& list = s.h.lastDrawList();
    ASSERT_EQ(list.indices.size() / 6, quadsWithout + 1);
    // The caret is the last quad, just right of the left-aligned text.
    const DrawVertex& caretCorner = list.vertices[list.vertices.size() - 4];
    // Half the width left of the centre: 184. The fourth vertex from the end is the first of the
    // caret's quad, so its x is the caret's left edge.
    const float fieldLeft = 384 - 200;
    EXPECT_NEAR(caretCorner.x, fieldLeft + s.field->getTextSize().width, 0.5f);

    s.h.stepSeconds(TextField::kCaretBlinkSeconds);
    EXPECT_FALSE(s.field->isCaretShown());
    s.h.typeText("d");  // typing shows it again at once
    // No frame is stepped between the key and this check: the insert itself must turn the caret
    // on.
    EXPECT_TRUE(s.field->isCaretShown());
    s.field->detachWithIME();
    EXPECT_FALSE(s.field->isCaretShown());
}

TEST(TextField, AttachingAnotherFieldOrLeavingTheSceneTakesTheKeyboardAway) {
    FieldScreen s;
    auto other = TextField::create("", "", 20);
    s.scene->addChild(other);
    s.field->attachWithIME();
    other->attachWithIME();
    EXPECT_FALSE(s.field->isAttachedWithIME());
    EXPECT_TRUE(other->isAttachedWithIME());

    // Leaving the scene must both clear the dispatcher's receiver and close the window's text
    // input, or later keys would go to a field that is no longer shown.
    other->removeFromParent();
    EXPECT_EQ(s.h.director()->getEventDispatcher()->getTextInputReceiver(), nullptr);
    EXPECT_FALSE(s.h.window().isTextInputActive());
    other = nullptr;  // gone: a stray key must not reach it
    s.h.typeText("x");
    // The key doesn't fall back to the field that was attached earlier.
    EXPECT_EQ(s.field->getString(), "");
}

// The delegate's true makes attachWithIME() return false and leaves the window's text input off.
TEST(TextField, DelegateMayKeepTheKeyboardClosed) {
    FieldScreen s;
    s.delegate.refuseAttach = true;
    EXPECT_FALSE(s.field->attachWithIME());
    EXPECT_FALSE(s.h.window().isTextInputActive());
}

// The field at (384, 300), 400 x 80, anchored at its centre.
const Rect kFieldBox{184, 260, 400, 80};
// A default Rect is the clip of a quad drawn without clipping.
const Rect kNoClip{};

// Draws the field and a plain label of the same text, font size, box and position in one frame,
// then compares their quads.
TEST(TextField, ShortTextIsDrawnAsALabelWithTheSameBox) {
    // Both a word and a line just narrower than the box keep the wrapped label's placement.
    for (const std::string& text : std::vector<std::string>{"word", std::string(12, 'w')}) {
        SCOPED_TRACE(text);
        FieldScreen s;
        s.field->setString(text);
        auto label = Label::create(text, "", 35, {400, 80}, TextAlignment::Left);
        label->setVerticalAlignment(TextVAlignment::Center);
        label->setPosition(384, 300);
        s.scene->addChild(label);
        // Guards the premise: a wider text would take the clipped path of the next test.
        ASSERT_LT(s.field->getTextSize().width, 400);
        s.h.step();

        const auto quads = drawnQuads(s.h.lastDrawList());
        // One quad each. The field isn't attached, so there is no caret quad to count.
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[0].bounds, quads[1].bounds);
        EXPECT_EQ(quads[0].clip, kNoClip);
        EXPECT_EQ(s.field->getTextSize(), label->getTextSize());
    }
}

TEST(TextField, LongWordStaysOneLineClippedToTheBoxWithTheCaretInView) {
    FieldScreen s;
    s.field->attachWithIME();
    // One character first, to learn the height of a line and the width of a "w"; substr(1) below
    // then types the other 39.
    s.h.typeText("w");
    const float lineHeight = s.field->getTextSize().height;
    const float charWidth = s.field->getTextSize().width;
    const std::string word(40, 'w');
    s.h.typeText(word.substr(1));
    s.h.step();
    ASSERT_GT(s.field->getTextSize().width, 400);
    EXPECT_EQ(s.field->getContentSize(), (Size{400, 80}));

    const DrawnQuad text = drawnText(s.h, *s.field);
    EXPECT_FLOAT_EQ(text.bounds.size.height, lineHeight);  // one line, not wrapped below
    EXPECT_FLOAT_EQ(text.bounds.size.width, s.field->getTextSize().width);
    EXPECT_FLOAT_EQ(text.bounds.getMidY(), kFieldBox.getMidY());
    EXPECT_EQ(text.clip, kFieldBox);
    // Scrolled: the last character and the caret after it are inside the box.
    const DrawnQuad caret = drawnQuads(s.h.lastDrawList()).back();
    // The caret is a plain coloured quad, so it has no texture.
    EXPECT_EQ(caret.texture, 0u);
    EXPECT_EQ(caret.clip, kFieldBox);
    EXPECT_FLOAT_EQ(caret.bounds.getMinX(), text.bounds.getMaxX());
    EXPECT_LE(caret.bounds.getMaxX(), kFieldBox.getMaxX());
    // The left edge of the last "w" lies inside the box, so the whole character is visible and not
    // just its end.
    EXPECT_GT(text.bounds.getMaxX() - charWidth, kFieldBox.getMinX());

    // Deleting keeps the end in view and scrolls back until the text fits again.
    s.h.deleteBackward();
    s.h.step();
    // With 39 characters the text is still too wide, so its right end stays put and its start
    // moves right.
    EXPECT_FLOAT_EQ(drawnText(s.h, *s.field).bounds.getMaxX(), text.bounds.getMaxX());
    // 31 of the 40 characters are now gone. The nine left fit, as twelve are narrower than the box
    // in the test above, so the scroll and the clip must both go.
    for (int i = 0; i < 30; ++i) s.h.deleteBackward();
    s.h.step();
    const DrawnQuad back = drawnText(s.h, *s.field);
    EXPECT_FLOAT_EQ(back.bounds.getMinX(), kFieldBox.getMinX());
    EXPECT_EQ(back.clip, kNoClip);
}

// Entered text scrolls to its end, but an overflowing placeholder is pinned at the left edge and
// cut off on the right.
TEST(TextField, LongPlaceholderIsOneLineShowingItsStart) {
    FieldScreen s;
    s.field->setPlaceHolder("type every word of this paragraph here please");
    s.h.step();
    ASSERT_GT(s.field->getTextSize().width, 400);
    const DrawnQuad text = drawnText(s.h, *s.field);
    EXPECT_FLOAT_EQ(text.bounds.size.height, s.field->getTextSize().height);
    EXPECT_FLOAT_EQ(text.bounds.getMinX(), kFieldBox.getMinX());
    EXPECT_EQ(text.clip, kFieldBox);
}

TEST(TextField, CharacterPositionsAreWhereTheGlyphsAndTheCaretAreDrawn) {
    const struct {
        TextAlignment alignment;
        std::string text;
    } cases[] = {
        {TextAlignment::Left, "wave"},
        {TextAlignment::Center, "aé€b"},  // one, two, three and one bytes
        {TextAlignment::Right, "word"},
        {TextAlignment::Left, std::string(40, 'w')},  // scrolled: its start is left of the box
        {TextAlignment::Left, ""},
        {TextAlignment::Center, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " aligned " + std::to_string(static_cast<int>(c.alignment)));
        FieldScreen s(c.alignment);
        // Attached, so that the caret is drawn and is the last quad, even when there is no text.
        s.field->attachWithIME();
        s.field->setString(c.text);
        s.h.step();
        // getCharacterX() measures from the left edge of the box, while quads are in screen
        // coordinates.
        const float left = kFieldBox.getMinX();
        const std::size_t count = s.field->getCharCount();
        // At the end (and past it): where the caret, the last quad, is drawn.
        const DrawnQuad caret = drawnQuads(s.h.lastDrawList()).back();
        EXPECT_NEAR(s.field->getCharacterX(count), caret.bounds.getMinX() - left, 0.01f);
        // An index past the end gives the end position.
        EXPECT_EQ(s.field->getCharacterX(count + 3), s.field->getCharacterX(count));
        if (c.text.empty()) continue;

        // For the scrolled case both sides are negative, as the first character lies left of the
        // box.
        EXPECT_NEAR(s.field->getCharacterX(0), drawnText(s.h, *s.field).bounds.getMinX() - left,
                    0.01f);
        // Each character starts where the glyphs before it end, a whole character at a time.
        std::size_t byte = 0;
        for (std::size_t i = 1; i < count; ++i) {
            // Moves to the first byte of the next character. For "aé€b" the byte offsets are 1, 3
            // and 6, so the measured prefixes are "a", "aé" and "aé€".
            do ++byte;  // past the continuation bytes of a character
            while ((static_cast<unsigned char>(c.text[byte]) & 0xC0) == 0x80);
            const float prefix = s.field->measureText(c.text.substr(0, byte)).width;
            EXPECT_FLOAT_EQ(s.field->getCharacterX(i), s.field->getCharacterX(0) + prefix) << i;
            EXPECT_GT(s.field->getCharacterX(i), s.field->getCharacterX(i - 1)) << i;
        }
    }
}

TEST(TextField, ClipOfALongWordStaysInsideAnOuterClip) {
    Harness h;
    auto scene = Scene::create();
    auto list = ColorLayer::create({0, 0, 0, 0}, 768, 300);
    auto view = ScrollView::create({768, 300}, list.get());  // shows y 0..300
    auto field = TextField::create("", {400, 80}, TextAlignment::Left, "", 35);
    field->setPosition(384, 300);
    field->setString(std::string(40, 'w'));
    list->addChild(field);
    scene->addChild(view);
    h.runScene(scene);
    h.step();
    // The field's box spans y 260 to 340 and the view ends at 300, so the overlap is 40 high.
    // Using the field's own box alone would draw outside the view.
    EXPECT_EQ(drawnText(h, *field).clip, (Rect{184, 260, 400, 40}));
}

}  // namespace
