/*
 * Taps the settings panel's buttons on a bare scene and checks where the panel stands, what it
 * tells its opener, what it stores and what is heard. openPanel builds the scene, parks the panel
 * off the left edge, slides it in and keeps a reference, and the tests then find buttons by tag
 * and step time by hand. Stored settings, the sound and social singletons and the audio record
 * outlive a single panel, so tests set or clear them before opening one. A panel already open
 * picks up outside changes through updateStatus or its next presentation.
 */
#include <memory>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "XServer.h"
#include "app/CoachSettings.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/service/Keymap.h"
#include "engine/service/Platform.h"
#include "screens/KXSettingDelegate.h"
#include "screens/KXSettingLayer.h"
#include "screens/KXZSignin.h"
#include "social/KXSocialAPIController.h"

namespace {

using Calls = std::vector<std::string>;

/// Stands in for the main menu: writes down what the panel tells it.
class RecordingDelegate : public KXSettingDelegate {
public:
    void facebookDidSignout() override { calls.push_back("signout"); }
    void upgradButtonPressed() override { calls.push_back("upgrades"); }
    void backbuttonPressed() override { calls.push_back("back"); }
    // Kept in order of arrival, so comparing the whole list checks the sequence and the absence of
    // repeats too: sign-out must give "back" and then "signout".
    Calls calls;
};

/// The panel on a plain screen of its own, placed as the main menu places it and slid in.
class KXSettingLayerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The shared instance outlives a test, so it is dropped here and again in TearDown; no
        // test starts with state another one left.
        KXSocialAPIController::purgeSharedInstance();
        // The panel is put up here without a main menu, so this sheet is loaded by hand.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("MainMenu.plist");
    }
    // Undoes the setup from the top down: the scene lets go of the panel first, then the fixture's
    // own reference goes, and the singleton and the base fixture follow once no panel is left.
    void TearDown() override {
        h.director()->reset();
        panel_ = nullptr;
        KXSocialAPIController::purgeSharedInstance();
        ScreenFixture::TearDown();
    }

    // Returns the panel fully slid in, with a step run first so that the scene is up before the
    // slide starts. The raw pointer stays good while panel_ holds the panel, so the next openPanel
    // call ends it. The delegate may be null.
    KXSettingLayer* openPanel(KXSettingDelegate* delegate) {
        auto scene = engine::Scene::create();
        auto host = engine::Layer::create();
        scene->addChild(host.get());
        auto panel = KXSettingLayer::create();
        // Just off the left edge and centred in the 1024 high screen: a panel of 420 by 880 gets
        // (-420, 72).
        home_ = {-panel->getContentSize().width, (1024 - panel->getContentSize().height) / 2};
        panel->setPosition(home_);
        host->addChild(panel.get());
        panel->setDelegate(delegate);
        h.runScene(scene);
        h.step();
        panel->presentSettings();
        // The slide in ends within these 0.6 seconds, and the slide out within the 0.4 used
        // further down; a shorter step would catch the panel on its way.
        h.stepSeconds(0.6);
        // Kept past its scene: a button that leaves replaces the scene holding it.
        panel_ = panel;
        return panel.get();
    }
    // Looks among the menu's direct children only; the tray's progress button is found this way as
    // well as the column's.
    engine::Node* button(KXSettingLayer* panel, int tag) const {
        return panel->getMenu()->getChildByTag(tag);
    }
    // One panel width right of home_, so (-420, 72) becomes (0, 72), flush with the screen's left
    // edge. Needs openPanel to have set home_.
    engine::Vec2 shown(KXSettingLayer* panel) const {
        return home_ + engine::Vec2{panel->getContentSize().width, 0};
    }
    // A missing image gives an empty name, so a comparison with a real frame fails as a plain
    // mismatch and nothing is dereferenced.
    static std::string frameOf(engine::Node* image) { return image ? image->getDisplayName() : ""; }
    // An empty scene to put in place of a real screen; the name is what shownSceneName is compared
    // with afterwards.
    static engine::RefPtr<engine::Scene> namedScene(const std::string& name) {
        auto scene = engine::Scene::create();
        scene->setName(name);
        return scene;
    }

    engine::Vec2 home_;
    // Shared by the panels one test opens, so its calls add up. Tests that compare the calls case
    // by case use a local delegate.
    RecordingDelegate delegate_;
    engine::RefPtr<KXSettingLayer> panel_;
};

