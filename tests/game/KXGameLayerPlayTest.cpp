/*
 * Plays whole levels through the game layer on a simulated clock and checks both what the player
 * sees and what gets stored. The usual path is to write paragraph text for a stage, start a level,
 * type or autofill words, step the clock, then read the score while the level runs and the
 * database and session once it has ended. The text has to be written before the level starts,
 * since the level takes it up while being built. Tests that loop over cases keep one database
 * throughout, so those that depend on lives or stars set them again before each run.
 */
#include <algorithm>

#include "GameLayerFixture.h"
#include "engine/scene/TextField.h"
#include "engine/service/AudioEngine.h"

namespace {

class GameLayerPlay : public GameLayerFixture {
protected:
    /// Autofills everything left once `remaining` seconds of the budget are left; gives the
    /// speed shown just before.
    float finishWith(KXGameLayer* level, int remaining) {
        while (level->getScore().getRemainingSeconds() > remaining) h.step();
        // The loop ends at or below the requested figure, so this catches a budget that was
        // already lower or that skipped past it. Star and coin checks in the callers rest on this
        // exact second.
        EXPECT_EQ(level->getScore().getRemainingSeconds(), remaining);
        const float wpm = level->getScore().getWpm();
        // Read once before the loop, because every autofilled word lowers the count. Filling the
        // last one ends the level, so callers can check stored results straight after.
        const int left = level->getParagraph()->getNumberOfRemainingWords();
        for (int i = 0; i < left; ++i) level->applyPowerUp(1);
        return wpm;
    }

