/*
 * Takes a level into its pause popup and out again, by the back key, the pause button, a lost
 * focus or a trip to the background, then checks what survived: typing, the time budget, powerup
 * offers, lives and the scene that follows. Paragraphs, lives and introduction flags are written
 * before the level starts, because they shape how it is built. A pause by key or lost focus needs
 * "GO!" first, since the countdown ignores both. The popup's buttons are looked up afresh from the
 * open popup for each choice, as closing it leaves the level without one.
 */
#include <functional>

#include "GameLayerFixture.h"
#include "app/GameApp.h"
#include "app/Navigation.h"
#include "engine/backend/InputEvent.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/service/AudioEngine.h"
#include "game/KXPausePopup.h"
#include "game/PowerupType.h"

namespace {

class GameLayerPause : public GameLayerFixture {
protected:
    /// The popup's button for `choice` (resume, replay, home).
    engine::MenuItem* pauseButton(KXGameLayer* level, int choice) const {
        // The popup's buttons sit in a menu among its children, tagged with their choice. The
        // result is null when the level is not paused, when the popup has no menu, or when that
        // menu holds no item with this tag.
        engine::ColorLayer* popup = level->getPausePopup();
        if (!popup) return nullptr;
        for (const auto& child : popup->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get()))
                return dynamic_cast<engine::MenuItem*>(menu->getChildByTag(choice));
        return nullptr;
    }

    // The audio engine's record grows with what it is asked to do, so equal counts before and
    // after a step mean that the step was silent.
    std::size_t soundsPlayed() const {
        return engine::AudioEngine::getInstance()->getRecord().size();
    }
};

TEST_F(GameLayerPause, TheBackKeyDuringTheCountdownDoesNothing) {
    writeParagraphs(0, {words(20)});
    skipIntroductions();
    KXGameLayer* level = startLevel();
    // Stops halfway through the three-second countdown. The later 1.6 s bring the total to 3.1 s,
    // just past "GO!", so a key press that held up or restarted the countdown would leave the
    // level unstarted.
    h.stepSeconds(1.5);
    const std::size_t sounds = soundsPlayed();
    h.pressBack();
    EXPECT_EQ(level->getPausePopup(), nullptr);
    EXPECT_EQ(soundsPlayed(), sounds);
    h.stepSeconds(1.6);
    EXPECT_TRUE(level->isStarted()) << "the countdown ran on";
}

TEST_F(GameLayerPause, TheBackKeyOpensAndClosesThePopup) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    h.pressBack();
    ASSERT_NE(level->getPausePopup(), nullptr);
    EXPECT_TRUE(level->isPaused());
    // Pausing has to cut off three ways into the level: the field's text input, the input box's
    // menu and the powerup menu. Closing the popup must restore all three.
    EXPECT_FALSE(level->getTextField()->isAttachedWithIME());
    EXPECT_FALSE(level->getInputMenu()->isEnabled());
    EXPECT_FALSE(level->getHud()->getPowerupMenu()->isEnabled());
    for (const char* caption : {"Resume", "Replay", "Home"})
        EXPECT_NE(h.findLabel(caption), nullptr) << caption;

    h.pressBack();
    EXPECT_EQ(level->getPausePopup(), nullptr);
    EXPECT_FALSE(level->isPaused());
    EXPECT_TRUE(level->getInputMenu()->isEnabled());
    EXPECT_TRUE(level->getHud()->getPowerupMenu()->isEnabled());
    EXPECT_TRUE(level->getTextField()->isAttachedWithIME()) << "a physical keyboard, at once";
}