TEST_F(KXSettingLayerTest, SlidesInFromTheLeftEdgeAndBackToWhereItWasPlaced) {
    KXSettingLayer* panel = openPanel(&delegate_);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), (engine::Size{420, 880}));
    EXPECT_TRUE(panel->isSetting());
    EXPECT_EQ(panel->getPosition(), shown(panel));
    // If this started another slide, the panel would end a width too far right, at x 420.
    panel->presentSettings();
    h.stepSeconds(0.6);
    EXPECT_EQ(panel->getPosition(), shown(panel)) << "a second presentation does nothing";

    // No time is stepped between the tap and the next checks, so they see the very start of the
    // slide out: already not presented, opener told, still visible.
    h.tap(button(panel, KXSettingLayer::kBackTag));
    EXPECT_FALSE(panel->isSetting());
    EXPECT_EQ(delegate_.calls, (Calls{"back"})) << "told as it starts to go";
    EXPECT_TRUE(panel->isVisible());
    h.stepSeconds(0.4);
    EXPECT_EQ(panel->getPosition(), home_);
    EXPECT_FALSE(panel->isVisible()) << "hidden once off screen";
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);

    // The same panel object again, which shows that hiding it at the end of the slide is undone by
    // presenting it.
    panel->presentSettings();
    h.stepSeconds(0.6);
    EXPECT_EQ(panel->getPosition(), shown(panel)) << "kept, and presented again";
    EXPECT_TRUE(panel->isVisible());
}

