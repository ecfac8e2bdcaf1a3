/*
 * Opens the about screen in the test harness and checks where its controls lead: the logo hands a
 * web address to the system and leaves the screen up, while home and the back key swap in the main
 * menu. Each test opens the screen, finds a button by its tag, taps it, then reads the platform
 * record, the sounds, the log or the name of the scene shown. The platform record is shared by the
 * tests, so it is cleared around each of them and again wherever one entry is compared.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "OneFrameInput.h"
#include "ScreenFixture.h"
#include "engine/service/Platform.h"
#include "screens/KXAboutUs.h"
#include "screens/KXZSignin.h"
#include "screens/MakerSite.h"

namespace {

using Lines = std::vector<std::string>;

class KXAboutUsTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        engine::Platform::clearRecord();
    }
    void TearDown() override {
        // The record is cleared after the reset, so an entry made while the scene goes away cannot
        // reach the next test.
        h.director()->reset();
        engine::Platform::clearRecord();
        ScreenFixture::TearDown();
    }

    KXAboutUs* open() {
        h.runScene(KXAboutUs::createScene());
        h.step();
        return shown<KXAboutUs>();
    }
    // Looks the screen up afresh and uses it without a null check, so it may be called only while
    // the about screen is shown.
    engine::Node* button(int tag) const {
        return shown<KXAboutUs>()->getMenu()->getChildByTag(tag);
    }
    static Lines platformRecord() { return engine::Platform::getRecord(); }
};

TEST_F(KXAboutUsTest, TheLogoOpensTheMakersSiteEachTimeAndTheScreenStays) {
    KXAboutUs* about = open();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(framesNamed("creditsNames.png").empty());
    EXPECT_FALSE(framesNamed("creditsBackground.png").empty());
    const std::string opened = std::string("openURL ") + quill::kDefaultMakerSite;

    h.tap(button(KXAboutUs::kLogoTag));
    h.tap(button(KXAboutUs::kLogoTag));
    h.step();
    // Comparing the whole list shows both that each tap opened the address and that nothing else
    // reached the platform.
    EXPECT_EQ(platformRecord(), (Lines{opened, opened}));
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 2);
    EXPECT_EQ(shown<KXAboutUs>(), about);
    EXPECT_TRUE(about->getMenu()->isEnabled());
}

// The address comes from the settings; only a plain web address goes to the system's URL
// handler, anything else opens the default with one log line.
TEST_F(KXAboutUsTest, OnlyAStoredWebAddressIsOpened) {
    struct Case {
        const char* stored;  // null: never set
        const char* opened;
        bool logged;
    };
    const Case cases[] = {
        {nullptr, quill::kDefaultMakerSite, false},
        {"https://maker.test/quillmoor", "https://maker.test/quillmoor", false},
        {"http://maker.test", "http://maker.test", false},
        {"", quill::kDefaultMakerSite, true},
        {"https://", quill::kDefaultMakerSite, true},
        {"file:///etc/passwd", quill::kDefaultMakerSite, true},
        {"--help", quill::kDefaultMakerSite, true},
        {"https://maker.test/a b", quill::kDefaultMakerSite, true},
        {"https://maker.test/\n--x", quill::kDefaultMakerSite, true},
        {"javascript:alert(1)", quill::kDefaultMakerSite, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(unset)");
        if (c.stored)
            settings().setStringForKey(quill::kMakerSiteKey, c.stored);
        else
            settings().deleteValueForKey(quill::kMakerSiteKey);
        engine::Platform::clearRecord();
        ASSERT_NE(open(), nullptr);
        const auto complaints = [this] {
            const auto lines = h.logLines();
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("is not a web address") != std::string::npos;
            });
        };
        const auto before = complaints();
        h.tap(button(KXAboutUs::kLogoTag));
        EXPECT_EQ(platformRecord(), (Lines{std::string("openURL ") + c.opened}));
        EXPECT_EQ(complaints() - before, c.logged ? 1 : 0);
    }
}

// Home and the back key lead to the main menu once, however quickly they follow each other.
TEST_F(KXAboutUsTest, HomeAndTheBackKeyLeadHomeOnce) {
    struct Case {
        const char* what;
        int homeTaps;
        int backKeys;
    };
    const Case cases[] = {
        {"home", 1, 0},           {"back key", 0, 1},
        {"home twice", 2, 0},     {"home, then back key", 1, 1},
        {"back key twice", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int built = 0;
        countBuilds(quill::screen::kMainMenu, KXZSignin::createScene, built);
        engine::AudioEngine::getInstance()->clearRecord();
        ASSERT_NE(open(), nullptr);
        // Found once, before the first tap, so a second tap goes to the same button even though
        // the screen is already on its way out.
        engine::Node* home = button(KXAboutUs::kHomeTag);
        for (int n = 0; n < c.homeTaps; ++n) one_frame::tap(h, home);
        for (int n = 0; n < c.backKeys; ++n) one_frame::backKey(h);
        // The inputs above come with no step between them, so the second arrives before the main
        // menu swaps in. For "home, then back key" that must still give one build and one sound.
        h.step(2);
        EXPECT_EQ(built, 1);
        EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
        EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);
        EXPECT_TRUE(platformRecord().empty());
    }
}

}  // namespace