TEST_F(GameLayerPause, TypingComesBackAfterEveryPausePath) {
    GameApp app;  // hears the window's background and foreground
    auto pauseWithTheButton = [&](KXGameLayer* level) {
        EXPECT_TRUE(h.tap(level->getHud()->getPauseItem()));
        EXPECT_NE(level->getPausePopup(), nullptr);
    };
    auto pauseWithTheBackKey = [&](KXGameLayer* level) {
        h.pressBack();
        EXPECT_NE(level->getPausePopup(), nullptr);
    };
    auto choose = [&](KXGameLayer* level, int choice) {
        EXPECT_TRUE(h.tap(pauseButton(level, choice)));
    };
    auto awayAndBack = [&] {
        h.enterBackground();
        h.step(30);
        h.enterForeground();
        h.step();
    };
    // A path may end in another level than it began with, as Replay does, so `run` returns the one
    // to go on with. It must leave that level started and without a popup.
    struct Case {
        const char* path;
        bool introductions;  // the level starts with its powerup introduction
        // Drives the path from a running level; returns the level to type in afterwards.
        std::function<KXGameLayer*(KXGameLayer*)> run;
    };
    const Case cases[] = {
        {"the pause button, then Resume", false,
         [&](KXGameLayer* level) {
             pauseWithTheButton(level);
             choose(level, KXPausePopup::kResume);
             return level;
         }},
        {"the back key twice", false,
         [&](KXGameLayer* level) {
             pauseWithTheBackKey(level);
             h.pressBack();
             return level;
         }},
        {"the back key, then Resume", false,
         [&](KXGameLayer* level) {
             pauseWithTheBackKey(level);
             choose(level, KXPausePopup::kResume);
             return level;
         }},
        {"the pause button, then the back key", false,
         [&](KXGameLayer* level) {
             pauseWithTheButton(level);
             h.pressBack();
             return level;
         }},
        {"the background and back, then Resume", false,
         [&](KXGameLayer* level) {
             awayAndBack();
             EXPECT_NE(level->getPausePopup(), nullptr) << "the clock stopped while away";
             choose(level, KXPausePopup::kResume);
             return level;
         }},
        {"the focus lost, then the back key", false,
         [&](KXGameLayer* level) {
             h.loseFocus();
             EXPECT_NE(level->getPausePopup(), nullptr) << "keys typed elsewhere never arrive";
             h.pressBack();
             return level;
         }},
        {"the background during a pause, then Resume", false,
         [&](KXGameLayer* level) {
             pauseWithTheButton(level);
             awayAndBack();
             choose(level, KXPausePopup::kResume);
             return level;
         }},
        {"Replay, after the new level's countdown", false,
         [&](KXGameLayer* level) {
             pauseWithTheButton(level);
             choose(level, KXPausePopup::kReplay);
             // Gives the new scene time to take over. From here the old level is only compared by
             // address and not used, since the replay has replaced it.
             h.step(2);
             EXPECT_NE(currentLevel(), level);
             finishCountdown();
             return currentLevel();
         }},
        {"a pause during the introduction, then the countdown", true,
         [&](KXGameLayer* level) {
             pauseWithTheBackKey(level);
             h.pressBack();
             EXPECT_FALSE(level->getTextField()->isAttachedWithIME()) << "not before GO!";
             // Each tap moves the introduction on by one picture until the countdown starts. The
             // limit of ten keeps a stuck introduction from looping forever.
             for (int i = 0; i < 10 && !level->isCountdownRunning(); ++i) h.tap({384, 60});
             finishCountdown();
             return level;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        writeParagraphs(0, {words(20)});
        // Starting a level takes a life and Replay takes one more, so the lives are topped up for
        // each case. With none left, Replay would be greyed out.
        db().updateLives(5);
        // The flags say which powerups have already been introduced, and they outlast a level.
        // They are therefore written both ways: true goes straight to the countdown, false brings
        // the pictures back even after earlier cases.
        for (int type = 1; type <= 7; ++type)
            settings().setBoolForKey(std::to_string(type), !c.introductions);
        KXGameLayer* level = startLevel();
        if (!c.introductions) {
            finishCountdown();
            typeCurrentWords(level, 1);
        }
        level = c.run(level);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->isStarted());
        EXPECT_EQ(level->getPausePopup(), nullptr);
        // Counts are taken after the path has run, because the starting point differs. A resumed
        // level already has one word, so the index goes from 1 to 3; a replayed one goes from 0 to
        // 2.
        const int before = level->getParagraph()->getCurrentWordIndex();
        const int accepted = level->getScore().getCorrectWords();
        typeCurrentWords(level, 2);
        EXPECT_EQ(level->getParagraph()->getCurrentWordIndex(), before + 2);
        EXPECT_EQ(level->getScore().getCorrectWords(), accepted + 2);
        EXPECT_TRUE(level->getTextField()->isAttachedWithIME());
    }
}

TEST_F(GameLayerPause, ATouchHostsKeyboardStaysClosedUntilTheInputBoxIsTouched) {
    // Must be set before the level starts, so that "GO!" and the resume both see a host without
    // physical keys. Resuming then leaves the field detached instead of attaching it at once.
    h.window().setPhysicalKeyboard(false);
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    ASSERT_TRUE(level->getTextField()->isAttachedWithIME()) << "GO! opens it";
    h.pressBack();
    h.pressBack();
    ASSERT_EQ(level->getPausePopup(), nullptr);
    EXPECT_FALSE(level->getTextField()->isAttachedWithIME());
    EXPECT_FALSE(h.window().isTextInputActive());
    submit("w1");
    EXPECT_EQ(level->getParagraph()->getCurrentWordIndex(), 0) << "no keyboard, no text";

    h.tap(level->getInputMenu()->getChildren().front().get());
    EXPECT_TRUE(level->getTextField()->isAttachedWithIME());
    EXPECT_TRUE(h.window().isTextInputActive());
    submit("w1");
    EXPECT_EQ(level->getParagraph()->getCurrentWordIndex(), 1);
}

// The level keeps two clocks. The remaining time stands still in the popup, while the speed is
// measured over wall-clock time: 3 words in 23 s give about 7.8 WPM, where leaving out the 20 s
// pause would give 60.
TEST_F(GameLayerPause, TimeInThePopupKeepsTheBudgetButLowersTheSpeed) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 3);
    h.stepSeconds(1.9);
    ASSERT_TRUE(h.tap(level->getHud()->getPauseItem()));
    ASSERT_NE(level->getPausePopup(), nullptr);
    const int remaining = level->getScore().getRemainingSeconds();
    h.stepSeconds(20);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), remaining);

    ASSERT_TRUE(h.tap(pauseButton(level, KXPausePopup::kResume)));
    EXPECT_EQ(level->getPausePopup(), nullptr);
    h.stepSeconds(1.0);
    EXPECT_EQ(level->getScore().getRemainingSeconds(), remaining - 1);
    // 3 words over the 23 wall-clock seconds since typing started.
    EXPECT_NEAR(level->getScore().getWpm(), 3.0f / (23.0f / 60.0f), 0.01);
}

