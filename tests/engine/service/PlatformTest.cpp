/*
 * Checks that Platform records each request while headless and, once headless is switched off,
 * hands it to the installed PlatformServices as well. The record, the headless flag, the services
 * and the end handler are static state shared by the tests. Each test therefore clears or restores
 * what it changed before it ends, and the first one asserts the headless start it relies on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/service/Platform.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(Platform, HeadlessRecordsRequestsInsteadOfShowingThem) {
    ASSERT_TRUE(Platform::isHeadless());  // until a real window opens
    Platform::clearRecord();
    int ended = 0;
    Platform::setEndApplicationHandler([&] { ++ended; });
    Platform::showMessageBox("Error", "Could not connect");
    Platform::openURL("http://example.com/a b?x=1&y=$(rm -rf ~)");
    Platform::endApplication();
    EXPECT_THAT(Platform::getRecord(),
                ElementsAre("message Error|Could not connect",
                            "openURL http://example.com/a b?x=1&y=$(rm -rf ~)", "endApplication"));
    EXPECT_EQ(ended, 1);

    // The handler holds a reference to the local counter, so it must be gone before this test
    // returns.
    Platform::setEndApplicationHandler(nullptr);
    Platform::endApplication();  // no handler: recorded, nothing else
    EXPECT_EQ(Platform::getRecord().size(), 4u);
    Platform::clearRecord();
    EXPECT_TRUE(Platform::getRecord().empty());
}

TEST(Platform, OnDesktopRequestsGoToTheInstalledServices) {
    struct Services : PlatformServices {
        explicit Services(std::vector<std::string>* seen) : seen(seen) {}
        void showMessageBox(const std::string& title, const std::string& message) override {
            seen->push_back("box " + title + "|" + message);
        }
        void openURL(const std::string& url) override { seen->push_back("url " + url); }
        // Points at the test's own vector, because the services object is given away to Platform
        // and the test still has to read what arrived.
        std::vector<std::string>* seen;
    };
    logbuffer::setEcho(false);
    logbuffer::clear();
    Platform::clearRecord();
    Platform::setHeadless(false);
    Platform::openURL("http://a");  // nothing installed: recorded, and the log says why
    EXPECT_TRUE(logbuffer::contains("no platform services installed"));

    std::vector<std::string> seen;
    Platform::setServices(std::make_unique<Services>(&seen));
    Platform::showMessageBox("Error", "Could not connect");
    Platform::openURL("http://b");
    Platform::setHeadless(true);
    Platform::openURL("http://c");  // headless again: only recorded
    EXPECT_THAT(seen, ElementsAre("box Error|Could not connect", "url http://b"));
    EXPECT_EQ(Platform::getRecord().size(), 4u);

    Platform::setServices(nullptr);
    Platform::clearRecord();
    logbuffer::setEcho(true);
}

TEST(Platform, TheKeymapIsUnknownHeadlessAndWhatTheServicesSayOnTheDesktop) {
    struct Services : PlatformServices {
        void showMessageBox(const std::string&, const std::string&) override {}
        void openURL(const std::string&) override {}
        std::optional<Keymap> systemKeymap() override { return keymap; }
        std::optional<Keymap> keymap;
    };
    Keymap swiss;
    swiss.layout = "ch";
    swiss.name = "German (Switzerland)";
    swiss.keys.push_back({"AD06", {U'z', U'Z', 0, 0}, {}, {}});
    auto services = std::make_unique<Services>();
    // Taken before the move, so the test can change the keymap while Platform holds the services.
    // It is usable until setServices(nullptr).
    Services* installed = services.get();
    installed->keymap = swiss;
    Platform::setServices(std::move(services));
    logbuffer::setEcho(false);
    logbuffer::clear();

    EXPECT_FALSE(Platform::systemKeymap()) << "headless: a replay sees the same keyboard";
    Platform::setHeadless(false);
    ASSERT_TRUE(Platform::systemKeymap());
    EXPECT_EQ(Platform::systemKeymap()->name, "German (Switzerland)");
    // The change is made behind Platform's back, so the next call can only notice it by asking the
    // services again.
    installed->keymap->keys.clear();  // a keymap without a typing area is no keyboard to draw
    EXPECT_FALSE(Platform::systemKeymap());
    EXPECT_TRUE(logbuffer::contains("has no keys of the typing area"));
    installed->keymap.reset();
    EXPECT_FALSE(Platform::systemKeymap());

    Platform::setHeadless(true);
    Platform::setServices(nullptr);
    logbuffer::setEcho(true);
}

}  // namespace
}  // namespace engine