// Back and sign-out stay under the finger while the panel slides out. A second close used to
// move it another width off screen, so it never came back into view, and to tell the menu
// (and the host) twice.
TEST_F(KXSettingLayerTest, ASecondCloseDuringTheSlideOutIsIgnored) {
    struct Case {
        const char* what;
        int first;
        int second;  // -1: removeSettings called again, as the menu's back key does
        Calls told;
    };
    // The first close decides. Sign-out tells "back" and then "signout", once each; a sign-out
    // tapped after back is lost, so "signout" is missing from the last case.
    const Case cases[] = {
        {"back, back", KXSettingLayer::kBackTag, KXSettingLayer::kBackTag, {"back"}},
        {"back, back key", KXSettingLayer::kBackTag, -1, {"back"}},
        {"sign-out, sign-out",
         KXSettingLayer::kSignOutTag,
         KXSettingLayer::kSignOutTag,
         {"back", "signout"}},
        {"sign-out, back",
         KXSettingLayer::kSignOutTag,
         KXSettingLayer::kBackTag,
         {"back", "signout"}},
        {"back, sign-out", KXSettingLayer::kBackTag, KXSettingLayer::kSignOutTag, {"back"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for every case and before the panel is built: signed out, the sign-out button
        // is hidden and would take no tap.
        settings().setBoolForKey("IS_USER_LOGGED_IN", true);
        RecordingDelegate delegate;
        KXSettingLayer* panel = openPanel(&delegate);
        ASSERT_NE(panel, nullptr);
        h.tap(button(panel, c.first));
        if (c.second < 0)
            panel->removeSettings();
        else
            h.tap(button(panel, c.second));
        // Time moves on only after the second close, so that one falls while the first slide is
        // still running.
        h.stepSeconds(0.4);
        EXPECT_EQ(delegate.calls, c.told);
        // A second slide would have left it one more width out, at x -840, and the presentation
        // below would then stop at -420, still out of view.
        EXPECT_EQ(panel->getPosition(), home_);

        panel->presentSettings();
        h.stepSeconds(0.6);
        EXPECT_EQ(panel->getPosition(), shown(panel)) << "in view again";
        EXPECT_TRUE(panel->isSetting());
    }
}

// The switch flips "music" through the sound controller, which acts on it at once; the panel
// built after a relaunch shows the stored state.
TEST_F(KXSettingLayerTest, TheSoundSwitchActsAtOnceAndIsShownAfterARelaunch) {
    struct Case {
        int stored;
        int after;
        const char* shownBefore;
        const char* shownAfter;
    };
    // Both directions, because a switch that only ever turned sound off would pass the first case
    // alone.
    const Case cases[] = {
        {1, 0, KXSettingLayer::kSoundOnFrame, KXSettingLayer::kSoundOffFrame},
        {0, 1, KXSettingLayer::kSoundOffFrame, KXSettingLayer::kSoundOnFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        settings().setIntegerForKey(KXSoundController::kMusicKey, c.stored);
        // Must come after the setting is written and before the panel is built, so that the sound
        // controller made next starts from the stored value as it does after a launch.
        forgetSingletons();
        engine::AudioEngine::getInstance()->clearRecord();
        KXSettingLayer* panel = openPanel(&delegate_);
        ASSERT_NE(panel, nullptr);
        auto* sound = panel->getSoundButton();
        EXPECT_EQ(frameOf(sound->getNormalImage()), c.shownBefore);
        // The selected image previews the other state, so both images have to change places on a
        // tap; the checks after the tap look at the two of them.
        EXPECT_NE(frameOf(sound->getSelectedImage()), c.shownBefore) << "pressed: what a tap gives";

        h.tap(button(panel, KXSettingLayer::kSoundTag));
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(settings().getIntegerForKey(KXSoundController::kMusicKey, -1), c.after);
        EXPECT_EQ(frameOf(sound->getNormalImage()), c.shownAfter);
        EXPECT_EQ(frameOf(sound->getSelectedImage()), c.shownBefore);
        auto* controller = KXSoundController::getSharedInstance();
        EXPECT_EQ(controller->isMainThemePlaying(), c.after == 1);
        EXPECT_EQ(controller->isNightEffectAllowed(), c.after == 1);
        EXPECT_EQ(soundsPlayed("tapSound.mp3"), 0) << "the switch makes no tap sound";
        EXPECT_TRUE(panel->isSetting());

        // Plays the relaunch: the singletons go, the settings stay. With the audio record cleared
        // too, whatever it holds next comes from the new controller.
        forgetSingletons();
        engine::AudioEngine::getInstance()->clearRecord();
        KXSoundController::getSharedInstance()->playTapSound();
        KXSoundController::getSharedInstance()->playMainTheme();
        // With music stored as 0 neither the tap sound nor the theme may reach the audio engine,
        // so the record stays empty; with 1 it must not.
        EXPECT_EQ(engine::AudioEngine::getInstance()->getRecord().empty(), c.after == 0);
        // This lets the earlier panel go, and its sound button with it, so the new panel is asked
        // for its own.
        panel = openPanel(&delegate_);
        EXPECT_EQ(frameOf(panel->getSoundButton()->getNormalImage()), c.shownAfter);
    }
}

TEST_F(KXSettingLayerTest, SignOutIsThereOnlyWhileSignedIn) {
    KXSettingLayer* panel = openPanel(&delegate_);
    auto* signOut = panel->getSignOutButton();
    EXPECT_FALSE(signOut->isVisible());
    // The tap goes to the place of a hidden button; neither the opener nor the panel may notice.
    h.tap(signOut);
    EXPECT_TRUE(delegate_.calls.empty()) << "a hidden button takes no tap";
    EXPECT_TRUE(panel->isSetting());

    // Signing in while the panel is hidden shows it at the next presentation.
    panel->removeSettings();
    settings().setBoolForKey("IS_USER_LOGGED_IN", true);
    // The button is changed in place and not rebuilt, which is why the pointer taken at the start
    // still serves.
    panel->updateStatus();
    panel->presentSettings();
    h.stepSeconds(0.6);
    EXPECT_TRUE(signOut->isVisible());
    EXPECT_TRUE(signOut->isEnabled());

    settings().setBoolForKey("IS_USER_LOGGED_IN", false);
    // This time the panel is in view, and the button must go at once, without a new presentation
    // or a step of time.
    panel->updateStatus();
    EXPECT_FALSE(signOut->isVisible());
    EXPECT_FALSE(signOut->isEnabled());
}

// Signed in, the column's seven buttons stand at their steps; signed out, the six left share
// the column evenly, so no empty slot is left where sign-out stood. Either way the tray is
// tucked under the board's lower edge, so nothing behind shows between them, and its
// captions are in the house's text face.
TEST_F(KXSettingLayerTest, TheColumnClosesUpWhenSignedOutAndTheTrayMeetsTheBoard) {
    for (bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        settings().setBoolForKey("IS_USER_LOGGED_IN", signedIn);
        KXSettingLayer* panel = openPanel(&delegate_);
        const float height = panel->getContentSize().height;
        // Listed from the top of the column to the bottom, since the position in this list gives
        // the expected height below.
        std::vector<int> tags{KXSettingLayer::kSoundTag,     KXSettingLayer::kUpgradesTag,
                              KXSettingLayer::kCharacterTag, KXSettingLayer::kAboutTag,
                              KXSettingLayer::kTutorialTag,  KXSettingLayer::kSignOutTag,
                              KXSettingLayer::kBackTag};
        if (!signedIn) std::erase(tags, KXSettingLayer::kSignOutTag);
        EXPECT_EQ(panel->getSignOutButton()->isVisible(), signedIn);
        // The ends stay at 0.64 and 0.1 of the height, and the gap follows from the number of
        // buttons: 0.54 / 6 = 0.09 with seven, 0.54 / 5 = 0.108 with six. On a height of 880 that
        // is 79.2 or 95.04 apart.
        const float step = (0.64f - 0.1f) / static_cast<float>(tags.size() - 1);
        for (std::size_t i = 0; i < tags.size(); ++i)
            EXPECT_NEAR(button(panel, tags[i])->getPositionY(),
                        (0.64f - step * static_cast<float>(i)) * height, 0.01)
                << "button " << tags[i];
        if (signedIn) {
            // A fixed figure beside the computed ones: sign-out is sixth, so 0.64 - 5 * 0.09 =
            // 0.19.
            EXPECT_NEAR(button(panel, KXSettingLayer::kSignOutTag)->getPositionY(), 0.19f * height,
                        0.01);
        }

        const engine::Sprite* tray = panel->getTray();
        ASSERT_NE(tray, nullptr);
        EXPECT_GT(tray->getBoundingBox().getMaxY(), 15) << "up behind the board's soft edge";
        // The lower order is drawn first, so the part of the tray that reaches above the layer's
        // lower edge goes behind the board.
        EXPECT_LT(tray->getLocalZOrder(), panel->getBackground()->getLocalZOrder());
        for (const engine::Label* caption :
             {panel->getCoachCaption(), panel->getLayoutCaption(), panel->getLayoutModeCaption()})
            EXPECT_EQ(caption->getFontFile(), KXSettingLayer::kTrayCaptionFont);
        for (engine::MenuItemSprite* item : {panel->getCoachButton(), panel->getProgressButton()})
            EXPECT_LT(item->getBoundingBox().getMaxY(), 0) << "its buttons below the board";
        h.director()->reset();
        panel_ = nullptr;
    }
}

// Each way on, tapped twice in one frame as a quick double tap can come: the first tap shuts
// the panel's buttons, so at most one screen is built and the opener is told once.
TEST_F(KXSettingLayerTest, EachWayOnActsOnceAndSlidesOutOrStaysAsItLeads) {
    struct Case {
        const char* what;
        int tag;
        const char* screen;  // built by the panel itself, or null
        Calls told;
        bool staysPresented;
        const char* sound;  // or null
    };
    // Three outcomes. Upgrades only tells the opener and stays; tutorial builds its screen, stays,
    // tells nobody and plays neither sound; the rest build their screen, slide out and tell
    // "back".
    const Case cases[] = {
        {"upgrades", KXSettingLayer::kUpgradesTag, nullptr, {"upgrades"}, true, "tapSound.mp3"},
        {"character",
         KXSettingLayer::kCharacterTag,
         quill::screen::kCharacterSelection,
         {"back"},
         false,
         "tapSound.mp3"},
        {"about",
         KXSettingLayer::kAboutTag,
         quill::screen::kAbout,
         {"back"},
         false,
         "tapSound.mp3"},
        {"tutorial", KXSettingLayer::kTutorialTag, quill::screen::kTutorial, {}, true, nullptr},
        {"progress",
         KXSettingLayer::kProgressTag,
         quill::screen::kProgress,
         {"back"},
         false,
         "tapSound.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int built = 0;
        if (c.screen)
            countBuilds(
                c.screen, [name = c.screen] { return namedScene(name); }, built);
        // Cleared before the panel opens, so the counts at the end also show that sliding in plays
        // neither sound.
        engine::AudioEngine::getInstance()->clearRecord();
        RecordingDelegate delegate;
        KXSettingLayer* panel = openPanel(&delegate);
        ASSERT_NE(panel, nullptr);
        // Both taps come before a frame passes, so the slide cannot have carried the button away;
        // only the disabled menu stops the second.
        doubleTapInOneFrame(button(panel, c.tag));
        EXPECT_EQ(delegate.calls, c.told);
        EXPECT_EQ(panel->isSetting(), c.staysPresented);
        EXPECT_FALSE(panel->getMenu()->isEnabled()) << "the first tap shut the buttons";
        if (c.screen) {
            EXPECT_EQ(built, 1);
            EXPECT_EQ(shownSceneName(), c.screen);
        }
        // Expects one play of the file the case names and none of the other. The null test comes
        // first because a std::string cannot be made from a null pointer.
        for (const char* file : {"tapSound.mp3", "backSound.mp3"})
            EXPECT_EQ(soundsPlayed(file), c.sound && std::string(c.sound) == file ? 1 : 0) << file;
        // The counting builder refers to this round's `built`, so the usual builders are put back
        // before it goes out of scope.
        registerScreens();
    }
}

// Without an opener to tell, sign-out and upgrades have nowhere to go: the panel stays as it is.
TEST_F(KXSettingLayerTest, WithoutADelegateSignOutAndUpgradesDoNothing) {
    // Without this the sign-out button would be hidden, and a tap that does nothing would prove
    // nothing about the missing delegate.
    settings().setBoolForKey("IS_USER_LOGGED_IN", true);
    for (int tag : {KXSettingLayer::kUpgradesTag, KXSettingLayer::kSignOutTag}) {
        SCOPED_TRACE(tag);
        KXSettingLayer* panel = openPanel(nullptr);
        ASSERT_NE(panel, nullptr);
        h.tap(button(panel, tag));
        // Long enough for a slide out to finish, so one started by mistake would show in the
        // position.
        h.stepSeconds(0.4);
        EXPECT_TRUE(panel->isSetting());
        // The buttons must not be shut when nothing follows, or the panel would be left in view
        // and dead to taps.
        EXPECT_TRUE(panel->getMenu()->isEnabled());
        EXPECT_EQ(panel->getPosition(), shown(panel));
    }
}

// The coach's switch, its layout, the list of every layout and the way to its progress hang
// under the column on a tray, in the screen's room below the board, left to right and inside
// the tray.
TEST_F(KXSettingLayerTest, TheTrayButtonsSitUnderTheColumnInARow) {
    KXSettingLayer* panel = openPanel(&delegate_);
    const std::vector<engine::MenuItemSprite*> row{
        panel->getCoachButton(), panel->getLayoutButton(), panel->getLayoutListButton(),
        panel->getProgressButton()};
    // Ties the list above to the panel's own count, so a slot added to the tray has to be added to
    // this test too.
    ASSERT_EQ(static_cast<int>(row.size()), KXSettingLayer::kTraySlots);
    const engine::Rect back = button(panel, KXSettingLayer::kBackTag)->getBoundingBox();
    const engine::Rect tray = h.findByFrameName("settingCoachTray.png")->getBoundingBox();
    for (std::size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(row[i], nullptr);
        const engine::Rect box = row[i]->getBoundingBox();
        EXPECT_LT(box.getMaxY(), 0) << "below the board (the layer's own size)";
        EXPECT_LT(box.getMaxY(), back.getMinY());
        // The layer stands 72 above the screen's bottom, so a button may reach down to -72 in the
        // layer's terms and still be on screen.
        EXPECT_GE(panel->convertToWorldSpace(box.origin).y, 0) << "on screen";
        EXPECT_GE(box.getMinX(), tray.getMinX());
        EXPECT_LE(box.getMaxX(), tray.getMaxX());
        if (i > 0) {
            EXPECT_LT(row[i - 1]->getBoundingBox().getMaxX(), box.getMinX());
        }
    }
    // The middle between the first and last button is the row's centre, 210 on a panel 420 wide.
    EXPECT_NEAR((row.front()->getPositionX() + row.back()->getPositionX()) / 2,
                panel->getContentSize().width / 2, 0.01)
        << "centred";
    // The tray hangs outside the content size. Were it counted in, the opener's centring by height
    // would move the whole board.
    EXPECT_EQ(panel->getContentSize(), (engine::Size{420, 880}));
    for (const char* caption : {"PROGRESS", KXSettingLayer::kLayoutListCaption}) {
        const engine::Node* label = h.findLabel(caption);
        ASSERT_NE(label, nullptr) << caption;
        // The label's box is measured in its parent's space, so it can be held directly against
        // the button's own width.
        EXPECT_LE(label->getBoundingBox().size.width, label->getParent()->getContentSize().width)
            << caption << " fits its button";
    }
}

TEST_F(KXSettingLayerTest, TheCoachSwitchFlipsTheStoredSettingAndItsCaption) {
    KXSettingLayer* panel = openPanel(&delegate_);
    EXPECT_EQ(panel->getCoachCaption()->getString(), "COACH OFF") << "off in tests";
    h.tap(panel->getCoachButton());
    EXPECT_TRUE(settings().getBoolForKey("COACH_ON", false));
    EXPECT_EQ(panel->getCoachCaption()->getString(), "COACH ON");
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 1);
    EXPECT_TRUE(panel->isSetting()) << "the panel stays";
    h.tap(panel->getCoachButton());
    EXPECT_FALSE(quill::CoachSettings::isOn());
    // Switching off stores false and does not remove the key; a removed key would bring back the
    // default, whatever that is.
    EXPECT_TRUE(settings().hasKey("COACH_ON")) << "a choice, kept over the program's default";
    EXPECT_EQ(panel->getCoachCaption()->getString(), "COACH OFF");

    // Switched elsewhere (the replay tool's `coach on`): the next presentation shows it.
    panel->removeSettings();
    quill::CoachSettings::setOn(true);
    panel->presentSettings();
    // Checked without stepping time: the caption is refreshed as the presentation starts, not when
    // the slide ends.
    EXPECT_EQ(panel->getCoachCaption()->getString(), "COACH ON");
}

TEST_F(KXSettingLayerTest, TheLayoutButtonCyclesFollowingTheSystemAndEachQuickLayout) {
    if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";
    struct Step {
        const char* caption;
        const char* mode;
        const char* stored;  // "" for nothing stored
    } steps[] = {
        {"English (US)", "AUTO: FALLBACK", ""},
        {"English (US)", "", "us"},
        {"German", "", "de"},
        {"French", "", "fr"},
        {"English (US)", "AUTO: FALLBACK", ""},
        {"English (US)", "", "us"},
    };
    KXSettingLayer* panel = openPanel(&delegate_);
    // The first row is the state on opening, so no tap comes before it. The rows after French show
    // the cycle closing: back to following the system, then US again.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        if (i > 0) h.tap(panel->getLayoutButton());
        EXPECT_EQ(panel->getLayoutCaption()->getString(), steps[i].caption) << i;
        // The first two rows have the same layout caption, so only this line tells following the
        // system from having chosen US.
        EXPECT_EQ(panel->getLayoutModeCaption()->getString(), steps[i].mode) << i;
        EXPECT_EQ(settings().getStringForKey("COACH_LAYOUT", ""), steps[i].stored) << i;
    }
    // A stored word that names no layout reads as following the system.
    panel->removeSettings();
    settings().setStringForKey("COACH_LAYOUT", "klingon");
    panel->presentSettings();
    EXPECT_EQ(panel->getLayoutModeCaption()->getString(), "AUTO: FALLBACK");
    // From an unknown word the cycle goes on as it does from following the system, so the next
    // stop is "us" and the bad word is overwritten.
    h.tap(panel->getLayoutButton());
    EXPECT_EQ(settings().getStringForKey("COACH_LAYOUT", ""), "us");
    const float room = panel->getLayoutButton()->getContentSize().width;
    EXPECT_LE(panel->getLayoutCaption()->getBoundingBox().size.width, room);
}

// The desktop's own keymap, as setxkbmap sets it on an X server of the test's own.
TEST_F(KXSettingLayerTest, TheTrayNamesTheSystemsLayoutAsTheSystemDoes) {
    if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";
    if (!XServer::canRun()) GTEST_SKIP() << "needs Xvfb and setxkbmap";
    XServer server;
    // Does nothing for a message box or a link, so running without headless mode opens neither.
    struct Services : engine::PlatformServices {
        void showMessageBox(const std::string&, const std::string&) override {}
        void openURL(const std::string&) override {}
    };
    engine::Platform::setServices(std::make_unique<Services>());
    // Headless, following the system reads "AUTO: FALLBACK", as in the test before. It is turned
    // off before the panel is built, so the panel can ask the X server from the start.
    engine::Platform::setHeadless(false);
    KXSettingLayer* panel = openPanel(&delegate_);
    struct Case {
        const char* layout;
        const char* variant;
        const char* caption;
    } cases[] = {
        {"us", "dvorak", "English (Dvorak)"},
        {"ch", "", "German (Switzerland)"},
        {"ch", "fr", "French (Switzerland)"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.setKeymap(c.layout, c.variant)) << c.caption;
        // The keymap changed behind the panel's back; presenting it again is what makes it read
        // the system's layout anew.
        panel->removeSettings();
        panel->presentSettings();
        EXPECT_EQ(panel->getLayoutCaption()->getString(), c.caption);
        EXPECT_EQ(panel->getLayoutModeCaption()->getString(), "AUTO") << c.caption;
        const float room = panel->getLayoutButton()->getContentSize().width;
        EXPECT_LE(panel->getLayoutCaption()->getBoundingBox().size.width, room) << c.caption;
    }
    // The platform's mode and services are shared by the whole process, so both are put back for
    // the tests that run next.
    engine::Platform::setHeadless(true);
    engine::Platform::setServices(nullptr);
}

}  // namespace