TEST_F(GameLayerPause, APauseKeepsEveryBoughtPowerupOffered) {
    writeParagraphs(0, {words(20)});
    for (int type : {kPowerupWordBooster, kPowerupBomb, kPowerupFreeze})
        db().updatePowerupStatus(type, 1);
    KXGameLayer* level = playLevel();
    KXHudLayer* hud = level->getHud();
    // The checks below go by index: 0 and 1 are the stage's own powerups, 2 to 4 the three bought
    // ones, whose offers run out.
    ASSERT_EQ(hud->getPowerupTypes(), (std::vector<int>{1, 2, 5, 6, 7}));
    // A button counts as offered only if it is in the scene, visible, enabled and still active in
    // the controller. Looking at one of these alone could miss an offer that was half withdrawn.
    auto offered = [hud](std::size_t i) {
        const KXPowerupButton* button = hud->getPowerupButtons()[i].get();
        return button->getParent() && button->isVisible() && button->isEnabled() &&
               hud->getPowerupController()->isPowerupActivated(hud->getPowerupTypes()[i]);
    };
    // The offers opened with "GO!"; the rim tells how long ago.
    const float open = (1 - hud->getPowerupButtons()[2]->getOfferRing()->getShare()) *
                       KXPowerupButton::kOfferWindow;
    // Brings the offers to 0.2 s of age, however many frames the start took: if the rim shows 0.1
    // s gone, 0.1 s more is run.
    h.stepSeconds(0.2 - open);

    ASSERT_TRUE(h.tap(hud->getPauseItem()));
    // Longer than the whole 10 s window, so offers that aged during the pause would be gone by
    // now.
    h.stepSeconds(11);
    h.pressBack();
    ASSERT_EQ(level->getPausePopup(), nullptr);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(offered(i)) << i;

    // 9.8 s of the offer were left.
    h.stepSeconds(9.7);
    // The offers are now 0.2 + 9.7 = 9.9 s old, just inside the window; the next 0.2 s take them
    // to 10.1 s, just past it.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(offered(i)) << i;
    h.stepSeconds(0.2);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_FALSE(offered(i)) << i;
    for (int type : {kPowerupWordBooster, kPowerupBomb, kPowerupFreeze})
        EXPECT_EQ(db().getPowerupStatus(type), 1) << "an offer run out spends nothing";
}