    // Matches part of a record entry, so a caller can give a piece of the file name without the
    // "effect play" prefix or the extension. It looks through everything recorded since the record
    // was last cleared.
    bool soundPlayed(const std::string& part) const {
        for (const auto& entry : engine::AudioEngine::getInstance()->getRecord())
            if (entry.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(GameLayerPlay, StartingALevelTakesALifeButNeverGoesBelowZero) {
    writeParagraphs(0, {words(20)});
    // The last pair is the edge case: with 0 lives the level still starts and the count stays at 0
    // instead of becoming -1.
    const struct { int before, after; } cases[] = {{5, 4}, {1, 0}, {0, 0}};
    for (const auto& c : cases) {
        db().updateLives(c.before);
        playLevel();
        EXPECT_EQ(db().getUserLives(), c.after) << "from " << c.before;
    }
}

// The budget is the time the whole paragraph takes at the target speed: 45 words at 15 WPM are 3
// minutes, so 180 seconds. A fraction is not kept: 7 words at 16 WPM give 26.25, stored as 26. The
// targets fit 10 + 3 per stage + 1 per level, with the level part going no higher than 9, which is
// why levels 9, 10 and 11 of stage 6 share 37.
TEST_F(GameLayerPlay, TargetSpeedAndTimeBudgetFollowStageAndLevel) {
    const struct {
        int stage, level, words;
        float target;
        int seconds;
    } cases[] = {
        {0, 0, 20, 10, 120}, {1, 2, 45, 15, 180}, {6, 9, 37, 37, 60},
        {6, 10, 37, 37, 60}, {6, 11, 37, 37, 60}, {2, 0, 7, 16, 26},
    };
    for (const auto& c : cases) {
        // Twelve paragraphs, because the cases reach level index 11 and a level without text of
        // its own does not play.
        std::vector<std::string> levels(12, words(c.words));
        writeParagraphs(c.stage, levels);
        KXGameLayer* level = playLevel(c.stage, c.level);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getScore().getTargetWpm(), c.target) << c.stage << "/" << c.level;
        EXPECT_EQ(level->getTotalWords(), c.words);
        EXPECT_EQ(level->getScore().getTotalSeconds(), c.seconds) << c.stage << "/" << c.level;
    }
}

TEST_F(GameLayerPlay, TheParagraphComesFromTheChosenCharactersStoryAndIgnoresExtraSpaces) {
    // The last argument picks the character whose story is written. Both stories sit at stage 0,
    // level 0, so only the chosen character can decide which one is loaded.
    writeParagraphs(0, {"  first   story  line "}, 1);
    writeParagraphs(0, {"second story"}, 2);
    KXGameLayer* level = playLevel();
    EXPECT_EQ(level->getTotalWords(), 3);
    EXPECT_EQ(level->getParagraph()->getCurrentWordText(), "first");

    // The choice is read when a level is built, so a new level has to be started before the second
    // story appears, and the pointer has to be taken again.
    settings().setIntegerForKey("CHARACTER", 2);
    level = playLevel();
    EXPECT_EQ(level->getTotalWords(), 2);
    EXPECT_EQ(level->getParagraph()->getCurrentWordText(), "second");
}

TEST_F(GameLayerPlay, CountsDownThreeTwoOneGoThenOpensTheKeyboard) {
    writeParagraphs(0, {words(20)});
    skipIntroductions();
    // Started without finishing the countdown, so that each of its steps can be looked at.
    KXGameLayer* level = startLevel();
    ASSERT_NE(level->getCountdownLabel(), nullptr);
    EXPECT_TRUE(level->isCountdownRunning());
    const char* shown[] = {"3", "2", "1", "GO!"};
    for (const char* text : shown) {
        EXPECT_EQ(level->getCountdownLabel()->getString(), text);
        EXPECT_EQ(level->isStarted(), std::string(text) == "GO!");
        // No step is taken once "GO!" shows, so the checks after the loop see the very moment the
        // level starts: 3 seconds have passed, one for each number.
        if (!level->isStarted()) h.stepSeconds(1.0);
    }
    EXPECT_TRUE(level->isStarted());
    EXPECT_FALSE(level->isCountdownRunning());
    EXPECT_TRUE(level->getTextField()->isAttachedWithIME());
    EXPECT_TRUE(level->getHud()->getPowerupMenu()->isEnabled());
    h.stepSeconds(0.3);
    // The label stays in place and only turns transparent, so its opacity is checked and not its
    // absence.
    EXPECT_EQ(level->getCountdownLabel()->getDisplayedOpacity(), 0) << "GO! fades out";
}

TEST_F(GameLayerPlay, OnlySingleCharactersAreTypedAndASpaceSubmits) {
    writeParagraphs(0, {"café au lait"});
    KXGameLayer* level = playLevel();
    engine::TextField* field = level->getTextField();

    field->insertText("caf");  // pasted or autocompleted: refused whole
    EXPECT_EQ(field->getString(), "");
    // The é takes two bytes in UTF-8, so a limit of one byte per insertion would refuse it. The
    // limit has to count characters.
    h.typeText("café");  // one key per letter, é included
    EXPECT_EQ(field->getString(), "café");
    h.typeText(" ");
    EXPECT_EQ(field->getString(), "") << "accepted words clear the field";
    EXPECT_EQ(level->getScore().getCorrectWords(), 1);
    EXPECT_EQ(level->getParagraph()->getCurrentWordText(), "au");
}

// A rejected word keeps its text in the field so the player can mend it. Here "w9" is submitted
// where "w1" is due, then one deletion and one letter make it right. The earlier mistake stays
// counted after the correction.
TEST_F(GameLayerPlay, AWrongWordBuzzesTurnsRedAndStaysForCorrection) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    engine::TextField* field = level->getTextField();

    submit("w9");
    EXPECT_TRUE(soundPlayed("wrongBuz"));
    EXPECT_EQ(field->getString(), "w9");
    EXPECT_EQ(field->getTextColor(), (engine::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(level->getScore().getWrongWords(), 1);

    h.deleteBackward();
    EXPECT_EQ(field->getString(), "w");
    h.typeText("1");
    EXPECT_EQ(field->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
    h.typeText(" ");
    EXPECT_EQ(level->getScore().getCorrectWords(), 1);

    // The accepted word has just cleared the field, so this space submits empty text. It raises
    // the wrong count from 1 to 2.
    h.typeText(" ");  // an empty field is a wrong word too
    EXPECT_EQ(level->getScore().getWrongWords(), 2);
}

TEST_F(GameLayerPlay, StreaksOfFiveAddASecondAndTenAddAnotherWithHotDamn) {
    writeParagraphs(0, {words(30)});
    KXGameLayer* level = playLevel();
    // Later checks compare with this figure, so they hold only while all the typing below takes
    // less than one counted second. Then the rewards alone move the budget.
    const int start = level->getScore().getRemainingSeconds();

    typeCurrentWords(level, 4);
    submit("oops");  // four correct then a wrong one: no reward, the count restarts
    clearField(level);
    typeCurrentWords(level, 4);
    EXPECT_EQ(level->getScore().getWellDoneCount(), 0);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), start);

    // This is the ninth correct word but only the fifth in a row since the mistake, so it earns
    // the first reward.
    typeCurrentWords(level, 1);
    EXPECT_EQ(level->getScore().getWellDoneCount(), 1);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), start + 1);
    EXPECT_NE(h.findLabel("Well Done!"), nullptr);

