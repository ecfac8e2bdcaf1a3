#include <optional>
#include <string>

#include "GameLayerFixture.h"
#include "engine/scene/TextField.h"
#include "game/PowerupType.h"
#include "game/RunReport.h"

namespace {

class GameLayerScore : public GameLayerFixture {
protected:
    /// Starts the level and runs the countdown up to the frame whose clock "GO!" read.
    KXGameLayer* startAtGo(int stage = 0, int level = 0) {
        skipIntroductions();
        KXGameLayer* level_ = startLevel(stage, level);
        while (!level_->isStarted()) h.step();
        return level_;
    }

    /// Plays `actions` one every 0.2 s (12 frames), the first 0.2 s after "GO!": a character
    /// is a key, '<' backspace and '#' autofill. The keys go to the field as the keyboard
    /// hands them over, so the level is still there to read after the last.
    static constexpr int kFramesPerAction = 12;
    void play(KXGameLayer* level, const std::string& actions) {
        engine::TextField* field = level->getTextField();
        for (char a : actions) {
            h.step(kFramesPerAction);
            if (a == '<')
                field->deleteBackward();
            else if (a == '#')
                level->applyPowerUp(kPowerupAutofill);
            else
                field->insertText(std::string(1, a));
        }
    }
};

// Each figure worked out by hand from the actions, 0.2 s apart: a run of A actions ends 0.2 A
// s after "GO!", and one whose first key is action K was typed for 0.2 (A - K) s. Accuracy is
// right words over all submitted; keys right and the standard speed ((right keys / 5) a
// minute) count every key typed, a key later deleted too, and no backspace.
TEST_F(GameLayerScore, ATableOfRunsStoresEveryWordAndFiguresInRange) {
    writeParagraphs(0, {"on a windy day"});  // 4 words, 15 keys with their spaces
    const struct {
        const char* what;
        std::string actions;
        int wrongWords;
        float accuracy, wpm;
        std::optional<float> keys, standard;
    } runs[] = {
        // 15 actions: 3 s; 15 right keys in 2.8 s.
        {"clean", "on a windy day ", 0, 1.0f, 4 / (3.0f / 60), 100.0f, 3 / (2.8f / 60)},
        // Space pressed 25 times on a wrong word: 25 refused words, 41 keys of which 15
        // right, 42 actions (a backspace): 8.4 s; 8.2 s typed.
        {"refused spaces", "of" + std::string(25, ' ') + "<n a windy day ", 25, 4 / 29.0f,
         4 / (8.4f / 60), 100 * 15 / 41.0f, 3 / (8.2f / 60)},
        // A right "i" deleted and typed again, an "m" for the "n" mended: 17 keys, 16 right,
        // no word refused; 19 actions: 3.8 s, 3.6 s typed.
        {"backspaces", "on a wi<im<ndy day ", 0, 1.0f, 4 / (3.8f / 60), 100 * 16 / 17.0f,
         16 / 5.0f / (3.6f / 60)},
        // "widny" submitted: the d, the two letters after it and the space are wrong; three
        // backspaces mend it. 19 keys, 15 right; 22 actions: 4.4 s, 4.2 s typed.
        {"a refused word mended", "on a widny <<<ndy day ", 1, 4 / 5.0f, 4 / (4.4f / 60),
         100 * 15 / 19.0f, 3 / (4.2f / 60)},
        // Autofill types the last two words, the last one counted: 7 actions, 1.4 s; 5 keys
        // typed in 1.2 s.
        {"autofill to the end", "on a ##", 0, 1.0f, 4 / (1.4f / 60), 100.0f, 1 / (1.2f / 60)},
        // No key at all, in under a second: no typists' figures, and nothing divides by zero.
        {"all autofilled", "####", 0, 1.0f, 4 / (0.8f / 60), std::nullopt, std::nullopt},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        db().updateLives(5);
        KXGameLayer* level = startAtGo();
        play(level, r.actions);
        ASSERT_TRUE(level->isOver());
        EXPECT_EQ(level->getScore().getCorrectWords(), 4) << "every word, the last one too";
        EXPECT_EQ(level->getScore().getWrongWords(), r.wrongWords);
        h.step();
        ASSERT_TRUE(levelEndShows());

        // What the level end shows with "%0.2f" (its own tests check the label).
        EXPECT_FLOAT_EQ(session().lastRunAccuracy, r.accuracy);
        EXPECT_NEAR(db().getLevelWpm(0, 0), r.wpm, 0.006);
        const auto history = db().getRecentHistory(1);
        ASSERT_EQ(history.size(), 1u);
        EXPECT_NEAR(history[0].wpm, r.wpm, 0.006);
        EXPECT_NEAR(history[0].accuracy, r.accuracy, 0.0001) << "kept with four decimals";
        ASSERT_EQ(history[0].keystrokeAccuracy.has_value(), r.keys.has_value());
        ASSERT_EQ(history[0].standardWpm.has_value(), r.standard.has_value());
        if (r.keys) {
            EXPECT_NEAR(*history[0].keystrokeAccuracy, *r.keys, 0.006);
            EXPECT_NEAR(*history[0].standardWpm, *r.standard, 0.006);
        }
    }
}

// 20 words at 10 WPM: 120 s. Typed clean, the 5th, 10th, 15th and 20th words earn Well Done,
// Hot Damn, Well Done and Hot Damn: 6 bonus seconds and 25 + 2 x 5 + 2 x 10 coins. With 46 s
// left before the last word, its two seconds make the 48 that three stars need (two fifths).
TEST_F(GameLayerScore, ACleanFirstWinPaysTheLastWordsStreakRewardBeforeTheStars) {
    writeParagraphs(0, {words(20)});
    const int coinsBefore = db().getUserCoins();
    KXGameLayer* level = startAtGo();
    typeCurrentWords(level, 19);
    while (level->getScore().getRemainingSeconds() > 46) h.step();
    ASSERT_EQ(level->getScore().getRemainingSeconds(), 46);
    ASSERT_EQ(level->getScore().getBonusSeconds(), 4);
    level->getTextField()->insertText("w");
    level->getTextField()->insertText("2");
    level->getTextField()->insertText("0");
    level->getTextField()->insertText(" ");
    ASSERT_TRUE(level->isOver());
    EXPECT_EQ(level->getScore().getCorrectWords(), 20);
    EXPECT_EQ(level->getScore().getHotDamnCount(), 2);
    h.step();
    ASSERT_TRUE(levelEndShows());

    EXPECT_EQ(lastRunReport().stars.bonus, 6);
    EXPECT_EQ(lastRunReport().stars.left, 48);
    EXPECT_EQ(db().getLevelStars(0, 0), 3);
    EXPECT_EQ(session().lastRunCoins, 25 + 10 + 20 + 100) << "with the first three stars' bonus";
    EXPECT_EQ(db().getUserCoins(), coinsBefore + 155);
}

}  // namespace
