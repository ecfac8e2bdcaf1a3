/*
 * Checks how coachKeyboardLayout chooses between a stored layout, the system's keymap and the
 * fallback. The fixture installs platform services that report a keymap of the test's choosing,
 * and a table then runs each combination through the same global settings. Further checks after
 * the table compare layouts by address.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "../app/AppFixture.h"
#include "app/CoachSettings.h"
#include "engine/base/Log.h"
#include "engine/service/Platform.h"
#include "game/CoachLayout.h"

namespace {

using quill::KeyboardLayout;

/// A desktop whose system reports `keymap`.
class CoachLayoutTest : public AppFixture {
protected:
    struct Keyboard : engine::PlatformServices {
        void showMessageBox(const std::string&, const std::string&) override {}
        void openURL(const std::string&) override {}
        std::optional<engine::Keymap> systemKeymap() override { return keymap; }
        std::optional<engine::Keymap> keymap;
    };

    // The services go in before headless mode is turned off, so the desktop is never on without a
    // keyboard to ask.
    void onDesktopWith(std::optional<engine::Keymap> keymap) {
        auto keyboard = std::make_unique<Keyboard>();
        keyboard->keymap = std::move(keymap);
        engine::Platform::setServices(std::move(keyboard));
        engine::Platform::setHeadless(false);
    }

    void TearDown() override {
        // Undoes the global platform state in the opposite order, before the base fixture's own
        // teardown.
        engine::Platform::setHeadless(true);
        engine::Platform::setServices(nullptr);
        AppFixture::TearDown();
    }
};

TEST_F(CoachLayoutTest, AStoredChoiceBeatsTheSystemsKeymapWhichBeatsTheFallback) {
    if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";
    const auto french = engine::Keymap::compile("fr", "");
    ASSERT_TRUE(french);
    // Held by reference because its address is compared at the end; a copy would defeat that
    // check.
    const KeyboardLayout& fr = KeyboardLayout::fromKeymap(*french);
    const KeyboardLayout& us = KeyboardLayout::usQwerty();
    struct Case {
        const char* what;
        bool desktop;
        std::optional<engine::Keymap> keymap;
        const char* choice;
        const char* shown;
    } cases[] = {
        {"headless: the fallback", false, french, "", "English (US)"},
        {"the system's", true, french, "", "French"},
        {"chosen over the system's", true, french, "us", "English (US)"},
        {"chosen headless", false, std::nullopt, "de", "German"},
        {"a variant chosen", false, std::nullopt, "ch(fr)", "French (Switzerland)"},
        {"no keymap to read", true, std::nullopt, "", "English (US)"},
        {"a stored word that is no layout", true, french, "klingon", "French"},
    };
    engine::logbuffer::setEcho(false);
    for (const auto& c : cases) {
        // Cleared for each case, so after the loop the log holds only the last case's lines. The
        // "klingon" row must therefore stay last for the message check below.
        engine::logbuffer::clear();
        if (c.desktop)
            onDesktopWith(c.keymap);
        else
            engine::Platform::setHeadless(true);
        // Set in every case, even to an empty string, so that no choice carries over from the row
        // before.
        quill::CoachSettings::setLayoutChoice(c.choice);
        EXPECT_EQ(quill::coachKeyboardLayout().name(), c.shown) << c.what;
    }
    EXPECT_TRUE(engine::logbuffer::contains("no keyboard layout \"klingon\""));
    engine::logbuffer::setEcho(true);
    onDesktopWith(french);
    quill::CoachSettings::setLayoutChoice("");
    EXPECT_EQ(&quill::coachKeyboardLayout(), &fr) << "one layout per keymap, made once";
    onDesktopWith(std::nullopt);
    // The keymap is now gone and no choice is stored, so the very same US object must come back,
    // not merely one with its name.
    EXPECT_EQ(&quill::coachKeyboardLayout(), &us);
    EXPECT_TRUE(us.isFallback());
}

}  // namespace
