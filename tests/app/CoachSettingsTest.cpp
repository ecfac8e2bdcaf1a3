/*
 * Checks that the coach's switch and layout choice live in the settings store, and that a default
 * held outside the store decides only while no switch is stored. Each test starts from the
 * fixture's fresh store.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/CoachSettings.h"

namespace {

using quill::CoachSettings;

class CoachSettingsTest : public AppFixture {
protected:
    void TearDown() override {
        // Puts the default back to off, so a test that turned it on cannot affect the next one.
        CoachSettings::setDefaultOn(false);
        AppFixture::TearDown();
    }
};

TEST_F(CoachSettingsTest, TheStoredSwitchWinsOverTheProgramsDefault) {
    struct Case {
        bool defaultOn;
        int stored;  // -1 nothing stored
        bool on;
    } cases[] = {
        {false, -1, false}, {true, -1, true}, {true, 0, false},
        {false, 1, true},   {true, 1, true},  {false, 0, false},
    };
    for (const auto& c : cases) {
        settings().deleteValueForKey(CoachSettings::kOnKey);
        // A stored 0 must differ from nothing stored: with the default on, 0 reads as off and -1
        // as on.
        if (c.stored >= 0) CoachSettings::setOn(c.stored == 1);
        CoachSettings::setDefaultOn(c.defaultOn);
        EXPECT_EQ(CoachSettings::isOn(), c.on) << c.defaultOn << " " << c.stored;
    }
}

TEST_F(CoachSettingsTest, OffUnlessTheProgramSaysOtherwiseAndTheSwitchIsKeptAcrossARestart) {
    EXPECT_FALSE(CoachSettings::isDefaultOn()) << "tests and the replay tool start with it off";
    EXPECT_FALSE(CoachSettings::isOn());
    CoachSettings::setOn(true);
    // Closes the store, so the switch has to be read back from its file.
    forgetSingletons();
    EXPECT_TRUE(CoachSettings::isOn());
    EXPECT_TRUE(settings().getBoolForKey("COACH_ON"));
}

TEST_F(CoachSettingsTest, TheLayoutChoiceIsStoredAndForgotten) {
    EXPECT_EQ(CoachSettings::layoutChoice(), "");
    CoachSettings::setLayoutChoice("de");
    EXPECT_EQ(settings().getStringForKey("COACH_LAYOUT"), "de");
    EXPECT_EQ(CoachSettings::layoutChoice(), "de");
    CoachSettings::setLayoutChoice("");
    EXPECT_FALSE(settings().hasKey("COACH_LAYOUT"));
    EXPECT_EQ(CoachSettings::layoutChoice(), "");
}

}  // namespace
