/*
 * Opens the results screen with prepared data and checks what it shows and where its buttons lead.
 * `showResults` writes the session, the stored stars and the run's figures before it builds the
 * scene, while the global `lastRunReport` is filled in by the tests that need a practice run,
 * missed words or score lines. A normal run shows the stored stars, whereas practice and the
 * time's-up line go by the report's own. Replay and Next can run into missing lives or a locked
 * stage, which brings up a popup and from there possibly the shop. Several tests check positions
 * on a layout 768 wide.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "game/KXGameLayer.h"
#include "game/RunReport.h"
#include "screens/StandInScreens.h"
#include "screens/UnlockPopup.h"
#include "social/KXSocialAPIController.h"

namespace {

// Keeps no pointer to the screen: `showResults` hands it back, and the finders search whatever is
// on show at the time of the call, so their results hold just until the next change of screen or
// popup.
class LevelEndTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The report is global and outlives a test, so a practice run or word list left in it
        // would change what the next test sees.
        lastRunReport() = {};
    }
    /// The results screen for `stage`/`level` with `stored` best stars and a run's figures.
    KXZLevelEnd* showResults(int stage, int level, int stored, float wpm = 31.456f,
                             float accuracy = 0.93f, int coins = 35) {
        // Stage and level count from 0, so level 4 is titled "Level 5". These writes come before
        // `createScene`, so that the screen finds them when it is built.
        session().setCurrentStage(stage);
        session().setCurrentLevelNum(level);
        db().updateLevelStars(stage, level, stored);
        db().updateLevelWpm(stage, level, wpm);
        session().lastRunAccuracy = accuracy;
        session().lastRunCoins = coins;
        h.runScene(KXZLevelEnd::createScene());
        h.step();
        return shown<KXZLevelEnd>();
    }
    engine::Node* button(int tag) const {
        // A tag is just a number that other nodes may carry too, so the frame's name has to fit as
        // well. Home and map share the last branch, which means both are expected to use a
        // `home_button` frame. Null means that the row has no such button, and several tests rely
        // on that.
        auto found = h.findAll([tag](engine::Node* n) {
            return n->getTag() == tag &&
                   n->getDisplayName().starts_with(tag == KXZLevelEnd::kReplayTag ? "end_replay"
                                                   : tag == KXZLevelEnd::kNextTag ? "end_next"
                                                                                  : "home_button");
        });
        return found.empty() ? nullptr : found.front();
    }
    engine::Node* popupButton(const std::string& frame) const {
        // Null tells a test that the popup was built without this button, as when too few diamonds
        // put the shop button in place of the unlock one.
        const auto found = framesNamed(frame);
        return found.empty() ? nullptr : found.front();
    }
};

// Two stored stars fill two of the three slots. Accuracy and WPM are printed with two decimals, so
// 31.456 reads 31.46, and coins as a whole number.
TEST_F(LevelEndTest, ShowsTheTitleStoredStarsAndTheRunsFigures) {
    showResults(2, 4, 2, 31.456f, 0.93f, 35);
    EXPECT_NE(h.findLabel("Level 5"), nullptr);
    for (const char* text : {"Accuracy:", "Coins:", "WPM:", "0.93", "35", "31.46"})
        EXPECT_NE(h.findLabel(text), nullptr) << text;

    const auto slots = framesNamed("end_dark_star.png");
    const auto gold = framesNamed("popup_star_icon.png");
    ASSERT_EQ(slots.size(), 3u);
    ASSERT_EQ(gold.size(), 2u);
    // Slots left, middle, right: the middle one higher by half a star.
    EXPECT_NEAR(slots[1]->getPositionX(), 384, 0.01);
    EXPECT_NEAR(slots[0]->getPositionY(),
                slots[1]->getPositionY() - slots[1]->getContentSize().height / 2, 0.01);
    EXPECT_NEAR(slots[2]->getPositionY(), slots[0]->getPositionY(), 0.01);
    EXPECT_EQ(gold[0]->getPosition(), slots[1]->getPosition()) << "the first star is the middle";
    // The second star goes to the left slot, so the gold stars come in the order they are earned
    // and not from left to right like the slots.
    EXPECT_EQ(gold[1]->getPosition(), slots[0]->getPosition());

    // The strip hangs from the panel's top edge and the middle slot from the strip.
    const auto panels = framesNamed("end_popup_background.png");
    const auto strips = framesNamed("end_popup_title_bg.png");
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_EQ(strips.size(), 1u);
    const engine::Rect panel = panels[0]->getBoundingBox();
    EXPECT_NEAR(strips[0]->getBoundingBox().getMaxY(), panel.getMaxY(), 0.01);
    EXPECT_NEAR(slots[1]->getBoundingBox().getMaxY(), strips[0]->getBoundingBox().getMinY(), 0.01);

    // On a width of 768, captions end at 376.32 and values start at 399.36, which keeps a gap of
    // about 23 points however long the texts are. Accuracy and coins are 0.05 * 1024 = 51.2 apart.
    const engine::Node* caption = h.findLabel("Coins:");
    const engine::Node* value = h.findLabel("35");
    EXPECT_NEAR(caption->getBoundingBox().getMaxX(), 0.49f * 768, 0.01) << "captions end at 0.49 W";
    EXPECT_NEAR(value->getBoundingBox().getMinX(), 0.52f * 768, 0.01) << "values start at 0.52 W";
    const float accuracyY = h.findLabel("Accuracy:")->getPositionY();
    EXPECT_NEAR(accuracyY, slots[1]->getBoundingBox().getMinY() - 0.05f * panel.size.height, 0.01)
        << "the first row sits below the middle slot";
    EXPECT_NEAR(accuracyY - caption->getPositionY(), 0.05f * 1024, 0.01);
}

// Next needs at least one stored star. The buttons stand edge to edge, so Replay and Home are one
// button width apart without Next and two with it; the middle between them must be 384 either way.
TEST_F(LevelEndTest, ButtonRowIsCentredWithOrWithoutNext) {
    struct Case {
        int stored;
        bool next;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE("stars " + std::to_string(c.stored));
        showResults(0, 0, c.stored);
        EXPECT_EQ(framesNamed("popup_star_icon.png").size(), static_cast<std::size_t>(c.stored));
        const engine::Node* replay = button(KXZLevelEnd::kReplayTag);
        const engine::Node* home = button(KXZLevelEnd::kHomeTag);
        ASSERT_NE(replay, nullptr);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(button(KXZLevelEnd::kNextTag) != nullptr, c.next);
        EXPECT_NEAR((worldCentre(replay).x + worldCentre(home).x) / 2, 384, 0.01);
        EXPECT_NEAR(worldCentre(home).x - worldCentre(replay).x,
                    replay->getContentSize().width * (c.next ? 2 : 1), 0.01);
        const engine::Rect panel =
            framesNamed("end_popup_background.png").front()->getBoundingBox();
        EXPECT_NEAR(worldCentre(replay).y, panel.getMinY() + 0.2f * panel.size.height, 0.01);
    }
}

// One stored star is enough to bring up the three buttons. The keyboard's order has to match what
// the player sees, so positions are compared as well as tags.
TEST_F(LevelEndTest, TheKeyboardWillMoveAlongTheButtonRowLeftToRight) {
    auto* screen = showResults(0, 0, 1);
    const auto& order = screen->getFocusOrder().items();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], button(KXZLevelEnd::kReplayTag));
    EXPECT_EQ(order[1], button(KXZLevelEnd::kNextTag));
    EXPECT_EQ(order[2], button(KXZLevelEnd::kHomeTag));
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->getPositionX(), order[i]->getPositionX());
}

// Stages run from 0 to 6 and levels from 0 to 11: 0/3 goes on to 0/4, 0/11 moves to 1/0, and 6/11
// has nothing after it.
TEST_F(LevelEndTest, NextLeadsToTheNextLevelOrStageOrAfterTheLastToTheMainMenu) {
    struct Case {
        int stage, level;
        int nextStage, nextLevel;  // -1: the main menu
    };
    const Case cases[] = {{0, 3, 0, 4}, {0, 11, 1, 0}, {5, 11, 6, 0}, {6, 11, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.level));
        engine::AudioEngine::getInstance()->clearRecord();
        // The target stage is opened first, since Next into a locked one would stop at the unlock
        // popup and start no level.
        if (c.nextStage >= 0) db().updateStageStatus(c.nextStage, 1);
        showResults(c.stage, c.level, 1);
        h.tap(button(KXZLevelEnd::kNextTag));
        h.step();
        EXPECT_EQ(soundsPlayed("tapSound.mp3"), 1);
        if (c.nextStage < 0) {
            EXPECT_EQ(shownSceneName(), "MainMenu");
            continue;
        }
        EXPECT_EQ(session().getCurrentStage(), c.nextStage);
        EXPECT_EQ(session().getCurrentLevelNum(), c.nextLevel);
        EXPECT_NE(shown<KXGameLayer>(), nullptr);
    }
}

// A won level never skips a stage's lock: Next on the last level offers the stage form.
TEST_F(LevelEndTest, NextIntoALockedStageOffersItsStarsOrDiamondsAndOpensItOnlyWhenPaid) {
    // The form asks for 56 diamonds: 55 is one short and gets the shop button, while 60 gets the
    // unlock button and leaves 4.
    const struct {
        int diamonds;
        const char* button;  // the form's second button
        bool opens;
    } cases[] = {{55, "unlockShopButton.png", false}, {60, "unlockButton.png", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diamonds);
        // Locked again on each pass, so the result does not depend on the order of the cases, one
        // of which opens the stage in the database.
        db().updateStageStatus(1, 0);
        db().updateDiamonds(c.diamonds);
        // Read before the tap, to show that being stopped at the lock costs no life.
        const int lives = db().getUserLives();
        auto* screen = showResults(0, 11, 2);
        h.tap(button(KXZLevelEnd::kNextTag));
        h.step();
        EXPECT_EQ(shown<KXZLevelEnd>(), screen) << "no level starts";
        EXPECT_TRUE(screen->isUnlockPopupShowing());
        EXPECT_NE(h.findLabel("To unlock this stage you need"), nullptr);
        EXPECT_NE(h.findLabel("28 Stars or 56 Diamonds"), nullptr);
        EXPECT_EQ(session().getCurrentStage(), 0);
        EXPECT_EQ(db().getUserLives(), lives);
        h.tap(popupButton(c.button));
        h.step();
        EXPECT_EQ(db().getStageStatus(1), c.opens ? 1 : 0);
        EXPECT_EQ(db().getUserDiamonds(), c.opens ? c.diamonds - 56 : c.diamonds);
        if (!c.opens) {
            EXPECT_TRUE(screen->isShopShowing());
            continue;
        }
        EXPECT_FALSE(screen->isUnlockPopupShowing());
        // Paying unlocks the stage and closes the popup but stays on the results; it takes a
        // second tap on Next to start the level.
        h.tap(button(KXZLevelEnd::kNextTag));
        h.step();
        EXPECT_EQ(session().getCurrentStage(), 1);
        EXPECT_EQ(session().getCurrentLevelNum(), 0);
        EXPECT_NE(shown<KXGameLayer>(), nullptr);
    }
}

// Replay builds the loadout anew and does not reuse the session's list: 5 and 7 are owned and go
// in, 6 has a count of 0 and is left out, and the 9 from the last run is gone. One life is enough
// for the one replay.
TEST_F(LevelEndTest, ReplayStartsTheSameLevelWithTheStagesLoadout) {
    db().updateLives(1);
    db().updatePowerupStatus(5, 1);
    db().updatePowerupStatus(6, 0);
    db().updatePowerupStatus(7, 2);
    session().addPowerUpInCurrentSession(9);  // left over from the run just played
    showResults(6, 7, 0);
    h.tap(button(KXZLevelEnd::kReplayTag));
    h.step();
    EXPECT_NE(shown<KXGameLayer>(), nullptr);
    EXPECT_EQ(session().getCurrentStage(), 6);
    EXPECT_EQ(session().getCurrentLevelNum(), 7);
    const int* list = session().getPowerUpInCurrentSession();
    // The session hands out a bare pointer with a separate count, so null is ruled out before the
    // range is copied.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::vector<int>(list, list + session().getNumberOfPowerUpsinCurrentSession()),
              (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

TEST_F(LevelEndTest, ReplayWithNoLivesOpensOneModalPopupAndNoLevel) {
    db().updateLives(0);
    auto* screen = showResults(0, 0, 0);
    h.tap(button(KXZLevelEnd::kReplayTag));
    // The popup covers the screen: the buttons below it no longer hear taps.
    h.tap(button(KXZLevelEnd::kReplayTag));
    h.tap(button(KXZLevelEnd::kHomeTag));
    h.step();
    EXPECT_TRUE(screen->isUnlockPopupShowing());
    EXPECT_EQ(framesNamed("unlockPopupBg.png").size(), 1u) << "one popup at a time";
    EXPECT_EQ(shown<KXZLevelEnd>(), screen);
    // The first tap made this sound, and a second Replay that got through would make it two. Home
    // plays the back sound instead, so its tap is covered by the check that the same screen is
    // still shown.
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 1);
}

// The starting diamonds cover the price of 5, which is why the middle button is the unlock one.
// Its neighbours are centred one button width plus 15 to either side, so buttons of equal width
// have 15 points between them. The cancel button sits flush in the panel's top right corner.
TEST_F(LevelEndTest, LivesPopupLaysOutItsRowAndCornerButton) {
    db().updateLives(0);
    auto* screen = showResults(0, 0, 0);
    screen->presentUnlockPopup();
    const engine::Node* panel = popupButton("unlockPopupBg.png");
    ASSERT_NE(panel, nullptr);
    const engine::Rect box = panel->getBoundingBox();
    const engine::Node* back = popupButton("unlockBackButton.png");
    const engine::Node* unlock = popupButton("unlockButton.png");
    const engine::Node* friends = popupButton("unlockFriendButton.png");
    const engine::Node* cancel = popupButton("unlockPopupCancelButton.png");
    ASSERT_TRUE(back && unlock && friends && cancel);
    EXPECT_NEAR(unlock->getPositionX(), box.getMidX(), 0.01);
    EXPECT_NEAR(back->getPositionX(), box.getMidX() - back->getContentSize().width - 15, 0.01);
    EXPECT_NEAR(friends->getPositionX(), box.getMidX() + friends->getContentSize().width + 15,
                0.01);
    for (const engine::Node* b : {back, unlock, friends})
        EXPECT_NEAR(b->getBoundingBox().getMinY(), box.getMinY() + 20, 0.01);
    EXPECT_NEAR(cancel->getBoundingBox().getMaxX(), box.getMaxX(), 0.01);
    EXPECT_NEAR(cancel->getBoundingBox().getMaxY(), box.getMaxY(), 0.01);
    const engine::Node* line1 = h.findLabel("You are left with 0 lives");
    const engine::Node* line2 = h.findLabel("you can get a life using 5 diamonds");
    ASSERT_TRUE(line1 && line2);
    EXPECT_NEAR(line1->getBoundingBox().getMinY(), line2->getBoundingBox().getMaxY(), 0.01);
}

// A life costs 5 diamonds, so 4 puts the shop button where unlock would be. Choosing it swaps the
// popup for the shop, and closing the shop with its own back button leaves diamonds and lives as
// they were.
TEST_F(LevelEndTest, TooFewDiamondsOfferTheShopWhichReportsBackWhenClosed) {
    db().updateLives(0);
    db().updateDiamonds(4);
    auto* screen = showResults(0, 0, 0);
    screen->presentUnlockPopup();
    EXPECT_EQ(popupButton("unlockButton.png"), nullptr);
    h.tap(popupButton("unlockShopButton.png"));
    EXPECT_FALSE(screen->isUnlockPopupShowing());
    EXPECT_TRUE(screen->isShopShowing());
    ASSERT_NE(shownShop(), nullptr);
    h.tap(button(KXZLevelEnd::kHomeTag));
    h.step();
    EXPECT_EQ(shown<KXZLevelEnd>(), screen) << "nothing under the shop takes touches";

    h.tap(shopBackButton());
    EXPECT_FALSE(screen->isShopShowing());
    EXPECT_EQ(shownShop(), nullptr);
    EXPECT_EQ(db().getUserDiamonds(), 4);
    EXPECT_EQ(db().getUserLives(), 0);

    // A purchase that went through closes the shop from the screen's side.
    screen->presentShopLayer();
    // The purchase result is handed in directly, so no purchase has to run. A failed one leaves
    // the shop open for another try; a successful one closes it.
    screen->popups().didPurchaseItemWithSuccess(false);
    EXPECT_TRUE(screen->isShopShowing());
    screen->popups().didPurchaseItemWithSuccess(true);
    EXPECT_FALSE(screen->isShopShowing());
    EXPECT_EQ(shownShop(), nullptr);
}

// The popup opens at 0 lives and is still up when the refill reaches 5, so its offer is out of
// date by the time of the tap. Unlock therefore has to look at the lives again and not trust the
// number from when the popup opened, or 5 of the 15 diamonds would go for nothing.
TEST_F(LevelEndTest, UnlockAfterTheRefillFilledTheLivesSpendsNothing) {
    db().updateLives(0);
    auto* screen = showResults(0, 0, 0);
    session().startUpdatingLives();
    screen->presentUnlockPopup();
    // Moving the wall clock is not enough by itself; the 1.5 seconds of steps after it give the
    // refill a chance to run and notice the three hours that have passed.
    h.advanceWallClock(3 * 60 * 60);  // away long enough for every life to come back
    h.stepSeconds(1.5);
    ASSERT_EQ(db().getUserLives(), 5);

    h.tap(popupButton("unlockButton.png"));
    EXPECT_FALSE(screen->isUnlockPopupShowing());
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_EQ(db().getUserDiamonds(), 15);
    EXPECT_EQ(h.findLabel("Bought a life for 5 diamonds."), nullptr) << "nothing was bought";
}

// Cancel closes the popup in place, after which it can be opened anew. Asking friends changes the
// scene, so a step has to pass before the scene name is read.
TEST_F(LevelEndTest, PopupCancelClosesAndAskFriendsLeavesForTheFriendsScreen) {
    db().updateLives(0);
    auto* screen = showResults(0, 0, 0);
    screen->presentUnlockPopup();
    h.tap(popupButton("unlockPopupCancelButton.png"));
    EXPECT_FALSE(screen->isUnlockPopupShowing());
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);

    screen->presentUnlockPopup();
    h.tap(popupButton("unlockFriendButton.png"));
    h.step();
    EXPECT_EQ(shownSceneName(), "Friends");
}

// The sound record is not cleared between the two exits, so the final count of 2 stands for one
// sound from the button and one from the key.
TEST_F(LevelEndTest, HomeAndBackKeyGoToTheMainMenuWithTheBackSound) {
    showResults(0, 0, 1);
    h.tap(button(KXZLevelEnd::kHomeTag));
    h.step();
    EXPECT_EQ(shownSceneName(), "MainMenu");
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);

    showResults(0, 0, 1);
    h.pressBack();
    h.step();
    EXPECT_EQ(shownSceneName(), "MainMenu");
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 2);
}

TEST_F(LevelEndTest, ADoubleTapLeavesOnceSoAReplayTakesOneLife) {
    struct Case {
        int tag;
        const char* screen;
        quill::Navigation::Factory factory;
        int livesAfter;
    };
    const Case cases[] = {
        {KXZLevelEnd::kReplayTag, quill::screen::kLevel, [] { return KXGameLayer::createScene(); },
         4},
        {KXZLevelEnd::kNextTag, quill::screen::kLevel, [] { return KXGameLayer::createScene(); },
         4},
        {KXZLevelEnd::kHomeTag, quill::screen::kMainMenu,
         [] { return StandInScreens::makeStandIn("MainMenu"); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Put back to 5 on each pass, so that 4 means one life taken by the two taps, and 3 would
        // mean two.
        db().updateLives(5);
        int built = 0;
        countBuilds(c.screen, c.factory, built);
        // Two stored stars, so that the Next button is there to be tapped.
        showResults(0, 0, 2);
        doubleTapInOneFrame(button(c.tag));
        h.step();
        EXPECT_EQ(built, 1);
        EXPECT_EQ(db().getUserLives(), c.livesAfter);
        EXPECT_EQ(shown<KXZLevelEnd>(), nullptr);
    }
}

TEST_F(LevelEndTest, EachShowingAsksForAnInterstitialAdvert) {
    auto* social = KXSocialAPIController::getSharedInstance();
    // Cleared right before the two showings, so that the count of 2 comes from them alone.
    social->clearHostCalls();
    showResults(0, 0, 0);
    showResults(0, 0, 0);
    EXPECT_EQ(std::count(social->getHostCalls().begin(), social->getHostCalls().end(), "showAdd"),
              2);
}

// After the practice level: titled "Practice", that run's stars (practice keeps none), practice
// again while words are left to practise, and the map; none of it takes a life.
TEST_F(LevelEndTest, AfterPracticeItShowsTheRunsStarsAndOffersPracticeAgainAndTheMap) {
    struct Case {
        const char* what;
        int misses;  // of the one word left to practise
        std::vector<int> row;
    };
    const Case cases[] = {
        {"words left", 1, {KXZLevelEnd::kReplayTag, KXZLevelEnd::kMapTag}},
        {"none left", 0, {KXZLevelEnd::kMapTag}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `addWordMisses` takes a change and not a total, so the difference to what is stored is
        // passed. The first pass adds 1 - 0 = 1 miss; the second finds the word still listed and
        // adds 0 - 1 = -1, which leaves nothing to practise.
        const int stored = db().getMostMissedWords(1).empty() ? 0 : 1;
        db().addWordMisses({{"quill", c.misses - stored}});
        db().updateLives(3);
        StarBreakdown stars;
        stars.stars = 2;
        // The first field marks the run as practice. `showResults` below stores 0 stars for the
        // level, so the two gold stars can come from this report alone.
        lastRunReport() = {true, stars, {}};
        showResults(0, 4, 0);
        EXPECT_NE(h.findLabel("Practice"), nullptr);
        EXPECT_EQ(h.findLabel("Level 5"), nullptr);
        EXPECT_EQ(framesNamed("popup_star_icon.png").size(), 2u) << "the run's stars";
        for (int tag : {KXZLevelEnd::kReplayTag, KXZLevelEnd::kNextTag, KXZLevelEnd::kHomeTag,
                        KXZLevelEnd::kMapTag}) {
            const bool wanted = std::find(c.row.begin(), c.row.end(), tag) != c.row.end();
            EXPECT_EQ(button(tag) != nullptr, wanted) << tag;
        }
        // With a single button in the row, first and last are the same node, and the check becomes
        // that button's own centre.
        const engine::Node* first = button(c.row.front());
        const engine::Node* last = button(c.row.back());
        EXPECT_NEAR((worldCentre(first).x + worldCentre(last).x) / 2, 384, 0.01) << "centred";

        if (c.misses > 0) {
            h.tap(button(KXZLevelEnd::kReplayTag));
            h.step();
            ASSERT_NE(shown<KXGameLayer>(), nullptr);
            EXPECT_TRUE(shown<KXGameLayer>()->isPractice());
            EXPECT_EQ(db().getUserLives(), 3) << "practice again is free";
            // The tap on Replay left for the game, so the results are opened again to try the map
            // button from there.
            showResults(0, 4, 0);
        }
        h.tap(button(KXZLevelEnd::kMapTag));
        h.step(2);
        EXPECT_NE(shown<KXZMapLayer>(), nullptr);
        EXPECT_EQ(db().getUserLives(), 3);
    }
}

// The missed words fill one line: whole words while they fit, then "…"; a first word too long
// for the line is cut, by whole characters.
TEST_F(LevelEndTest, TheMissedWordsLineEndsInAnEllipsisWhenTheyDoNotFit) {
    // Ten points a character, as a fixed-width font would measure.
    auto measure = [](const std::string& text) {
        float width = 0;
        // UTF-8 continuation bytes have 10 as their top two bits and are skipped. So "é" with two
        // bytes and "…" with three each count as one character, 10 points wide.
        for (unsigned char byte : text)
            if ((byte & 0xC0) != 0x80) width += 10;
        return width;
    };
    struct Case {
        std::vector<std::string> words;
        float width;
        std::string line;
    };
    // "Missed: windy, morning" has 22 characters, so 220 holds it exactly. Adding "heather" would
    // need 310; two words and the ellipsis need 230, which fits into 250 but not into 229, where
    // one word is left. At 120 there is room for 8 + 3 + 1 characters, so the long word keeps
    // "ext". At 100, one "é" stays whole, as a cut inside its two bytes would break the text.
    const Case cases[] = {
        {{}, 300, ""},
        {{"windy", "morning"}, 300, "Missed: windy, morning"},
        {{"windy", "morning"}, 220, "Missed: windy, morning"},
        {{"windy", "morning", "heather"}, 250, "Missed: windy, morning\u2026"},
        {{"windy", "morning", "heather"}, 229, "Missed: windy\u2026"},
        {{"extraordinarily", "ink"}, 120, "Missed: ext\u2026"},
        {{"\u00e9\u00e9\u00e9\u00e9"}, 100, "Missed: \u00e9\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(KXZLevelEnd::missedWordsLine(c.words, c.width, measure), c.line);
        // Measures the expected line as well, which shows that the ellipsis is counted in the
        // width and not added on top of it.
        EXPECT_LE(measure(c.line), c.width);
    }
}

// On the screen every line under the stars stays inside the panel's border, however long the
// list of missed words or the figures.
TEST_F(LevelEndTest, TheLinesUnderTheStarsStayInsideThePanel) {
    // Figures of up to four digits make the score lines long. They also add up: 1200 - 1111 + 444
    // gives the 533 left.
    StarBreakdown stars;
    stars.budget = 1200;
    stars.used = 1111;
    stars.bonus = 444;
    stars.left = 533;
    stars.thresholds[0] = 111;
    stars.thresholds[1] = 222;
    stars.thresholds[2] = 333;
    stars.wellDone = 88;
    stars.hotDamn = 77;
    stars.stars = 3;
    std::vector<std::string> words;
    // Forty words are far too many for one line, so the ellipsis has to appear.
    for (int i = 0; i < 40; ++i) words.push_back("word" + std::to_string(i));
    lastRunReport() = {false, stars, words};
    showResults(0, 0, 3);
    const auto missed = h.findByTag(KXZLevelEnd::kMissedWordsTag);
    ASSERT_NE(missed, nullptr);
    EXPECT_TRUE(static_cast<engine::Label*>(missed)->getString().ends_with("\u2026"));
    // The score lines and the missed-words line have tags in one unbroken range, with the missed
    // words at its end. That is why the number found is the breakdown's own lines plus one; a line
    // added with a tag inside the range would upset the count.
    const auto lines = h.findAll([](engine::Node* n) {
        return n->getTag() >= KXZLevelEnd::kScoreLineTag &&
               n->getTag() <= KXZLevelEnd::kMissedWordsTag;
    });
    ASSERT_EQ(lines.size(), stars.lines().size() + 1);
    for (const engine::Node* line : lines) {
        SCOPED_TRACE(static_cast<const engine::Label*>(line)->getString());
        const engine::Rect box = line->getBoundingBox();
        // Width and middle work together: a line centred on 384 and no wider than `kLineWidth`
        // cannot stick out on one side. The small allowance is for float rounding.
        EXPECT_LE(box.size.width, KXZLevelEnd::kLineWidth + 0.01f);
        EXPECT_NEAR(box.getMidX(), 384, 0.01);
    }
}

}  // namespace

namespace {

// A run that earned no star ran out of time, and says so between its lines and the buttons;
// a won run, even a poor one, does not.
TEST_F(LevelEndTest, ALostRunSaysTimesUpUnderItsLinesAndAboveTheButtons) {
    // 0 is the lost run, 1 the poorest win and 3 the best, so the edge between losing and winning
    // is tested from both sides.
    for (int runStars : {0, 1, 3}) {
        SCOPED_TRACE(runStars);
        StarBreakdown stars;
        stars.budget = 120;
        stars.used = 120;
        stars.left = runStars == 0 ? 0 : 30;
        stars.stars = runStars;
        lastRunReport() = {false, stars, {"missed", "words"}};
        showResults(0, 0, 2);  // a level won before: its stored stars do not count here
        const engine::Node* timeUp = h.findByTag(KXZLevelEnd::kTimeUpTag);
        if (runStars > 0) {
            EXPECT_EQ(timeUp, nullptr);
            continue;
        }
        ASSERT_NE(timeUp, nullptr);
        EXPECT_EQ(static_cast<const engine::Label*>(timeUp)->getString(), "Time's up");
        const engine::Rect box = timeUp->getBoundingBox();
        // The y axis points up, so standing under the words means that the label's top is below
        // their bottom edge, and standing above the buttons means that its bottom is over their
        // top edge. Strict comparisons also rule out touching.
        EXPECT_LT(box.getMaxY(),
                  h.findByTag(KXZLevelEnd::kMissedWordsTag)->getBoundingBox().getMinY());
        EXPECT_GT(box.getMinY(), button(KXZLevelEnd::kReplayTag)->getBoundingBox().getMaxY());
    }
}

}  // namespace
