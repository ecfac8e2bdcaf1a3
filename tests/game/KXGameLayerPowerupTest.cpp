/*
 * Uses each power-up inside a running level and checks its effect on the words, the hurdles, the
 * clock and the score. Each test starts a level, calls applyPowerUp and then steps the clock
 * through whatever the power-up does over time. The word booster and the bomb switch the power-up
 * menu off while they run, so several tests watch for the moment it comes back. Where a power-up
 * ends the level, the stored accuracy tells whether its last word was counted before the results
 * were worked out.
 */
#include "GameLayerFixture.h"
#include "game/KXHurdelLayer.h"
#include "game/PowerupType.h"

namespace {

class GameLayerPowerups : public GameLayerFixture {
protected:
    /// Long words only, so the stage's hurdles have words to sit on.
    static std::string longWords(int count) {
        std::string text;
        // Numbering starts at 10, so up to 90 words all have six letters and no two are alike.
        // Index 2 is "word12", which the bomb test relies on.
        for (int i = 0; i < count; ++i) text += (i ? " word" : "word") + std::to_string(10 + i);
        return text;
    }

    bool hudEnabled(KXGameLayer* level) const {
        return level->getHud()->getPowerupMenu()->isEnabled();
    }
};

TEST_F(GameLayerPowerups, AutofillTypesTheCurrentWordOutsideTheStreak) {
    writeParagraphs(0, {words(10)});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 4);
    level->applyPowerUp(kPowerupAutofill);
    EXPECT_EQ(level->getScore().getCorrectWords(), 5);
    EXPECT_EQ(level->getParagraph()->getCurrentWordText(), "w6");
    // Autofill raises the correct count to 5 but leaves the streak at 4, neither adding to it nor
    // breaking it. The next typed word is therefore the fifth in a row.
    EXPECT_EQ(level->getScore().getStreak(), 4);
    typeCurrentWords(level, 1);
    EXPECT_EQ(level->getScore().getWellDoneCount(), 1) << "the fifth typed word in a row earns it";
}

TEST_F(GameLayerPowerups, AutofillOnTheLastWordEndsTheLevelWithThatWordCounted) {
    writeParagraphs(0, {words(3)});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 1);
    submit("oops");
    clearField(level);
    typeCurrentWords(level, 1);
    level->applyPowerUp(kPowerupAutofill);
    h.step();
    EXPECT_TRUE(levelEndShows());
    // Three right of four submitted; without the autofilled word it would be 2/3.
    EXPECT_FLOAT_EQ(session().lastRunAccuracy, 3.0f / 4.0f);
}

TEST_F(GameLayerPowerups, RemoversTakeOnlyTheFirstHurdleOfTheirKind) {
    writeParagraphs(1, {longWords(12)});  // stage 1, level 0: two rocks
    KXGameLayer* level = playLevel(1, 0);
    KXParagraph* paragraph = level->getParagraph();
    ASSERT_EQ(paragraph->getHurdleSprites().size(), 2u);
    // A copy, so it still holds both word indexes after the hammer has removed one.
    const std::vector<int> before = paragraph->getHurdleWordIndexes();

    // A remover with no hurdle of its kind must leave the others alone. Both rocks have to survive
    // these two calls for the hammer check to mean anything.
    level->applyPowerUp(kPowerupScissor);  // no plants here
    level->applyPowerUp(kPowerupWater);    // no fires either
    EXPECT_EQ(paragraph->getHurdleWordIndexes(), before);

    level->applyPowerUp(kPowerupHammer);
    EXPECT_EQ(paragraph->getHurdleWordIndexes(), std::vector<int>{before[1]});
}

