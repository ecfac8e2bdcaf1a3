#include <string>

#include "ScreenFixture.h"
#include "app/CoachSettings.h"
#include "app/Navigation.h"
#include "engine/service/Keymap.h"
#include "screens/CoachLayoutList.h"
#include "screens/KXSettingLayer.h"
#include "screens/KXZSignin.h"

namespace {

/// The list as the player reaches it: the main menu (its first-run card seen), its settings
/// panel, the tray's button for every layout.
class CoachLayoutListTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";
        if (engine::Keymap::registryLayouts().empty()) GTEST_SKIP() << "no XKB registry";
        settings().setBoolForKey(KXZSignin::kTutorialKey, true);
    }
    void TearDown() override {
        h.director()->reset();
        ScreenFixture::TearDown();
    }

    KXSettingLayer* openSettings() {
        h.runScene(KXZSignin::createScene());
        h.step();
        shown<KXZSignin>()->addSettings();
        h.stepSeconds(0.6);
        return shown<KXZSignin>()->getSettingsLayer();
    }
    CoachLayoutList* openList() {
        h.tap(openSettings()->getLayoutListButton());
        h.stepSeconds(1);
        EXPECT_EQ(shownSceneName(), quill::screen::kCoachLayouts);
        return shown<CoachLayoutList>();
    }
    /// The settings panel the list returned to, slid in.
    KXSettingLayer* returnedSettings() {
        h.stepSeconds(1);
        EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
        auto* menu = shown<KXZSignin>();
        if (!menu || !menu->getSettingsLayer()) return nullptr;
        EXPECT_TRUE(menu->getSettingsLayer()->isSetting());
        return menu->getSettingsLayer();
    }
    bool inView(CoachLayoutList* list, const engine::Node* row) const {
        return row && list->getScrollView()->isPointInViewport(worldCentre(row));
    }
    std::string stored() const { return settings().getStringForKey("COACH_LAYOUT", "<none>"); }
};

// A layout with variants lists them under the layout itself; each pick stores what the tray's
// own button would and the tray names it as the system does.
TEST_F(CoachLayoutListTest, PickingALayoutOrOneOfItsVariantsStoresItAndTheTrayNamesIt) {
    struct Case {
        const char* layout;   // the row in the layouts' list
        const char* variant;  // the row among its variants
        const char* stored;
    } cases[] = {
        {"German", "German (no dead keys)", "de(nodeadkeys)"},
        {"French", "French", "fr"},  // the layout itself
        {"English (US)", "English (Dvorak)", "us(dvorak)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        CoachLayoutList* list = openList();
        ASSERT_NE(list, nullptr);
        EXPECT_NE(h.findLabel(CoachLayoutList::kFollowSystem), nullptr);
        engine::MenuItem* layout = list->revealRow(c.layout);
        ASSERT_TRUE(inView(list, layout));
        h.tap(layout);
        h.step();
        EXPECT_EQ(list->shownLayout(), std::string(c.stored).substr(0, 2));
        EXPECT_EQ(h.findLabel(CoachLayoutList::kFollowSystem), nullptr) << "variants only";
        engine::MenuItem* variant = list->revealRow(c.variant);
        ASSERT_TRUE(inView(list, variant));
        h.tap(variant);
        EXPECT_EQ(stored(), c.stored);
        KXSettingLayer* panel = returnedSettings();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getLayoutCaption()->getString(), c.variant);
        EXPECT_EQ(panel->getLayoutModeCaption()->getString(), "");
    }
}

// Back steps out a level at a time and changes nothing; the list opens on the stored choice;
// "Follow the system" forgets it.
TEST_F(CoachLayoutListTest, BackStepsOutUnchangedAndFollowingTheSystemForgetsTheChoice) {
    quill::CoachSettings::setLayoutChoice("fr");
    CoachLayoutList* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(inView(list, h.findLabel("French"))) << "the stored layout is in view";
    h.tap(list->revealRow("French"));
    h.step();
    EXPECT_EQ(list->shownLayout(), "fr");
    h.pressBack();
    EXPECT_EQ(list->shownLayout(), "");
    EXPECT_TRUE(inView(list, h.findLabel("French"))) << "back where it was";
    h.pressBack();
    KXSettingLayer* panel = returnedSettings();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(stored(), "fr");
    EXPECT_EQ(panel->getLayoutCaption()->getString(), "French");
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 2);

    list = openList();
    ASSERT_NE(list, nullptr);
    h.tap(list->revealRow(CoachLayoutList::kFollowSystem));
    EXPECT_EQ(stored(), "<none>");
    panel = returnedSettings();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLayoutModeCaption()->getString(), KXSettingLayer::kAutoFallbackCaption);
}

}  // namespace
