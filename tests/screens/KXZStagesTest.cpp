/*
 * Drives the stage selection as a player would: swipes and keys turn seven pages, cards open a
 * stage's map or offer to unlock it, and the top buttons lead to other screens or the shop. State
 * is written to the database, session and settings first, then openStages builds the screen from
 * it. The fixture's settings and database outlive a screen within a test, which is what the
 * tutorial and unlock tests build on. A swipe helper plays out the page turn so that positions can
 * be read at rest. Pointers to a screen hold only until the next openStages or scene change.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "app/KeyboardFocus.h"
#include "engine/backend/InputEvent.h"
#include "engine/scene/Label.h"
#include "engine/scene/Toast.h"
#include "screens/KXFriendsLayer.h"
#include "screens/KXZStages.h"
#include "screens/StandInScreens.h"
#include "screens/UnlockPopup.h"
#include "social/KXSocialAPIController.h"

namespace {

// A page is as wide as the canvas, so page p is in view when the container stands at -p * W; page
// 3 is at -2304.
constexpr float W = 768;
constexpr float H = 1024;

class StagesTest : public ScreenFixture {
protected:
    /// The stage selection as a returning player sees it: both tutorials already shown.
    KXZStages* openStages(bool tutorialsSeen = true) {
        // The keys are set before the scene is created, so no veil covers the cards. With false
        // they are left as they stand, not reset, and a tutorial already recorded stays recorded.
        if (tutorialsSeen) {
            settings().setBoolForKey(KXZStages::kFirstTutorialKey, true);
            settings().setBoolForKey(KXZStages::kSecondTutorialKey, true);
        }
        h.runScene(KXZStages::createScene());
        h.step();
        return shown<KXZStages>();
    }
    engine::Node* card(int stage) const { return h.findByTag(KXZStages::kStageTagBase + stage); }
    engine::Node* topButton(int tag) const { return h.findByTag(KXZStages::kTopTagBase + tag); }
    // Gives the first sprite with that frame, or null when there is none, so a test can ask for a
    // button's absence as well as press it.
    engine::Node* popupButton(const std::string& frame) const {
        const auto found = framesNamed(frame);
        return found.empty() ? nullptr : found.front();
    }
    /// A swipe across the card shown, and the page turn played out.
    void swipe(int direction) {
        // A negative direction moves the finger left, which brings in the next page. Both swipes
        // run 450 points at mid height.
        if (direction < 0)
            h.swipe({600, 512}, {150, 512});
        else
            h.swipe({150, 512}, {600, 512});
        // The extra tenth of a second makes sure the turn has ended before a position is compared.
        h.stepSeconds(KXZStages::kPageTurnSeconds + 0.1);
    }
    // Looks only at the tile's direct children, where the lock hangs.
    static bool hasLock(const engine::Node* tile) {
        for (const auto& child : tile->getChildren())
            if (child->getDisplayName() == "stageLockIcon.png") return true;
        return false;
    }
};

TEST_F(StagesTest, SwipesTurnOnePageEachWayAndStopAtBothEnds) {
    auto* stages = openStages();
    // -1 a swipe to the left (the next stage), +1 to the right.
    struct Step {
        int direction;
        int page;
    };
    // The walk starts with a swipe back on page 0 and makes one swipe too many on page 6; both
    // must leave the page alone. In between it passes through all seven pages in both directions.
    const Step steps[] = {{+1, 0}, {-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}, {-1, 5}, {-1, 6},
                          {-1, 6}, {+1, 5}, {+1, 4}, {+1, 3}, {+1, 2}, {+1, 1}, {+1, 0}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        swipe(steps[i].direction);
        const int page = steps[i].page;
        EXPECT_EQ(stages->getCurrentPage(), page);
        // The container, the card and the pointer are checked separately, since the page number
        // alone would not show that they moved with it. On page 6 the container stands at -4608.
        EXPECT_NEAR(stages->getPagesContainer()->getPositionX(), -page * W, 0.01);
        EXPECT_NEAR(worldCentre(card(page)).x, W / 2, 0.01) << "the page's card in the middle";
        EXPECT_NEAR(stages->getPagePointer()->getPositionX(),
                    stages->getPaginationDots()[static_cast<std::size_t>(page)]->getPositionX(),
                    0.01);
    }
    EXPECT_NE(shown<KXZStages>(), nullptr) << "no swipe touched a card";
    // A swipe begins and ends on a card's area, so a silent record shows that it was not also
    // taken as a tap.
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 0);
}

TEST_F(StagesTest, PageKeysAndTheArrowsFromACardTurnThePages) {
    // The focus handler is installed before the screen opens, so it is in place when the first key
    // arrives.
    quill::KeyboardFocus::install();
    auto* stages = openStages();
    using namespace engine;
    // The steps form one sequence. Left on page 0 has no page to go to and the card keeps the
    // focus. Down moves the focus to a button, where Left no longer turns pages, while Page Down
    // still does and brings the focus back to the card shown.
    struct Step {
        int key;
        int page;
        const char* focused;  // the card shown, or the button the arrows went to
    } steps[] = {
        {kKeyCodeRight, 1, "card"},  {kKeyCodePageDown, 2, "card"}, {kKeyCodePageUp, 1, "card"},
        {kKeyCodeLeft, 0, "card"},   {kKeyCodeLeft, 0, "card"},     {kKeyCodeDown, 0, "button"},
        {kKeyCodeLeft, 0, "button"}, {kKeyCodePageDown, 1, "card"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("key " + std::to_string(step.key));
        h.pressKey(step.key);
        h.stepSeconds(KXZStages::kPageTurnSeconds + 0.1);
        EXPECT_EQ(stages->getCurrentPage(), step.page);
        engine::Node* focused = quill::KeyboardFocus::get()->focused();
        // Both sides are yes-or-no answers, so the check also fails when the card has the focus at
        // a step where a button should.
        EXPECT_EQ(focused == card(step.page), std::string(step.focused) == "card");
    }
    EXPECT_NE(shown<KXZStages>(), nullptr) << "no key opened a stage";
}

// The second swipe counts from the page the first one was heading for, not from where the
// container happens to be: two swipes left end on page 2, left then right ends on page 0.
TEST_F(StagesTest, ASwipeDuringATurnStillEndsOnAPage) {
    struct Case {
        int first, second;
        int page;
    };
    for (const Case c : {Case{-1, -1, 2}, Case{-1, +1, 0}}) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        auto* stages = openStages();
        h.swipe({c.first < 0 ? 600.0f : 150.0f, 512}, {c.first < 0 ? 150.0f : 600.0f, 512});
        h.stepSeconds(0.1);  // the first turn is under way
        // Without this the test could pass with the first turn not yet begun, and would say
        // nothing about interrupting it.
        ASSERT_NE(stages->getPagesContainer()->getPositionX(), 0);
        swipe(c.second);
        EXPECT_EQ(stages->getCurrentPage(), c.page);
        EXPECT_NEAR(stages->getPagesContainer()->getPositionX(), -c.page * W, 0.01);
    }
}

TEST_F(StagesTest, TheDotsAreCentredHalfwayBelowTheCardsWithThePointerAboveThePage) {
    auto* stages = openStages();
    const auto& dots = stages->getPaginationDots();
    ASSERT_EQ(dots.size(), 7u);
    const float dot = dots[0]->getContentSize().width;
    // The middle of the first and last dot is the middle of the row, so with seven dots the fourth
    // lies at 384.
    EXPECT_NEAR((dots.front()->getPositionX() + dots.back()->getPositionX()) / 2, W / 2, 0.01);
    const float cardBottom = card(0)->getBoundingBox().getMinY();
    for (std::size_t i = 1; i < dots.size(); ++i) {
        // Neighbouring centres are one dot width plus a gap of 15 apart.
        EXPECT_NEAR(dots[i]->getPositionX() - dots[i - 1]->getPositionX(), dot + 15, 0.01) << i;
        // Half the height of the cards' lower edge is the midpoint between that edge and the
        // bottom of the canvas.
        EXPECT_NEAR(dots[i]->getPositionY(), cardBottom / 2, 0.01) << i;
    }
    const engine::Sprite* pointer = stages->getPagePointer();
    EXPECT_NEAR(pointer->getPositionX(), dots[0]->getPositionX(), 0.01);
    EXPECT_NEAR(pointer->getBoundingBox().getMinY(), dots[0]->getBoundingBox().getMaxY() + 5, 0.01);
}

TEST_F(StagesTest, AnOpenStageBecomesTheSessionsStageAndOpensItsMap) {
    // Stage 3 is opened before the screen is built, so its card comes up without a lock.
    db().updateStageStatus(3, 1);
    openStages();
    // A tap goes to where the node is on screen, so page 3 has to be turned to first.
    for (int i = 0; i < 3; ++i) swipe(-1);
    ASSERT_FALSE(hasLock(card(3)));
    h.tap(card(3));
    h.step();
    EXPECT_EQ(session().getCurrentStage(), 3);
    ASSERT_NE(shown<KXZMapLayer>(), nullptr);
    EXPECT_FALSE(framesNamed("tileIcon_4.png").empty()) << "stage 3's own tiles";
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 1);
}

TEST_F(StagesTest, ALockedStageOffersItselfForItsStarsOrTwiceAsManyDiamonds) {
    // The price is 28 stars for each stage below it: stage 3 needs 3 * 28 = 84 stars or 2 * 84 =
    // 168 diamonds.
    const int needed[] = {0, 28, 56, 84, 112, 140, 168};
    for (int stage = 0; stage < 7; ++stage)
        EXPECT_EQ(KXZStages::starsNeeded(stage), needed[stage]) << stage;

    struct Case {
        int stage;
        const char* price;
    };
    for (const Case c : {Case{1, "28 Stars or 56 Diamonds"}, Case{3, "84 Stars or 168 Diamonds"},
                         Case{6, "168 Stars or 336 Diamonds"}}) {
        SCOPED_TRACE(c.stage);
        auto* stages = openStages();
        EXPECT_TRUE(hasLock(card(c.stage)));
        // The handler is called directly, so the card need not be turned into view.
        stages->mapIconAtion(c.stage);
        h.step();
        EXPECT_TRUE(stages->isUnlockPopupShowing());
        EXPECT_NE(h.findLabel("To unlock this stage you need"), nullptr);
        EXPECT_NE(h.findLabel(c.price), nullptr);
        EXPECT_EQ(shown<KXZStages>(), stages) << "a locked stage never opens its map";
        // The session's stage changes only when a map opens; offering the unlock leaves it at 0.
        EXPECT_EQ(session().getCurrentStage(), 0);
    }
}

// Stage 1 costs 56 diamonds. Exactly 56 is enough and leaves 0, 55 is one short and buys nothing,
// and 60 leaves 4. The last case has to be a purchase, because the touch after the loop expects
// stage 1 to be open.
TEST_F(StagesTest, DiamondsOpenALockedStageOnlyWhenThereAreEnough) {
    struct Case {
        int diamonds;
        const char* button;  // the popup's right-hand button, pressed
        int diamondsAfter;
        int statusAfter;
    };
    for (const Case c :
         {Case{56, "unlockButton.png", 0, 1}, Case{55, "unlockShopButton.png", 55, 0},
          Case{60, "unlockButton.png", 4, 1}}) {
        SCOPED_TRACE(c.diamonds);
        engine::Toast::dismiss();  // the case before's confirmation
        db().updateDiamonds(c.diamonds);
        // The case before may have bought the stage, so it is locked again before the screen is
        // built.
        db().updateStageStatus(1, 0);
        auto* social = KXSocialAPIController::getSharedInstance();
        social->clearHostCalls();
        auto* stages = openStages();
        // Kept from before the touch, so that the case with too few diamonds can show that the
        // stored stage states are untouched.
        const std::string stageStats = settings().getStringForKey("STAGE_STATS");
        swipe(-1);
        h.tap(card(1));
        ASSERT_TRUE(stages->isUnlockPopupShowing());
        // The popup offers one of two buttons according to the balance: unlocking when it covers
        // the price, the shop when it does not.
        EXPECT_EQ(popupButton("unlockButton.png") != nullptr, c.statusAfter == 1);
        EXPECT_EQ(popupButton("unlockShopButton.png") != nullptr, c.statusAfter == 0);

        h.tap(popupButton(c.button));
        EXPECT_FALSE(stages->isUnlockPopupShowing());
        EXPECT_EQ(db().getUserDiamonds(), c.diamondsAfter);
        EXPECT_EQ(db().getStageStatus(1), c.statusAfter);
        EXPECT_EQ(hasLock(card(1)), c.statusAfter == 0);
        // The message counts stages from 1, so stage 1 is named "Stage 2".
        EXPECT_EQ(h.findLabel("Stage 2 opened for 56 diamonds.") != nullptr, c.statusAfter == 1);
        EXPECT_NE(h.findLabel(std::to_string(c.diamondsAfter)), nullptr) << "the counter";
        const auto& calls = social->getHostCalls();
        // statusAfter is 1 after a purchase and 0 otherwise, so it doubles as the expected number
        // of uploads.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "updateDataOnParse"), c.statusAfter)
            << "the cloud copy follows an unlock";
        EXPECT_EQ(stages->isShopShowing(), c.statusAfter == 0) << "too few: the shop instead";
        if (c.statusAfter == 0) {
            EXPECT_EQ(settings().getStringForKey("STAGE_STATS"), stageStats) << "nothing changed";
        }
        EXPECT_EQ(shown<KXZStages>(), stages) << "the map waits for another touch";
    }
    // Touching the stage bought open now opens its map.
    h.tap(card(1));
    h.step();
    EXPECT_EQ(session().getCurrentStage(), 1);
    EXPECT_NE(shown<KXZMapLayer>(), nullptr);
}

// The popup is built while 56 diamonds are there and keeps its unlock button when the balance
// drops. Pressing it must read the balance anew, or 20 - 56 would leave -36 and an open stage.
TEST_F(StagesTest, UnlockingChecksTheDiamondsAgainWhenPressed) {
    db().updateDiamonds(56);
    auto* stages = openStages();
    stages->mapIconAtion(1);
    ASSERT_NE(popupButton("unlockButton.png"), nullptr);
    db().updateDiamonds(20);  // spent meanwhile
    h.tap(popupButton("unlockButton.png"));
    EXPECT_FALSE(stages->isUnlockPopupShowing());
    EXPECT_EQ(db().getUserDiamonds(), 20);
    EXPECT_EQ(db().getStageStatus(1), 0);
}

TEST_F(StagesTest, TheCountdownRunsBelowFiveLivesAndGoesWithItsBackgroundAtTheFifth) {
    openStages();
    EXPECT_EQ(h.findByTag(KXZStages::kTimerLabelTag), nullptr) << "five lives: no countdown";
    EXPECT_TRUE(framesNamed("timerBackground.png").empty());

    db().updateLives(4);
    // The countdown is started before the screen is built, so the screen finds it running and
    // shows the label from the start.
    session().startUpdatingLives();
    auto* stages = openStages();
    ASSERT_TRUE(stages->isCountdownShowing());
    const auto* timer = dynamic_cast<engine::Label*>(h.findByTag(KXZStages::kTimerLabelTag));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(framesNamed("timerBackground.png").size(), 1u);
    h.stepSeconds(1.0);
    // A life takes 30 minutes. After 1 second 29:59 is left, and after 62 seconds 1800 - 62 = 1738
    // seconds, which is 28:58.
    EXPECT_EQ(timer->getString(), "29:59");
    h.stepSeconds(61.0);
    EXPECT_EQ(timer->getString(), "28:58");
    EXPECT_NE(h.findLabel("4"), nullptr);

    // The clock jumps without any frames being played, so the steps after it give the screen the
    // chance to notice and take the countdown away.
    h.advanceWallClock(1800);  // the fifth life is due
    h.stepSeconds(1.0);
    h.stepSeconds(1.0);
    EXPECT_EQ(db().getUserLives(), 5);
    EXPECT_FALSE(stages->isCountdownShowing());
    // The label has been removed by now, so timer must not be used any more; the tag is looked up
    // again instead.
    EXPECT_EQ(h.findByTag(KXZStages::kTimerLabelTag), nullptr);
    EXPECT_TRUE(framesNamed("timerBackground.png").empty());
    EXPECT_NE(h.findLabel("5"), nullptr);
}

TEST_F(StagesTest, EachTutorialShowsOnceAndHoldsSwipesAndTouchesUntilATap) {
    auto* stages = openStages(false);
    EXPECT_TRUE(stages->isTutorialShowing());
    EXPECT_EQ(framesNamed("tutorial3.png").size(), 1u);
    EXPECT_EQ(framesNamed("tutorial4.png").size(), 1u);
    // The key is written when the tutorial appears, not when it is tapped away: it is already true
    // while the veil is up.
    EXPECT_TRUE(settings().getBoolForKey(KXZStages::kFirstTutorialKey, false));
    EXPECT_FALSE(stages->getTopMenu()->isEnabled());

    swipe(-1);
    EXPECT_EQ(stages->getCurrentPage(), 0) << "a swipe waits for the tap";
    // The tap lands on an open stage's card on purpose, to show that the veil takes it.
    h.tap(card(0));
    EXPECT_FALSE(stages->isTutorialShowing());
    EXPECT_EQ(shown<KXZStages>(), stages) << "the tap that closes the veil opens no stage";
    EXPECT_TRUE(stages->getTopMenu()->isEnabled());

    swipe(-1);  // onto locked stage 1
    EXPECT_TRUE(stages->isTutorialShowing());
    EXPECT_EQ(framesNamed("tutorial5.png").size(), 1u);
    EXPECT_TRUE(settings().getBoolForKey(KXZStages::kSecondTutorialKey, false));
    h.tap({384, 600});
    EXPECT_FALSE(stages->isTutorialShowing());
    // Leaving page 1 and coming back reaches the locked stage a second time on the same screen.
    swipe(+1);
    swipe(-1);
    EXPECT_FALSE(stages->isTutorialShowing()) << "once a visit";

    // A new screen has no memory of the old one, so here only the stored keys can keep both
    // tutorials away.
    stages = openStages(false);
    EXPECT_FALSE(stages->isTutorialShowing()) << "once ever";
    swipe(-1);
    EXPECT_FALSE(stages->isTutorialShowing());
    EXPECT_EQ(stages->getCurrentPage(), 1);
}

TEST_F(StagesTest, TheTopButtonsLeadToTheMenuTheFriendsFormsAndTheShop) {
    struct Case {
        int tag;
        const char* scene;  // null: the shop opens over the screen
        const char* sound;
    };
    const Case cases[] = {{KXZStages::kBackTag, "MainMenu", "backSound.mp3"},
                          {KXZStages::kMailboxTag, "Friends", "tapSound.mp3"},
                          {KXZStages::kLivesTag, "Friends", "tapSound.mp3"},
                          {KXZStages::kCoinTag, nullptr, nullptr},
                          {KXZStages::kDiamondTag, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Emptied for each case, so the expected count is 1 and not a running total.
        engine::AudioEngine::getInstance()->clearRecord();
        auto* stages = openStages();
        h.tap(topButton(c.tag));
        h.step();
        if (c.scene) {
            EXPECT_EQ(shownSceneName(), c.scene);
            EXPECT_EQ(soundsPlayed(c.sound), 1);
            // The stage selection has been replaced at this point, so the checks on stages below
            // are for the shop cases only.
            continue;
        }
        ASSERT_TRUE(stages->isShopShowing());
        // While the shop is up the top menu is off, and closing the shop has to switch it on
        // again, or the screen would stay deaf to its own buttons.
        EXPECT_FALSE(stages->getTopMenu()->isEnabled());
        h.tap(shopBackButton());
        EXPECT_FALSE(stages->isShopShowing());
        EXPECT_TRUE(stages->getTopMenu()->isEnabled());
    }
}

TEST_F(StagesTest, TheFriendsPagesOpenedHereLeadBackHere) {
    // Two different buttons open the friends pages, and from either one the way back must end
    // here.
    for (int tag : {KXZStages::kMailboxTag, KXZStages::kLivesTag}) {
        SCOPED_TRACE(tag);
        openStages();
        h.tap(topButton(tag));
        h.step();
        ASSERT_EQ(shownSceneName(), "Friends");
        auto* back = button("friendBackButton.png");
        ASSERT_NE(back, nullptr);
        h.tap(back);
        h.step();
        EXPECT_NE(shown<KXZStages>(), nullptr);
    }
}

TEST_F(StagesTest, TheBackKeyClosesTheShopFirstThenLeavesForTheMainMenu) {
    auto* stages = openStages();
    stages->presentShopLayer();
    h.pressBack();
    h.step();
    EXPECT_FALSE(stages->isShopShowing());
    EXPECT_TRUE(stages->getTopMenu()->isEnabled());
    EXPECT_EQ(shown<KXZStages>(), stages);
    h.pressBack();
    h.step();
    EXPECT_EQ(shownSceneName(), "MainMenu");
    // Closing the shop and leaving the screen play the sound once each.
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 2);
}

TEST_F(StagesTest, ADoubleTapBuildsOneScene) {
    struct Case {
        const char* what;
        int tag;
        const char* screen;
        quill::Navigation::Factory factory;
    };
    // The tags are complete ones, so the card is that of stage 0, which is open from the start.
    // The friends factories read the opening form when they run, not when this table is built,
    // because the tap is what decides the form.
    const Case cases[] = {
        {"stage card", KXZStages::kStageTagBase, quill::screen::kLevelMap,
         [] { return KXZMapLayer::createScene(); }},
        {"back", KXZStages::kTopTagBase + KXZStages::kBackTag, quill::screen::kMainMenu,
         [] { return StandInScreens::makeStandIn("MainMenu"); }},
        {"mailbox", KXZStages::kTopTagBase + KXZStages::kMailboxTag, quill::screen::kFriends,
         [] { return KXFriendsLayer::createWithType(quill::Navigation::openingForm()); }},
        {"lives", KXZStages::kTopTagBase + KXZStages::kLivesTag, quill::screen::kFriends,
         [] { return KXFriendsLayer::createWithType(quill::Navigation::openingForm()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int built = 0;
        // The factory is wrapped before the screen opens, and it still builds a real scene, so the
        // change of screen runs to its end.
        countBuilds(c.screen, c.factory, built);
        openStages();
        doubleTapInOneFrame(h.findByTag(c.tag));
        h.step();
        EXPECT_EQ(built, 1);
        EXPECT_EQ(shown<KXZStages>(), nullptr) << "it has left";
    }
}

// Under ASan this is a use after free unless the screen takes its recognizer's listener with
// it: the node the recognizer listens on can outlive the screen.
TEST_F(StagesTest, ATouchAfterTheScreenIsGoneReachesNothingOfIt) {
    openStages();
    // The reference keeps the node alive after it leaves its parent; without it the node could be
    // freed before it is put into the other scene.
    engine::RefPtr<engine::Node> surface(h.findByTag(KXZStages::kSwipeSurfaceTag));
    ASSERT_NE(surface, nullptr);
    // A node has one parent at a time, so it is detached before the other scene takes it.
    surface->removeFromParent();
    auto elsewhere = engine::Scene::create();
    elsewhere->addChild(surface.get());
    h.runScene(elsewhere);
    h.step();
    ASSERT_EQ(shown<KXZStages>(), nullptr);
    // The swipe and the tap cross the surface in its new scene. A listener left behind would still
    // point to the destroyed screen and would be called here.
    h.swipe({600, 512}, {150, 512});
    h.tap({384, 600});
    h.step();
    EXPECT_EQ(h.runningScene(), elsewhere.get());
}

}  // namespace