TEST_F(GameLayerPause, WithNoLivesReplayIsGreyedAndInertWhileResumeAndHomeWork) {
    writeParagraphs(0, {words(20)});
    db().updateLives(1);  // the level takes it
    KXGameLayer* level = playLevel();
    level->showPausePopup();
    engine::MenuItem* replay = pauseButton(level, KXPausePopup::kReplay);
    ASSERT_NE(replay, nullptr);
    EXPECT_FALSE(replay->isEnabled());
    // 128 of 255 is half opacity. The button and its caption are checked separately, as both have
    // to look greyed.
    EXPECT_EQ(replay->getDisplayedOpacity(), 128);
    EXPECT_EQ(h.findLabel("Replay")->getOpacity(), 128);
    h.tap(replay);
    h.step(2);
    EXPECT_EQ(currentLevel(), level);
    EXPECT_NE(level->getPausePopup(), nullptr);

    ASSERT_TRUE(h.tap(pauseButton(level, KXPausePopup::kResume)));
    EXPECT_EQ(level->getPausePopup(), nullptr);

    // Resume closed the first popup, so Home needs a new one.
    level->showPausePopup();
    ASSERT_TRUE(h.tap(pauseButton(level, KXPausePopup::kHome)));
    h.step(2);
    ASSERT_NE(h.runningScene(), nullptr);
    EXPECT_EQ(h.runningScene()->getName(), "StageSelection");
    EXPECT_EQ(db().getUserLives(), 0) << "leaving does not return the life";
    EXPECT_FALSE(session().isUpdatingLives());
    // Leaving through Home records no result for the level.
    EXPECT_EQ(db().getLevelWpm(0, 0), 0.0f);
}

TEST_F(GameLayerPause, ADoubleTapOnHomeLeavesOnce) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    int built = 0;
    // Stands in for the stage selection and counts how often it is built, which shows a second
    // departure even when the final scene looks right.
    quill::Navigation::addFactory(quill::screen::kStageSelection, [&built] {
        ++built;
        auto scene = engine::Scene::create();
        scene->setName("StageSelection");
        return scene;
    });
    level->showPausePopup();
    const engine::Node* home = pauseButton(level, KXPausePopup::kHome);
    const engine::Size size = home->getContentSize();
    // Raw input events carry window coordinates, so the button's centre goes from its own space to
    // the world and then to the window.
    const engine::Vec2 at =
        h.director()->convertToWindow(home->convertToWorldSpace({size.width / 2, size.height / 2}));
    // Both taps are queued before a frame is stepped, so the second is already waiting when the
    // first one chooses Home.
    for (auto type : {engine::InputEvent::Type::TouchBegan, engine::InputEvent::Type::TouchEnded,
                      engine::InputEvent::Type::TouchBegan, engine::InputEvent::Type::TouchEnded}) {
        engine::InputEvent e;
        e.type = type;
        e.point = at;
        h.window().pushEvent(e);
    }
    h.step(2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(h.runningScene()->getName(), "StageSelection");
}

TEST_F(GameLayerPause, ReplayStartsTheSameLevelAfreshForAnotherLife) {
    writeParagraphs(0, {words(20)});
    db().updateLives(5);
    KXGameLayer* level = playLevel();
    typeCurrentWords(level, 4);
    level->showPausePopup();
    ASSERT_TRUE(h.tap(pauseButton(level, KXPausePopup::kReplay)));
    h.step(2);

    KXGameLayer* again = currentLevel();
    ASSERT_NE(again, nullptr);
    // Of the 5 lives, the first level took one and the replay another. The words typed before the
    // replay do not count in the new level, which has all 20 left.
    EXPECT_EQ(db().getUserLives(), 3);
    EXPECT_EQ(again->getParagraph()->getNumberOfRemainingWords(), 20);
    EXPECT_EQ(again->getParagraph()->getParent(), again);
    ASSERT_NE(session().getPowerUpInCurrentSession(), nullptr);
    EXPECT_EQ(session().getPowerUpInCurrentSession()[0], 1) << "the loadout is applied again";
    finishCountdown();
    typeCurrentWords(again, 1);
    EXPECT_EQ(again->getScore().getCorrectWords(), 1);
    EXPECT_EQ(db().getLevelStars(0, 0), 0);
}

TEST_F(GameLayerPause, LeavingTheWindowPausesOnlyALevelBeingTypedAndSilently) {
    writeParagraphs(0, {words(20)});
    skipIntroductions();
    KXGameLayer* level = startLevel();
    h.stepSeconds(1.5);
    h.loseFocus();
    EXPECT_EQ(level->getPausePopup(), nullptr) << "the countdown ignores it, as the back key";

    finishCountdown();
    // Counted after the countdown, so that sounds made up to "GO!" do not blur the check that this
    // pause is silent.
    const std::size_t sounds = soundsPlayed();
    h.loseFocus();
    ASSERT_NE(level->getPausePopup(), nullptr);
    EXPECT_TRUE(level->isPaused());
    EXPECT_EQ(soundsPlayed(), sounds);
    h.enterBackground();
    h.enterForeground();
    EXPECT_NE(level->getPausePopup(), nullptr) << "already paused: it stays as it is";
}

}  // namespace