    typeCurrentWords(level, 5);
    EXPECT_EQ(level->getScore().getHotDamnCount(), 1);
    EXPECT_EQ(level->getScore().getWellDoneCount(), 1)
        << "the tenth word's Well Done becomes Hot Damn";
    // The fifth word gave 1 second and the tenth gives 2, so the total is 3. The tenth adds to the
    // Hot Damn count only, which leaves Well Done at 1.
    EXPECT_EQ(level->getScore().getRemainingSeconds(), start + 3);
    EXPECT_NE(h.findLabel("Hot Damn!"), nullptr);
}

TEST_F(GameLayerPlay, EverySecondTheSpeedIsMeasuredAndTheBudgetShrinks) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 3);
    // Less than 3 seconds is enough, because the frames spent on the countdown's end and on typing
    // three words already count. The third second has passed and the fourth has not, so 120
    // becomes 117.
    h.stepSeconds(2.9);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), 117);
    // 3 words in 3 seconds of typing.
    EXPECT_FLOAT_EQ(level->getScore().getWpm(), 60.0f);
    EXPECT_EQ(level->getWpmLabel()->getString(), "60.00");
}

TEST_F(GameLayerPlay, HurryUpShowsOnceWhenTooSlowAfterFiveSeconds) {
    writeParagraphs(0, {words(20)});
    // Nothing is typed, so the speed stays at 0, below the 10 WPM target. The message is absent at
    // 5.5 seconds and present at 6.5.
    playLevel();
    h.stepSeconds(5.5);
    EXPECT_EQ(h.findLabel("Hurry Up!"), nullptr);
    h.stepSeconds(1.0);
    EXPECT_NE(h.findLabel("Hurry Up!"), nullptr);
    h.stepSeconds(4.0);  // that presentation has gone; no second one comes
    EXPECT_EQ(h.findLabel("Hurry Up!"), nullptr);
}

TEST_F(GameLayerPlay, RunningOutOfTimeGivesNoStarsKeepsTheLifeAndStartsTheRefill) {
    writeParagraphs(0, {words(20)});
    db().updateLives(5);
    const int coinsBefore = db().getUserCoins();
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 5);  // one Well Done
    // Longer than the 120 second budget plus the 1 second the streak added, so the level has
    // surely run out.
    h.stepSeconds(125);
    EXPECT_TRUE(levelEndShows());
    EXPECT_EQ(db().getLevelStars(0, 0), 0);
    EXPECT_EQ(db().getUserLives(), 4);
    EXPECT_TRUE(session().isUpdatingLives());
    // 25 coins for playing plus 5 for the one Well Done. A loss still pays these, but no star
    // bonus.
    EXPECT_EQ(db().getUserCoins(), coinsBefore + 30);
    EXPECT_EQ(session().lastRunCoins, 30);
    EXPECT_EQ(db().getLevelStatus(0, 1), 0) << "a lost level opens nothing";
}