TEST_F(GameLayerPowerups, TheWordBoosterTypesLetterByLetterAndSubmits) {
    // Seven words, two more than the booster types, so the level goes on afterwards and the menu
    // can be seen to return.
    writeParagraphs(0, {"abcdef gh ij kl mn op qr"});
    KXGameLayer* level = playLevel();
    level->applyPowerUp(kPowerupWordBooster);
    EXPECT_FALSE(hudEnabled(level));
    // The first letter shows at once, then one more every 0.1 s.
    const char* prefixes[] = {"a", "ab", "abc", "abcd", "abcde", "abcdef"};
    for (const char* prefix : prefixes) {
        EXPECT_EQ(level->getTextField()->getString(), prefix);
        // Six of these steps bring the clock to 0.6 seconds, when the tick that submits the word
        // comes. A word therefore costs its letters plus one tick.
        h.stepSeconds(0.1);
    }
    // The seventh tick submitted the six-letter word.
    EXPECT_EQ(level->getTextField()->getString(), "");
    EXPECT_EQ(level->getScore().getCorrectWords(), 1);
    EXPECT_EQ(level->getParagraph()->getCurrentWordText(), "gh");

    // Five words: 7 + 3 * 4 = 19 ticks (the last at 1.8 s); the HUD comes back at 2.0 s.
    h.stepSeconds(1.25);
    EXPECT_EQ(level->getScore().getCorrectWords(), 5);
    EXPECT_EQ(level->getScore().getStreak(), 0);
    h.stepSeconds(0.1);
    EXPECT_FALSE(hudEnabled(level));
    h.stepSeconds(0.1);
    EXPECT_TRUE(hudEnabled(level));
    EXPECT_EQ(level->getParagraph()->getCurrentWordText(), "op");
}

TEST_F(GameLayerPowerups, TheWordBoosterTypesWholeCharacters) {
    writeParagraphs(0, {"café Jürgen naïve w4 w5 w6"});
    KXGameLayer* level = playLevel();
    level->applyPowerUp(kPowerupWordBooster);
    // Each row ends with an empty string for the tick that submits the word and clears the field.
    // Cutting by bytes would show half of an é or ü.
    const std::vector<const char*> shown[] = {{"c", "ca", "caf", "café", ""},
                                              {"J", "Jü", "Jür", "Jürg", "Jürge", "Jürgen", ""}};
    for (const auto& word : shown)
        for (const char* prefix : word) {
            EXPECT_EQ(level->getTextField()->getString(), prefix);
            h.stepSeconds(0.1);
        }
    EXPECT_EQ(level->getScore().getCorrectWords(), 2);

    // A tick a character, not a byte: 5 + 7 + 6 + 3 + 3 = 24, the HUD back at 2.5 s.
    h.stepSeconds(1.25);
    EXPECT_FALSE(hudEnabled(level));
    h.stepSeconds(0.1);
    EXPECT_TRUE(hudEnabled(level));
    EXPECT_EQ(level->getScore().getCorrectWords(), 5);
    EXPECT_EQ(level->getParagraph()->getCurrentWordText(), "w6");
}

TEST_F(GameLayerPowerups, TheWordBoosterCanFinishTheLevelWithItsLastWordCounted) {
    writeParagraphs(0, {"one two three"});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 1);
    submit("oops");
    clearField(level);
    level->applyPowerUp(kPowerupWordBooster);
    // Only two words are left, so the booster stops short of its usual five. Its tenth and last
    // tick comes at 0.9 seconds and ends the level.
    h.stepSeconds(1.0);  // 4 + 6 ticks
    EXPECT_TRUE(levelEndShows());
    EXPECT_EQ(db().getLevelStars(0, 0), 3);
    // Three right of four submitted; without the booster's last word it would be 2/3.
    EXPECT_FLOAT_EQ(session().lastRunAccuracy, 3.0f / 4.0f);
}

