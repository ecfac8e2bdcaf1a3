/*
 * Checks platform requests such as message boxes, links and quitting in two modes. Headless, they
 * are only recorded; on the desktop they are recorded and also passed to whatever services are
 * installed. Mode, services, handler and record are static and shared by the whole process, so the
 * tests put back what they change before they end.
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
    // The handler runs in headless mode as well, unlike a message box or a link, which are only
    // written down.
    Platform::setEndApplicationHandler([&] { ++ended; });
    Platform::showMessageBox("Error", "Could not connect");
    // Spaces and shell characters must come back in the record exactly as given, neither escaped
    // nor expanded.
    Platform::openURL("http://example.com/a b?x=1&y=$(rm -rf ~)");
    Platform::endApplication();
    EXPECT_THAT(Platform::getRecord(),
                ElementsAre("message Error|Could not connect",
                            "openURL http://example.com/a b?x=1&y=$(rm -rf ~)", "endApplication"));
    EXPECT_EQ(ended, 1);

    Platform::setEndApplicationHandler(nullptr);
    Platform::endApplication();  // no handler: recorded, nothing else
    // Three entries from above plus this second end request; the handler is gone but the entry is
    // still made.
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
        std::vector<std::string>* seen;
    };
    logbuffer::setEcho(false);
    logbuffer::clear();
    Platform::clearRecord();
    Platform::setHeadless(false);
    Platform::openURL("http://a");  // nothing installed: recorded, and the log says why
    EXPECT_TRUE(logbuffer::contains("no platform services installed"));

    // Declared before the services that point to it, and they are uninstalled before it goes out
    // of scope.
    std::vector<std::string> seen;
    Platform::setServices(std::make_unique<Services>(&seen));
    Platform::showMessageBox("Error", "Could not connect");
    Platform::openURL("http://b");
    Platform::setHeadless(true);
    Platform::openURL("http://c");  // headless again: only recorded
    EXPECT_THAT(seen, ElementsAre("box Error|Could not connect", "url http://b"));
    // All four requests are recorded, "a", the box, "b" and "c", though the services saw only the
    // middle two.
    EXPECT_EQ(Platform::getRecord().size(), 4u);

    Platform::setServices(nullptr);
    Platform::clearRecord();
    logbuffer::setEcho(true);
}

TEST(Platform, TheKeyboardIsUnknownHeadlessAndWhatTheServicesSayOnTheDesktop) {
    struct Services : PlatformServices {
        void showMessageBox(const std::string&, const std::string&) override {}
        void openURL(const std::string&) override {}
        std::u32string keyboardLetterKeys() override { return keys; }
        std::u32string keys;
    };
    // Three rows of ten keys, thirty in all; the escaped ö is a single char32_t, so the length
    // equals the number of keys.
    const std::u32string qwertz = U"qwertzuiopasdfghjkl\u00f6yxcvbnm,.-";
    auto services = std::make_unique<Services>();
    // Ownership moves to the platform below, so this plain pointer is kept to change the reply
    // later. It may be used only until the services are replaced.
    Services* installed = services.get();
    installed->keys = qwertz;
    Platform::setServices(std::move(services));
    logbuffer::setEcho(false);
    logbuffer::clear();

    // The services could already answer here, but headless mode ignores them.
    EXPECT_EQ(Platform::keyboardLetterKeys(), U"") << "headless: a replay sees the same keyboard";
    Platform::setHeadless(false);
    EXPECT_EQ(Platform::keyboardLetterKeys(), qwertz);
    installed->keys = U"qwerty";  // a reply that makes no sense
    // Six keys instead of thirty are rejected as a whole, so callers get either a full set or an
    // empty string.
    EXPECT_EQ(Platform::keyboardLetterKeys(), U"");
    EXPECT_TRUE(logbuffer::contains("the keyboard query gave 6 keys, not 30"));
    installed->keys.clear();
    EXPECT_EQ(Platform::keyboardLetterKeys(), U"");

    Platform::setHeadless(true);
    Platform::setServices(nullptr);
    logbuffer::setEcho(true);
}

}  // namespace
}  // namespace engine