TEST_F(GameLayerPlay, TheWorkedExampleStoresEveryResult) {
    std::vector<std::string> levels(12, words(45));
    writeParagraphs(1, levels);
    db().updateLives(3);
    const int coinsBefore = db().getUserCoins();
    KXGameLayer* level = playLevel(1, 2);
    ASSERT_EQ(level->getScore().getTotalSeconds(), 180);
    typeCurrentWords(level, 5);
    // The mistake splits ten correct words into two streaks of five. Without it the tenth word
    // would have earned a Hot Damn, and the bonus seconds and coins below would differ.
    submit("nope");
    clearField(level);
    typeCurrentWords(level, 5);
    ASSERT_EQ(level->getScore().getWellDoneCount(), 2);
    ASSERT_EQ(level->getScore().getHotDamnCount(), 0);
    h.stepSeconds(30);
    finishWith(level, 50);
    // The last second counted left 50 of 180 with 2 bonus seconds: the run took 132 s.
    const float wpm = 45 / (132.0f / 60);

    EXPECT_EQ(db().getLevelStars(1, 2), 2);
    // 35 is the base of 25 plus 5 for each of two Well Dones. 396 is the two-star bonus of 66 × 6.
    // Two stars come from 50 of 180 seconds left, about 28%.
    EXPECT_EQ(session().lastRunCoins, 35 + 396);
    EXPECT_EQ(db().getUserCoins(), coinsBefore + 431);
    EXPECT_EQ(db().getUserLives(), 3) << "the life taken at the start comes back";
    EXPECT_EQ(db().getLevelStatus(1, 3), 1);
    EXPECT_NEAR(db().getLevelWpm(1, 2), wpm, 0.01) << "every word over the whole run";
    EXPECT_EQ(db().getStageStars(1), 2);
    EXPECT_EQ(db().getUserStars(), 2);
    // The stage speed is averaged over all 12 levels, and the eleven unplayed ones count as 0.
    EXPECT_NEAR(db().getStageWpm(1), wpm / 12, 0.01);
    // 45 words accepted (10 typed, 35 autofilled) of 46 submitted.
    EXPECT_FLOAT_EQ(session().lastRunAccuracy, 45.0f / 46.0f);
    const auto& calls = KXSocialAPIController::getSharedInstance()->getHostCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "updateDataOnParse"), calls.end());
    h.step();
    EXPECT_TRUE(levelEndShows());
}

TEST_F(GameLayerPlay, TheWinSoundPlaysOnOverTheLevelEnd) {
    writeParagraphs(0, {words(6)});
    KXGameLayer* level = playLevel();
    // Cleared after the level has started, so sounds from the start cannot be mistaken for those
    // of the win.
    engine::AudioEngine::getInstance()->clearRecord();
    typeCurrentWords(level, 6);
    h.stepSeconds(1);  // the level is replaced and torn down
    ASSERT_TRUE(levelEndShows());
    const auto& record = engine::AudioEngine::getInstance()->getRecord();
    const auto win = std::find(record.begin(), record.end(), "effect play musicLevelCleared.mp3");
    ASSERT_NE(win, record.end());
    // The search begins at the win sound itself, so a stop before it is allowed. One during the
    // teardown would land after it and fail the check.
    EXPECT_EQ(std::find(win, record.end(), "effect stop all"), record.end())
        << "nothing stops the win sound after it starts";
}

// The limits are 25% and 40% of the budget, here 45 and 72 seconds of 180. Exactly 45 still gives
// one star and 46 gives two, while exactly 72 already gives three and 71 does not.
TEST_F(GameLayerPlay, StarsFollowTheShareOfTimeLeft) {
    std::vector<std::string> levels(12, words(45));  // stage 1, level 2: 180 seconds
    writeParagraphs(1, levels);
    const struct {
        int remaining, stars;
    } cases[] = {{1, 1}, {45, 1}, {46, 2}, {72, 3}, {71, 2}, {150, 3}};
    for (const auto& c : cases) {
        // Without this reset the best result of an earlier case would remain, and a case that does
        // not beat it would earn no star bonus.
        db().updateLevelStars(1, 2, 0);
        db().updateLives(5);
        KXGameLayer* level = playLevel(1, 2);
        finishWith(level, c.remaining);
        EXPECT_EQ(db().getLevelStars(1, 2), c.stars) << c.remaining << " s left";
        EXPECT_EQ(session().lastRunCoins, 25 + (c.stars == 1   ? 33
                                                : c.stars == 2 ? 66
                                                               : 100) *
                                                   6)
            << c.remaining << " s left";
    }
}

TEST_F(GameLayerPlay, AWeakerReplayKeepsTheBestStarsAndEarnsNoBonus) {
    writeParagraphs(0, {words(20)});
    db().updateLevelStars(0, 0, 3);
    KXGameLayer* level = playLevel();
    finishWith(level, 10);  // 1 star this time
    EXPECT_EQ(db().getLevelStars(0, 0), 3);
    // Only the base 25. The star bonus is paid for improving on the stored stars, and 10 of 120
    // seconds left is worth one star against the stored three.
    EXPECT_EQ(session().lastRunCoins, 25);
}