TEST_F(GameLayerPowerups, TheBombClearsEveryHurdleEvenAfterAScissor) {
    // The empty entries only fill levels 0 to 2, so that the long text lands at index 3.
    writeParagraphs(0, {"", "", "", longWords(20)});  // stage 0, level 3: four plants
    KXGameLayer* level = playLevel(0, 3);
    KXParagraph* paragraph = level->getParagraph();
    ASSERT_EQ(paragraph->getHurdleSprites().size(), 4u);
    typeCurrentWords(level, 2);
    level->applyPowerUp(kPowerupScissor);
    ASSERT_EQ(paragraph->getHurdleSprites().size(), 3u);

    level->applyPowerUp(kPowerupBomb);
    EXPECT_TRUE(paragraph->getHurdleSprites().empty());
    EXPECT_TRUE(paragraph->getHurdleWordIndexes().empty());
    EXPECT_FALSE(hudEnabled(level));
    ASSERT_NE(level->getLayout().backdrop->getChildByTag(KXLevelPowerups::kBoosterOverlayTag),
              nullptr);
    // Hurdles cleared by the bomb must go at once. The scissored one may still be playing its own
    // removal, so one layer is allowed.
    EXPECT_TRUE(h.findAll([](engine::Node* n) { return dynamic_cast<KXHurdelLayer*>(n); }).size() <=
                1)
        << "only the scissored plant may still be animating away";

    // The current word leads the first line; the order is kept.
    const auto& labels = paragraph->getWordLabels();
    // 20 words less the two typed. The bomb lays out only the words still to be typed, so the
    // first label is the current word.
    ASSERT_EQ(labels.size(), 18u);
    EXPECT_EQ(labels[0]->getString(), "word12");
    for (const auto& label : labels) {
        // The first line has the greatest y, so no label may sit above the first one, and within
        // its line none may sit to its left.
        EXPECT_LE(label->getPositionY(), labels[0]->getPositionY());
        if (label->getPositionY() == labels[0]->getPositionY()) {
            EXPECT_GE(label->getPositionX(), labels[0]->getPositionX());
        }
    }

    h.stepSeconds(1.0);
    EXPECT_TRUE(hudEnabled(level));
    EXPECT_EQ(level->getLayout().backdrop->getChildByTag(KXLevelPowerups::kBoosterOverlayTag),
              nullptr);
    EXPECT_EQ(level->getPosition(), (engine::Vec2{0, 0})) << "the jolts end where they began";
    // Typing has to work again on the rebuilt lines. The count goes from 2 to 3, so the bomb
    // itself typed nothing.
    typeCurrentWords(level, 1);
    EXPECT_EQ(level->getScore().getCorrectWords(), 3);
}

TEST_F(GameLayerPowerups, TheTimeFreezerStopsTheClockAndTheSpeedForTenSeconds) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 3);
    h.stepSeconds(1.95);
    // Taken just before freezing, a little over 2 seconds into the run, so it is 118 of 120.
    const int remaining = level->getScore().getRemainingSeconds();
    level->applyPowerUp(kPowerupFreeze);
    ASSERT_NE(level->getLayout().backdrop->getChildByTag(KXLevelPowerups::kFreezerTag), nullptr);

    h.stepSeconds(10.0);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), remaining);
    // The clock goes on from where it stopped and counts two more seconds, down to 116. The speed
    // is then 3 words in 4 seconds, or 45 WPM. Counting the frozen time as well would give about
    // 13.
    h.stepSeconds(2.5);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), remaining - 2);
    const int used = level->getScore().getTotalSeconds() - level->getScore().getRemainingSeconds();
    EXPECT_FLOAT_EQ(level->getScore().getWpm(), 3.0f / (static_cast<float>(used) / 60.0f))
        << "as if the frozen seconds had not passed";
    // The freezer node stays on the backdrop after it has faded, so it is looked up again and its
    // opacity read.
    EXPECT_EQ(level->getLayout()
                  .backdrop->getChildByTag(KXLevelPowerups::kFreezerTag)
                  ->getDisplayedOpacity(),
              0);
}

TEST_F(GameLayerPowerups, ThePauseButtonOpensThePausePopup) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    // The pause button shares the power-up call and is number 0 there.
    level->applyPowerUp(0);
    EXPECT_NE(level->getPausePopup(), nullptr);
}

}  // namespace
