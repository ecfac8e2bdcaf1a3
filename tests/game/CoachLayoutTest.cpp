/*
 * Checks which keyboard layout the typing coach shows, by running one table of cases against the
 * process-wide platform state and the stored setting. Each row sets or leaves out a fake keyboard,
 * stores a choice, then compares the returned layout by address. The fixture puts the platform
 * back to headless afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../app/AppFixture.h"
#include "app/CoachSettings.h"
#include "engine/base/Log.h"
#include "engine/service/Platform.h"
#include "game/CoachLayout.h"

namespace {

using quill::KeyboardLayout;

/// A desktop whose keyboard reports `keys`.
class CoachLayoutTest : public AppFixture {
protected:
    struct Keyboard : engine::PlatformServices {
        void showMessageBox(const std::string&, const std::string&) override {}
        void openURL(const std::string&) override {}
        std::u32string keyboardLetterKeys() override { return keys; }
        std::u32string keys;
    };

    void onDesktopWith(const std::u32string& keys) {
        auto keyboard = std::make_unique<Keyboard>();
        keyboard->keys = keys;
        engine::Platform::setServices(std::move(keyboard));
        engine::Platform::setHeadless(false);
    }

    // The platform is global, so the fake keyboard is dropped here, before the base teardown, or
    // it would outlive this test.
    void TearDown() override {
        engine::Platform::setHeadless(true);
        engine::Platform::setServices(nullptr);
        AppFixture::TearDown();
    }
};

// Ten keys from each of the three letter rows, top row first.
const std::u32string kFrench = U"azertyuiopqsdfghjklmwxcvbn,;:!";

TEST_F(CoachLayoutTest, AStoredChoiceBeatsTheKeyboardWhichBeatsUsQwerty) {
    struct Case {
        const char* what;
        bool desktop;
        std::u32string keys;
        const char* choice;
        const KeyboardLayout* shown;
    } cases[] = {
        {"headless: unknown", false, kFrench, "", &KeyboardLayout::usQwerty()},
        {"detected", true, kFrench, "", &KeyboardLayout::frenchAzerty()},
        {"chosen over detected", true, kFrench, "us", &KeyboardLayout::usQwerty()},
        {"chosen headless", false, U"", "de", &KeyboardLayout::germanQwertz()},
        {"an unknown keyboard", true, U"',.pyfgcrlaoeuidhtns;qjkxbmwvz", "",
         &KeyboardLayout::usQwerty()},
        {"a stored word that is no layout", true, kFrench, "klingon",
         &KeyboardLayout::frenchAzerty()},
    };
    engine::logbuffer::setEcho(false);
    for (const auto& c : cases) {
        engine::logbuffer::clear();
        // A headless row never installs its keys, and a keyboard from an earlier row stays
        // installed; the headless flag alone must hide it.
        if (c.desktop)
            onDesktopWith(c.keys);
        else
            engine::Platform::setHeadless(true);
        quill::CoachSettings::setLayoutChoice(c.choice);
        EXPECT_EQ(&quill::coachKeyboardLayout(), c.shown) << c.what;
    }
    // The buffer is cleared before each row, so this sees the last row's messages only: the
    // "klingon" row has to stay last.
    EXPECT_TRUE(engine::logbuffer::contains("no keyboard layout \"klingon\""));
    engine::logbuffer::setEcho(true);
}

}  // namespace