TEST_F(GameLayerPlay, WinningTheLastLevelOfAStageOpensNothingFurther) {
    std::vector<std::string> levels(12, words(20));
    writeParagraphs(0, levels);
    // Read before the run and compared afterwards, so the check holds whatever status that level
    // begins with.
    const int nextStageFirst = db().getLevelStatus(1, 0);
    KXGameLayer* level = playLevel(0, 11);  // 20 words at 19 WPM: 63 seconds
    finishWith(level, 50);
    EXPECT_EQ(db().getLevelStars(0, 11), 3);
    EXPECT_EQ(db().getLevelStatus(1, 0), nextStageFirst);
}

TEST_F(GameLayerPlay, WithNoLivesTheLevelStillPlaysAndAWinGivesOneBack) {
    writeParagraphs(0, {words(20)});
    db().updateLives(0);
    KXGameLayer* level = playLevel();
    EXPECT_EQ(db().getUserLives(), 0);
    finishWith(level, 100);
    // A win adds a life even though none could be taken at the start, so winning from 0 leaves the
    // player one better off.
    EXPECT_EQ(db().getUserLives(), 1);
}

TEST_F(GameLayerPlay, TypingTheLastWordEndsTheLevelWithThatWordCounted) {
    writeParagraphs(0, {words(3)});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 2);
    h.stepSeconds(2.0);
    submit("w3");
    // The scene swap happens on a step, so the level end is looked for only after one more frame.
    h.step();
    EXPECT_TRUE(levelEndShows());
    EXPECT_EQ(db().getLevelStars(0, 0), 3);
    // Three words in the 2.2 s since "GO!": the countdown's 3 frames after it, the 6 of the
    // first two words, the two seconds and the 3 of the last.
    EXPECT_NEAR(db().getLevelWpm(0, 0), 3 / (2.2f / 60), 0.01);
    EXPECT_FLOAT_EQ(session().lastRunAccuracy, 1.0f);
}

TEST_F(GameLayerPlay, NoWordAcceptedGivesZeroAccuracyAndZeroSpeed) {
    writeParagraphs(0, {words(20)});
    playLevel();
    // One wrong submission gives 0 correct of 1, so the accuracy is a real zero and not a division
    // by nothing.
    submit("bad");
    h.stepSeconds(125);
    EXPECT_TRUE(levelEndShows());
    EXPECT_EQ(session().lastRunAccuracy, 0.0f);
    EXPECT_EQ(db().getLevelWpm(0, 0), 0.0f);
}

TEST_F(GameLayerPlay, AnUnreadableParagraphLogsGivesTheLifeBackAndLeaves) {
    writeParagraphs(0, {words(5)});  // level 3 has no paragraph
    skipIntroductions();
    for (int lives : {4, 0}) {  // with none, none was taken and none is given
        db().updateLives(lives);
        startLevel(0, 3);
        EXPECT_TRUE(h.logContains("no paragraph for stage 0 level 3"));
        // From 4 the start takes one and the failure returns it. From 0 nothing was taken, and
        // returning one anyway would hand out a free life, unlike a win, which does add one.
        EXPECT_EQ(db().getUserLives(), lives);
        h.step(3);
        EXPECT_EQ(currentLevel(), nullptr);
        EXPECT_EQ(db().getLevelWpm(0, 3), 0.0f);
    }
}

TEST_F(GameLayerPlay, ALevelOpenedOverARunningOneTypesIntoAParagraphOfItsOwn) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* first = playLevel();
    typeCurrentWords(first, 2);
    // Built while the first level is still the running scene; the first goes at the swap.
    quill::Navigation::open(quill::screen::kLevel);
    h.step();
    KXGameLayer* second = currentLevel();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getParagraph()->getParent(), second);
    // A paragraph shared with the first level would have 18 words left here, since two were
    // already typed there.
    EXPECT_EQ(second->getParagraph()->getNumberOfRemainingWords(), 20);
    finishCountdown();
    typeCurrentWords(second, 1);
    EXPECT_EQ(second->getScore().getCorrectWords(), 1);
}

}  // namespace
