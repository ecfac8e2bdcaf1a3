/*
 * Plays levels on the headless harness with the typing coach switched on, and checks what its
 * on-screen keyboard shows the player. The tests share one path: store the settings, write a
 * paragraph, build the level with playLevel, type some text, run a frame, then compare the coach's
 * key indexes with the lights and labels drawn. The settings and the paragraph must be in place
 * before playLevel, since the level is built there. The small helpers at the top turn nodes and
 * key indexes into plain values, so that a hidden or absent item compares as false, an empty
 * string or a missing entry.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "GameLayerFixture.h"
#include "app/CoachSettings.h"
#include "engine/base/Log.h"
#include "engine/service/Keymap.h"
#include "game/KXHurdelLayer.h"
#include "game/KXTypingCoach.h"

namespace {

using quill::KeyboardLayout;

/// Drawn as the player sees it: in a scene, the node and every ancestor visible, the node not
/// transparent.
bool shown(const engine::Node* node) {
    // Opacity is tested on the node alone, while visibility is tested on the whole chain above it.
    // A null node counts as not shown, so callers can pass a getter's result straight in.
    if (!node || node->getOpacity() == 0) return false;
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        // The scene's own visible flag has been checked just before, so a hidden scene hides
        // everything in it.
        if (dynamic_cast<const engine::Scene*>(node)) return true;
    }
    // The chain ended without meeting a scene: the node is detached, and its visible flags mean
    // nothing to the player.
    return false;
}

// Two opposite corners are converted, so scaling and moving by the ancestors are included. The
// result is the true box only for nodes that are not rotated.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace({0, 0});
    const engine::Vec2 high = node->convertToWorldSpace({size.width, size.height});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

class GameLayerCoach : public GameLayerFixture {
protected:
    void SetUp() override {
        GameLayerFixture::SetUp();
        // Set before any level exists; a test that wants the coach off overrides it before it
        // calls playLevel.
        quill::CoachSettings::setOn(true);
    }

    /// The name of a key on the level's keyboard, "" for none.
    static std::string keyName(KXGameLayer* level, int key) {
        // The coach reports -1 when no key applies. Any other index goes through at(), so one past
        // the layout's keys throws instead of reading stray memory.
        if (key < 0) return "";
        const auto& keys = level->getCoach()->getKeyboard()->getLayout().keys();
        return keys.at(static_cast<std::size_t>(key)).name;
    }

    /// The finger named on the keyboard, "" for none.
    static std::string fingerShown(KXKeyboardNode* keyboard) {
        const engine::Label* label = keyboard->getFingerLabel();
        // A hidden label may still hold its last text, so only a label in view is reported.
        return label && shown(label) ? label->getString() : "";
    }

    /// The paragraph's word labels the player can see.
    std::vector<std::string> wordsShown(KXGameLayer* level) const {
        std::vector<std::string> out;
        for (const auto& label : level->getParagraph()->getWordLabels())
            if (shown(label.get())) out.push_back(label->getString());
        return out;
    }
};

TEST_F(GameLayerCoach, WithTheSettingOffTheLevelIsAsItWas) {
    quill::CoachSettings::setOn(false);
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    EXPECT_EQ(level->getCoach(), nullptr);
    EXPECT_FALSE(level->hasFairPause());
    EXPECT_EQ(h.findByFrameName("coachKey.png"), nullptr);
    // From here on this local hides the fixture's words() helper, so the paragraph has to be
    // written above it.
    const std::size_t words = wordsShown(level).size();
    // With no words in view at the start, the comparison after the pause would hold for an empty
    // screen too.
    ASSERT_GT(words, 0u);
    level->showPausePopup();
    EXPECT_EQ(wordsShown(level).size(), words) << "the pause shows the paragraph as before";
}

TEST_F(GameLayerCoach, LightsTheNextKeyItsShiftAndFingerAsTheWordIsTyped) {
    writeParagraphs(0, {"Tom ran, fast. " + words(20)});
    KXGameLayer* level = playLevel();
    KXTypingCoach* coach = level->getCoach();
    ASSERT_NE(coach, nullptr);
    EXPECT_EQ(&coach->getKeyboard()->getLayout(), &KeyboardLayout::usQwerty())
        << "headless: the fallback, whatever the machine's keyboard";
    // The rows build on each other: each types on from where the previous one left the field.
    // After "T" and "om" the word Tom is complete, so space is next; "x" then makes the field
    // wrong and backspace is next; "<" removes the x and space is next again.
    struct Step {
        const char* type;  // then "<" deletes one character
        const char* key;
        const char* shift;
        const char* finger;
    } steps[] = {
        {"", "t", "shift-right", "left index"},
        {"T", "o", "", "right ring"},
        {"om", "space", "", "thumb"},
        {"x", "backspace", "", "right pinky"},
        {"<", "space", "", "thumb"},
        {" ", "r", "", "left index"},
        {"ran", ",", "", "right middle"},
        {"q", "backspace", "", "right pinky"},
        {"<, ", "f", "", "left index"},
    };
    for (const auto& step : steps) {
        // The string goes in one character at a time so that deletions can be mixed with typing.
        // The last row, "<, ", deletes the q, types the comma and the space, and so arrives at the
        // f of "fast.".
        for (const char* c = step.type; *c; ++c) {
            if (*c == '<')
                h.deleteBackward();
            else
                h.typeText(std::string(1, *c));
        }
        h.step();
        const std::string what = std::string("after \"") + step.type + "\"";
        EXPECT_EQ(keyName(level, coach->getNextKey()), step.key) << what;
        EXPECT_EQ(keyName(level, coach->getNextShift()), step.shift) << what;
        KXKeyboardNode* keyboard = coach->getKeyboard();
        EXPECT_EQ(fingerShown(keyboard), step.finger) << what;
        // Stops the test at the first row without a light, as the position and name checks below
        // describe a light in view.
        ASSERT_TRUE(shown(keyboard->getNextLight())) << what;
        EXPECT_EQ(keyboard->getNextLight()->getPosition(), keyboard->keyCentre(coach->getNextKey()))
            << what;
        EXPECT_EQ(keyboard->getNextLight()->getName(), std::string("coach-next:") + step.key);
        // An empty shift name in the row means that the shift light must be hidden, not merely
        // unnamed.
        EXPECT_EQ(shown(keyboard->getShiftLight()), *step.shift != '\0') << what;
        EXPECT_TRUE(shown(keyboard->getHomeMarker())) << what;
    }
}

TEST_F(GameLayerCoach, AWrongKeyFlashesRedForAMomentAndAKeyOffTheLayoutLightsNothing) {
    writeParagraphs(0, {"cat " + words(20)});
    KXGameLayer* level = playLevel();
    KXKeyboardNode* keyboard = level->getCoach()->getKeyboard();
    engine::Sprite* wrong = keyboard->getWrongLight();
    const KeyboardLayout& us = keyboard->getLayout();

    h.typeText("c");
    h.step();
    EXPECT_FALSE(shown(wrong)) << "a right key does not flash";
    h.typeText("s");
    h.step();
    ASSERT_TRUE(shown(wrong));
    EXPECT_EQ(wrong->getName(), "coach-wrong:s");
    EXPECT_EQ(wrong->getPosition(), keyboard->keyCentre(us.keyNamed("s")));
    EXPECT_EQ(wrong->getColor(), KXKeyboardNode::kWrongColour);
    // The extra tenth of a second puts the check clearly past the end of the flash.
    h.stepSeconds(KXKeyboardNode::kFlashSeconds + 0.1);
    EXPECT_FALSE(shown(wrong)) << "only for a moment";

    h.deleteBackward();
    h.typeText(" ");  // the word is not complete: the space is wrong too
    h.step();
    EXPECT_EQ(wrong->getName(), "coach-wrong:space");
    h.stepSeconds(KXKeyboardNode::kFlashSeconds + 0.1);

    h.typeText("\xC3\xA9");  // é: no key on a US keyboard
    h.step();
    // The flash of the space has already run out, so a light seen here could only come from this
    // character.
    EXPECT_FALSE(shown(wrong));
    EXPECT_EQ(keyName(level, level->getCoach()->getNextKey()), "backspace");
}

TEST_F(GameLayerCoach, TheStoredLayoutIsTheOneDrawn) {
    quill::CoachSettings::setLayoutChoice("fr");
    writeParagraphs(0, {"am " + words(20)});
    KXGameLayer* level = playLevel();
    KXKeyboardNode* keyboard = level->getCoach()->getKeyboard();
    if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";
    // Compares addresses: the keyboard must use the very layout object that the lookup returns,
    // not an equal copy.
    EXPECT_EQ(&keyboard->getLayout(), KeyboardLayout::forLayout("fr", ""));
    // On AZERTY the a sits where a US keyboard has its q, under the left pinky.
    EXPECT_EQ(keyName(level, level->getCoach()->getNextKey()), "a");
    EXPECT_EQ(fingerShown(keyboard), "left pinky");
    EXPECT_EQ(
        keyboard->getLayout().keys()[static_cast<std::size_t>(level->getCoach()->getNextKey())].x,
        KeyboardLayout::usQwerty()
            .keys()[static_cast<std::size_t>(KeyboardLayout::usQwerty().keyNamed("q"))]
            .x);
}

// The system's keymap, AltGr and dead keys included; the shots go beside the test binary for
// the eye (docs/coach.md shows them).
TEST_F(GameLayerCoach, AltGrAndADeadKeyThenItsLetterAreLitInTurn) {
    if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";
    struct Case {
        const char* layout;
        const char* at;     // the key of @, with AltGr
        const char* dead;   // the dead key of ê
        char32_t deadCode;  // what the dead key reports as it goes down
    } cases[] = {
        // Under X the dead key comes as the US key in its place; a backend that knows its
        // accent gives that.
        {"de", "q", "^", U'`'},
        {"fr", "\u00E0", "^", U'^'},
    };
    // Each round replaces the paragraph and builds a new level, so the second layout starts with
    // an empty field and a fresh coach.
    for (const Case& c : cases) {
        quill::CoachSettings::setLayoutChoice(c.layout);
        writeParagraphs(0, {"a@b t\u00EAte " + words(20)});
        KXGameLayer* level = playLevel();
        KXTypingCoach* coach = level->getCoach();
        ASSERT_NE(coach, nullptr);
        KXKeyboardNode* keyboard = coach->getKeyboard();
        const std::string what = c.layout;

        h.typeText("a");
        h.step();
        EXPECT_EQ(keyName(level, coach->getNextKey()), c.at) << what;
        EXPECT_EQ(keyName(level, coach->getNextAltGr()), "altgr") << what;
        EXPECT_EQ(keyName(level, coach->getNextShift()), "") << what;
        EXPECT_TRUE(shown(keyboard->getAltGrLight())) << what;
        EXPECT_EQ(keyboard->getAltGrLight()->getName(), "coach-altgr:altgr");
        h.saveScreenshot(std::string(c.layout) + "-coach-altgr.png");

        // Finishes "a@b", submits it and types the first t of the next word, which leaves ê as the
        // character to make.
        h.typeText("@b t");
        h.step();
        EXPECT_TRUE(coach->isDeadStep()) << what;
        EXPECT_EQ(keyName(level, coach->getNextKey()), c.dead) << what;
        EXPECT_FALSE(shown(keyboard->getAltGrLight())) << what;
        h.saveScreenshot(std::string(c.layout) + "-coach-dead-key.png");
        // The dead key goes down as a key press without text. The field does not change, yet the
        // coach must move on from the accent to the letter e.
        h.pressKey(static_cast<int>(c.deadCode));
        h.step();
        EXPECT_FALSE(coach->isDeadStep()) << what;
        EXPECT_EQ(keyName(level, coach->getNextKey()), "e") << what;
        h.saveScreenshot(std::string(c.layout) + "-coach-dead-then-e.png");
        // The input method hands over the composed letter as one text event.
        h.typeText("\u00EA");
        h.step();
        EXPECT_EQ(keyName(level, coach->getNextKey()), "t") << what;
        EXPECT_FALSE(coach->isDeadStep());
        h.typeText("te ");
        h.step();
    }
}

TEST_F(GameLayerCoach, ACharacterTheKeymapCannotMakeIsSaidSoAndLoggedOnce) {
    writeParagraphs(0, {"caf\u00E9 caf\u00E9 " + words(20)});
    engine::logbuffer::setEcho(false);
    // Emptied before the level is built, so the count at the end covers this level's lines only.
    engine::logbuffer::clear();
    KXGameLayer* level = playLevel();
    KXKeyboardNode* keyboard = level->getCoach()->getKeyboard();
    EXPECT_FALSE(shown(keyboard->getNotOnKeyboardLabel()));
    h.typeText("caf");
    h.step();
    EXPECT_EQ(level->getCoach()->getNextKey(), -1) << "US has no key for \u00E9";
    EXPECT_TRUE(shown(keyboard->getNotOnKeyboardLabel()));
    EXPECT_EQ(keyboard->getNotOnKeyboardLabel()->getString(), "not on this keyboard");
    // Completes the first word and stops before the é of the second, which brings the same missing
    // character up again.
    h.typeText("\u00E9 caf");
    h.step();
    EXPECT_TRUE(shown(keyboard->getNotOnKeyboardLabel()));
    h.typeText("\u00E9");
    h.step();
    EXPECT_FALSE(shown(keyboard->getNotOnKeyboardLabel())) << "the space bar is on it";
    const auto lines = engine::logbuffer::lines();
    // The é came up twice, once in each word, and must still have left a single line.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("cannot make \"\u00E9\"") != std::string::npos;
                            }),
              1);
    engine::logbuffer::setEcho(true);
}

TEST_F(GameLayerCoach, ThePanelFitsTheBottomQuarterClearOfTheParagraphHudAndPowerups) {
    for (int stage = 0; stage < 7; ++stage) {
        writeParagraphs(stage, {words(40)});
        // Gives the player three of each of these powerups, so that the HUD has their buttons to
        // check against the panel.
        for (int type = 5; type <= 7; ++type) db().updatePowerupStatus(type, 3);
        KXGameLayer* level = playLevel(stage, 0);
        ASSERT_NE(level->getCoach(), nullptr) << stage;
        const engine::Rect panel = level->getCoach()->getPanelRect();
        const std::string what = "stage " + std::to_string(stage);
        EXPECT_GE(panel.getMinX(), 0) << what;
        EXPECT_LE(panel.getMaxX(), 768) << what;
        EXPECT_GE(panel.getMinY(), 0) << what;
        // The height is 1024, so the panel's top edge may reach 256 at most.
        EXPECT_LE(panel.getMaxY(), 1024 / 4) << what;
        EXPECT_GT(panel.size.width, 700) << what << ": a keyboard one can read";

        std::vector<const engine::Node*> furniture = {
            level->getParagraphBoard(),
            level->getParagraphPanel(),
            level->getWpmLabel(),
            level->getInputMenu()->getChildren().front().get(),
            level->getHud()->getPauseItem(),
            level->getHud()->getBarBackground()};
        for (const auto& button : level->getHud()->getPowerupButtons())
            furniture.push_back(button.get());
        EXPECT_GE(level->getHud()->getPowerupButtons().size(), 4u) << what;
        for (const engine::Node* node : furniture)
            EXPECT_FALSE(panel.intersectsRect(worldBox(node)))
                << what << ": the panel covers a " << engine::testing::className(*node);
    }
}

TEST_F(GameLayerCoach, ThePauseHidesEveryWordOfTheParagraphUntilResumed) {
    std::string longWords;  // long enough for hurdles, which hide their words too
    // The running number makes each word different, so looking a label up by its text below cannot
    // hit another word.
    for (int i = 0; i < 40; ++i) longWords += "remarkable" + std::to_string(i) + " ";
    writeParagraphs(2, {longWords});
    KXGameLayer* level = playLevel(2, 0);
    ASSERT_TRUE(level->hasFairPause());
    const std::vector<std::string> before = wordsShown(level);
    ASSERT_GE(before.size(), 4u);
    // Without a hurdle the loop over the hurdles below would pass having checked nothing.
    ASSERT_FALSE(level->getParagraph()->getHurdleSprites().empty());

    h.pressBack();
    ASSERT_NE(level->getPausePopup(), nullptr);
    h.step();
    EXPECT_TRUE(wordsShown(level).empty());
    for (const auto& hurdle : level->getParagraph()->getHurdleSprites())
        EXPECT_FALSE(shown(hurdle.get()));
    EXPECT_FALSE(shown(level->getParagraphBoard()));
    // Searches by text through the harness rather than through the paragraph's own label list, so
    // a copy of a word drawn elsewhere would be noticed too.
    for (const std::string& word : before) {
        const engine::Node* label = h.findLabel(word);
        EXPECT_TRUE(!label || !shown(label)) << word << " can be read while paused";
    }

    h.pressBack();
    h.step();
    // The same words in the same order: pausing and resuming must not move the paragraph on.
    EXPECT_EQ(wordsShown(level), before);
    EXPECT_TRUE(shown(level->getParagraphBoard()));
}

}  // namespace
