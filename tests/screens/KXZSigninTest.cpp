/*
 * Drives the main menu through taps, swipes and the back key, and plays the host's part by calling
 * KXHostCallbacks with a reply flag. Requests to the host go through the shared
 * KXSocialAPIController, which records them in order, so the tests compare whole call lists to
 * catch repeated or dropped requests. Much of what is checked is who owns the input: the first-run
 * card, the shop, the settings panel and a pending request each shut the main menu, and it must
 * answer again once they are done. Settings are written before the menu is opened, because the
 * card and the sign-in button depend on them when it is built.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/backend/InputEvent.h"
#include "engine/service/Platform.h"
#include "screens/KXSettingLayer.h"
#include "screens/KXZSignin.h"
#include "screens/StandInScreens.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

namespace {

using Calls = std::vector<std::string>;

// Gives each test its own social controller and an empty platform record, since both are shared
// state that would otherwise carry calls from one test into the next.
class KXZSigninTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        KXSocialAPIController::purgeSharedInstance();
        engine::Platform::clearRecord();
    }
    void TearDown() override {
        // The director is reset while the controller still exists: a menu that goes with a request
        // pending makes one more host call, which must not land after the purge.
        h.director()->reset();
        KXSocialAPIController::purgeSharedInstance();
        engine::Platform::clearRecord();
        ScreenFixture::TearDown();
    }

    // Builds a new menu each time, replacing the one before, so pointers to an earlier menu must
    // not be used afterwards. The result is null if the menu is not the screen shown after one
    // frame.
    KXZSignin* openMenu() {
        h.runScene(KXZSignin::createScene());
        h.step();
        return shown<KXZSignin>();
    }
    /// The menu as a returning player sees it: the first-run card already shown once.
    KXZSignin* openMenuSeenBefore() {
        settings().setBoolForKey(KXZSignin::kTutorialKey, true);
        return openMenu();
    }
    engine::Node* item(int tag) const { return h.findByTag(tag); }
    static Calls hostCalls() { return KXSocialAPIController::getSharedInstance()->getHostCalls(); }
    // Counts the requests to end the game in the platform's record; the test process itself keeps
    // running.
    static int endRequests() {
        const auto& record = engine::Platform::getRecord();
        return static_cast<int>(std::count(record.begin(), record.end(), "endApplication"));
    }
    /// Touch events queued so they all arrive in one frame, as a fast double tap can.
    void inOneFrame(const std::vector<std::pair<engine::InputEvent::Type, engine::Vec2>>& touches) {
        for (const auto& [type, point] : touches) {
            engine::InputEvent e;
            e.type = type;
            // Tests give points in scene coordinates, while events pushed into the window carry
            // window coordinates.
            e.point = h.director()->convertToWindow(point);
            h.window().pushEvent(e);
        }
        // The single step comes after all the events are queued. Stepping inside the loop would
        // spread them over several frames and lose the case being tested.
        h.step();
    }
};

TEST_F(KXZSigninTest, EnteringResumesTheLivesRefillAndStartsTheMainTheme) {
    // The count is set below full so that there is a refill to resume.
    db().updateLives(2);
    openMenuSeenBefore();
    EXPECT_TRUE(session().isUpdatingLives());
    const auto& record = engine::AudioEngine::getInstance()->getRecord();
    EXPECT_NE(std::find(record.begin(), record.end(), "music play main theme.mp3 loop"),
              record.end());
}

TEST_F(KXZSigninTest, TheFirstRunCardShowsOnceAndOnlyATapDismissesIt) {
    KXZSignin* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isTutorialShowing());
    EXPECT_NE(h.findByFrameName("mainPopup.png"), nullptr);
    // The flag is already set while the card is still up, so it records that the card was shown
    // and not that it was dismissed.
    EXPECT_TRUE(settings().getBoolForKey(KXZSignin::kTutorialKey, false));
    EXPECT_FALSE(menu->getMainMenu()->isEnabled());

    h.swipe({200, 500}, {600, 500});
    EXPECT_TRUE(menu->isTutorialShowing()) << "a swipe is not a tap";

    // A tap on play only takes the card away: the button underneath does nothing.
    h.tap(item(KXZSignin::kPlayTag));
    h.step();
    ASSERT_EQ(shown<KXZSignin>(), menu);
    EXPECT_FALSE(menu->isTutorialShowing());
    EXPECT_EQ(h.findByFrameName("mainPopup.png"), nullptr);
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());

    // Home again, and after a relaunch: no card.
    menu = openMenu();
    EXPECT_FALSE(menu->isTutorialShowing());
    // Nothing held in memory may be what keeps the card away; the flag has to be found again in
    // the stored settings.
    forgetSingletons();
    menu = openMenu();
    EXPECT_FALSE(menu->isTutorialShowing());
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());
}

// The card's recognizer listens on the background sprite; a touch must never reach it, or
// through it the menu, once either is gone. Run under ASan.
TEST_F(KXZSigninTest, TouchesAfterTheCardOrTheScreenIsGoneReachNothingThatIsGone) {
    struct Case {
        const char* what;
        bool dismissFirst;
        bool touchInProgress;  // the screen goes between touch down and touch up
    };
    const Case cases[] = {
        {"taps after the card is gone", true, false},
        {"a touch on the card ending after the screen is gone", false, true},
        {"a tap after the screen with its card is gone", false, false},
        {"a touch ending after the screen without its card is gone", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is cleared for each case, since the previous one set it by showing the card.
        settings().setBoolForKey(KXZSignin::kTutorialKey, false);
        KXZSignin* menu = openMenu();
        ASSERT_TRUE(menu && menu->isTutorialShowing());
        // The first tap takes the card away. The second tap and the swipe then land on the same
        // background, where the card's recognizer used to listen, and must leave the menu enabled.
        if (c.dismissFirst) {
            h.tap({384, 600});
            ASSERT_FALSE(menu->isTutorialShowing());
            h.tap({384, 600});
            h.swipe({100, 600}, {600, 600});
            EXPECT_TRUE(menu->getMainMenu()->isEnabled());
        }
        // The touch goes down on the old screen and is lifted on the new one, so its end has a
        // target that no longer exists.
        if (c.touchInProgress) h.touchDown({384, 600});
        // An empty scene replaces the menu, so nothing new can take the touches that follow.
        h.runScene(engine::Scene::create());
        h.step();
        if (c.touchInProgress)
            h.touchUp({384, 600});
        else
            h.tap({384, 600});
        h.step();
        EXPECT_EQ(shown<KXZSignin>(), nullptr);
    }
}

TEST_F(KXZSigninTest, SignInShowsTheSpinnerUntilTheReplyAndOnlySuccessHidesTheButton) {
    struct Case {
        int flag;
        bool buttonStays;
    };
    // Flag 1 is success and hides the button; flag 0 is failure and leaves it visible and enabled
    // for another try.
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.flag);
        // The success case leaves the user logged in, which would hide the button from the start
        // in the next case.
        settings().setBoolForKey("IS_USER_LOGGED_IN", false);
        KXSocialAPIController::getSharedInstance()->clearHostCalls();
        KXZSignin* menu = openMenuSeenBefore();
        ASSERT_NE(menu, nullptr);
        h.tap(item(KXZSignin::kSignInTag));
        // The spinner goes up before the request is sent. The list is compared whole, so the order
        // counts as well as the calls.
        EXPECT_EQ(hostCalls(), (Calls{"showProgress", "facebookSignin"}));
        EXPECT_FALSE(menu->getMainMenu()->isEnabled()) << "nothing else while the host works";
        h.tap(item(KXZSignin::kShopTag));
        EXPECT_FALSE(menu->isShopShowing());

        KXHostCallbacks::onFacebookSignin(c.flag);
        // The reply takes the spinner away exactly once, whether sign-in worked or not.
        EXPECT_EQ(hostCalls(), (Calls{"showProgress", "facebookSignin", "removePorgress"}));
        EXPECT_TRUE(menu->getMainMenu()->isEnabled());
        EXPECT_EQ(menu->getSignInButton()->isVisible(), c.buttonStays);
        EXPECT_EQ(menu->getSignInButton()->isEnabled(), c.buttonStays);
        EXPECT_EQ(KXSocialAPIController::getSharedInstance()->isUserLoggedIn(), !c.buttonStays);
    }
}

TEST_F(KXZSigninTest, SignedInAtBuildThereIsNoSignInButtonAndTheRestStaysInPlace) {
    openMenuSeenBefore();
    // Positions are taken from a signed-out menu and compared with those of a menu built signed
    // in, to show that hiding one button does not make the others close up.
    std::vector<engine::Vec2> signedOut;
    for (int tag : {KXZSignin::kPlayTag, KXZSignin::kSettingsTag, KXZSignin::kShopTag})
        signedOut.push_back(item(tag)->getPosition());
    EXPECT_TRUE(item(KXZSignin::kSignInTag)->isVisible());

    settings().setBoolForKey("IS_USER_LOGGED_IN", true);
    openMenuSeenBefore();
    // The button is hidden, not left out: it can still be found by its tag.
    EXPECT_FALSE(item(KXZSignin::kSignInTag)->isVisible());
    std::vector<engine::Vec2> signedIn;
    for (int tag : {KXZSignin::kPlayTag, KXZSignin::kSettingsTag, KXZSignin::kShopTag})
        signedIn.push_back(item(tag)->getPosition());
    EXPECT_EQ(signedIn, signedOut);
    // A tap where it would be signs nobody in.
    h.tap(signedOut[0] - engine::Vec2{0, 150});
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(KXZSigninTest, TheBackKeyClosesTheShopThenTheSettingsThenEndsTheGame) {
    KXZSignin* menu = openMenuSeenBefore();
    ASSERT_NE(menu, nullptr);

    // Each press of the back key closes one thing. The shop and the panel take the first two, and
    // the game ends once neither is open.
    h.tap(item(KXZSignin::kShopTag));
    ASSERT_TRUE(menu->isShopShowing());
    h.pressBack();
    EXPECT_FALSE(menu->isShopShowing());
    EXPECT_EQ(shownShop(), nullptr);
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());

    h.tap(item(KXZSignin::kSettingsTag));
    ASSERT_NE(menu->getSettingsLayer(), nullptr);
    EXPECT_TRUE(menu->getSettingsLayer()->isSetting());
    EXPECT_FALSE(menu->getMainMenu()->isEnabled());
    h.pressBack();
    EXPECT_FALSE(menu->getSettingsLayer()->isSetting());
    EXPECT_TRUE(menu->getMainMenu()->isEnabled()) << "the panel reported it is going";
    EXPECT_EQ(endRequests(), 0);

    // The panel is kept and comes back on the next press; its own back button closes it too.
    auto* panel = menu->getSettingsLayer();
    // Gives the panel time to finish going before it is asked for again; the wait after the next
    // tap lets it settle so that its back button can be hit.
    h.stepSeconds(0.5);
    h.tap(item(KXZSignin::kSettingsTag));
    // The same pointer shows that the panel is reused and not built a second time.
    EXPECT_EQ(menu->getSettingsLayer(), panel);
    h.stepSeconds(0.6);
    h.tap(panel->getMenu()->getChildByTag(KXSettingLayer::kBackTag));
    EXPECT_FALSE(panel->isSetting());
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());

    h.pressBack();
    EXPECT_EQ(endRequests(), 1);
}

// The panel's back key and its back button at once: the panel closes once, comes back into
// view on the next press and the menu answers again when it goes.
TEST_F(KXZSigninTest, ThePanelClosedTwiceAtOnceStillOpensInViewAndHandsTheMenuBack) {
    KXZSignin* menu = openMenuSeenBefore();
    ASSERT_NE(menu, nullptr);
    h.tap(item(KXZSignin::kSettingsTag));
    h.stepSeconds(0.6);
    KXSettingLayer* panel = menu->getSettingsLayer();
    // The settled position is kept as the reference. A second close that disturbed the panel's
    // movement would bring it back somewhere else.
    const engine::Vec2 inView = panel->getPosition();
    // No time passes between the key and the button beyond what the two inputs take, so the button
    // is pressed while the panel is already closing.
    h.pressBack();
    h.tap(panel->getMenu()->getChildByTag(KXSettingLayer::kBackTag));
    h.stepSeconds(0.4);
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());

    h.tap(item(KXZSignin::kSettingsTag));
    h.stepSeconds(0.6);
    EXPECT_EQ(panel->getPosition(), inView);
    // The menu has to be shut again on this second opening, which shows that the double close left
    // no stale state behind.
    EXPECT_FALSE(menu->getMainMenu()->isEnabled());
    h.tap(panel->getMenu()->getChildByTag(KXSettingLayer::kBackTag));
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());
}

// Sign-out from the panel: one request however often it is tapped, the menu shut (so nothing
// can leave and drop the reply) and the spinner up until the host answers.
TEST_F(KXZSigninTest, SignOutThroughThePanelKeepsTheMenuShutUntilTheReply) {
    struct Case {
        int flag;
        bool signedOut;
    };
    // With flag 1 the sign-in button comes back and the panel's sign-out button goes; with flag 0
    // both stay as they were.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.flag);
        settings().setBoolForKey("IS_USER_LOGGED_IN", true);
        KXSocialAPIController::getSharedInstance()->clearHostCalls();
        KXZSignin* menu = openMenuSeenBefore();
        ASSERT_NE(menu, nullptr);
        h.tap(item(KXZSignin::kSettingsTag));
        h.stepSeconds(0.6);
        KXSettingLayer* panel = menu->getSettingsLayer();
        engine::Node* signOut = panel->getMenu()->getChildByTag(KXSettingLayer::kSignOutTag);
        ASSERT_TRUE(signOut->isVisible());
        // Two taps in one frame and one more after it cover both kinds of repeat: before the panel
        // could react, and while it is already closing.
        doubleTapInOneFrame(signOut);
        h.tap(signOut);
        EXPECT_EQ(hostCalls(), (Calls{"showProgress", "facebookSignout"}));
        EXPECT_FALSE(panel->isSetting());
        // A closing panel normally hands the menu back. Here the pending request keeps it shut
        // until the reply.
        EXPECT_FALSE(menu->getMainMenu()->isEnabled());
        h.tap(item(KXZSignin::kPlayTag));
        // Frames are run so that a screen change started by play would have shown by now.
        h.step(2);
        ASSERT_EQ(shown<KXZSignin>(), menu) << "play is shut while the host works";

        KXHostCallbacks::onFacebookSignout(c.flag);
        EXPECT_EQ(hostCalls(), (Calls{"showProgress", "facebookSignout", "removePorgress"}));
        EXPECT_TRUE(menu->getMainMenu()->isEnabled());
        EXPECT_EQ(menu->getSignInButton()->isVisible(), c.signedOut);
        EXPECT_EQ(panel->getSignOutButton()->isVisible(), !c.signedOut);
    }
}

// A reply the menu will never get cannot take the spinner away: the menu does as it goes.
TEST_F(KXZSigninTest, LeavingWhileTheHostWorksTakesItsSpinnerAway) {
    struct Case {
        const char* what;
        bool signedIn;
        bool ask;
        // The host replies before the menu goes. Its spinner is then already down, so leaving must
        // not add a second "removePorgress".
        bool answered;
        Calls calls;
    };
    const Case cases[] = {
        {"sign-in", false, true, false, {"showProgress", "facebookSignin", "removePorgress"}},
        {"sign-out", true, true, false, {"showProgress", "facebookSignout", "removePorgress"}},
        {"sign-in answered",
         false,
         true,
         true,
         {"showProgress", "facebookSignin", "removePorgress"}},
        {"nothing asked", false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings().setBoolForKey("IS_USER_LOGGED_IN", c.signedIn);
        KXSocialAPIController::getSharedInstance()->clearHostCalls();
        KXZSignin* menu = openMenuSeenBefore();
        ASSERT_NE(menu, nullptr);
        // Signing out goes through the settings panel, signing in through the menu's own button,
        // so the signedIn setting also picks the path.
        if (c.ask && c.signedIn) {
            h.tap(item(KXZSignin::kSettingsTag));
            h.stepSeconds(0.6);
            h.tap(menu->getSettingsLayer()->getMenu()->getChildByTag(KXSettingLayer::kSignOutTag));
        } else if (c.ask) {
            h.tap(item(KXZSignin::kSignInTag));
        }
        // The failure flag is used, so the menu stays signed out and the case differs from plain
        // sign-in by the reply alone.
        if (c.answered) KXHostCallbacks::onFacebookSignin(0);
        h.runScene(engine::Scene::create());
        h.step();
        EXPECT_EQ(hostCalls(), c.calls);
        // The late reply reaches nobody.
        KXHostCallbacks::onFacebookSignin(1);
        // Both replies are sent in every case, so whichever request was pending gets its late
        // answer, and the call list must not grow.
        KXHostCallbacks::onFacebookSignout(1);
        EXPECT_EQ(hostCalls(), c.calls);
    }
}

TEST_F(KXZSigninTest, ThePanelsUpgradesButtonOpensTheUpgradesScreenOnce) {
    int built = 0;
    countBuilds(
        KXZSignin::kUpgradesScreen,
        [] { return StandInScreens::makeStandIn(KXZSignin::kUpgradesScreen); }, built);
    KXZSignin* menu = openMenuSeenBefore();
    ASSERT_NE(menu, nullptr);
    h.tap(item(KXZSignin::kSettingsTag));
    // The panel must have come into view before its button can be tapped at its final place.
    h.stepSeconds(0.6);
    doubleTapInOneFrame(
        menu->getSettingsLayer()->getMenu()->getChildByTag(KXSettingLayer::kUpgradesTag));
    // The frames after the taps let a second request show up as another build before the count is
    // read.
    h.step(2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(shownSceneName(), KXZSignin::kUpgradesScreen);
}

TEST_F(KXZSigninTest, ADoubleTapOnPlayOpensTheStageSelectionOnce) {
    int built = 0;
    // The factory counts each time navigation asks for the screen, so two requests would be seen
    // even if the same screen ended up showing.
    quill::Navigation::addFactory(quill::screen::kStageSelection, [&built] {
        ++built;
        return StandInScreens::makeStandIn("StageSelection");
    });
    openMenuSeenBefore();
    // A menu item's own position is relative to its parent, while touches need the point in the
    // world.
    const engine::Vec2 play = worldCentre(item(KXZSignin::kPlayTag));
    using Type = engine::InputEvent::Type;
    // Two full touches, down and up, in one frame. The second begins before the scene has changed,
    // so the play button gets both.
    inOneFrame({{Type::TouchBegan, play},
                {Type::TouchEnded, play},
                {Type::TouchBegan, play},
                {Type::TouchEnded, play}});
    h.step(2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(shownSceneName(), "StageSelection");
}

}  // namespace
