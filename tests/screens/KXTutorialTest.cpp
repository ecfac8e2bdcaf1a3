/*
 * Walks through the tutorial's slides with taps, swipes and the back key and checks that it leads
 * to the main menu exactly once. A tap shows the next slide, and on the last slide it starts the
 * change to the main menu; the back key starts that change from any slide. `countBuilds` counts
 * how often the menu's scene is built, which exposes a second departure that the screen alone
 * would not show.
 */
#include <string>

#include "OneFrameInput.h"
#include "ScreenFixture.h"
#include "screens/KXTutorial.h"
#include "screens/KXZSignin.h"

namespace {

class KXTutorialTest : public ScreenFixture {
protected:
    void TearDown() override {
        // The director is reset while everything the base fixture set up still stands; the base's
        // own teardown must come after.
        h.director()->reset();
        ScreenFixture::TearDown();
    }

    // Gives null when the tutorial is not the scene on show, so callers assert on the result
    // before they use it.
    KXTutorial* open() {
        h.runScene(KXTutorial::createScene());
        h.step();
        return shown<KXTutorial>();
    }
    /// The slide on screen: the one picture of the four that is shown.
    std::string slideShown() const {
        std::string found;
        for (int n = 1; n <= KXTutorial::kSlideCount; ++n) {
            const std::string file = "tutorialScreen" + std::to_string(n) + ".png";
            // Appends instead of returning at the first match: two slides shown at once give a
            // joined name and none gives an empty one, and neither equals an expected file name.
            if (!framesNamed(file).empty()) found += file;
        }
        return found;
    }
    static constexpr engine::Vec2 kMiddle{384, 512};
};

TEST_F(KXTutorialTest, EachTapShowsTheNextSlideAndOnlyTapsDo) {
    int built = 0;
    countBuilds(quill::screen::kMainMenu, KXZSignin::createScene, built);
    KXTutorial* tutorial = open();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(framesNamed("creditsBackground.png").empty());
    for (int n = 1; n <= KXTutorial::kSlideCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(slideShown(), "tutorialScreen" + std::to_string(n) + ".png");
        EXPECT_EQ(tutorial->getSlideNumber(), n);
        EXPECT_EQ(tutorial->getCurrentSlide()->getLocalZOrder(), KXTutorial::kSlideZOrder);
        // One swipe across and one up; both must leave the slide number as it was.
        h.swipe({600, 500}, {100, 500});
        h.swipe({384, 200}, {384, 900});
        EXPECT_EQ(tutorial->getSlideNumber(), n) << "swipes do nothing";
        // On slides 1 to 3 this brings the next slide; on slide 4 it leaves, so the loop ends with
        // the main menu on its way.
        h.tap(kMiddle);
    }
    h.step();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
}

TEST_F(KXTutorialTest, TheBackKeyLeadsHomeFromAnySlideWithTheBackSound) {
    for (int slide = 1; slide <= KXTutorial::kSlideCount; ++slide) {
        SCOPED_TRACE(slide);
        // Each pass expects one back sound, so the sounds of earlier passes must not be counted.
        engine::AudioEngine::getInstance()->clearRecord();
        ASSERT_NE(open(), nullptr);
        // Slide 1 is shown on opening, so reaching slide 3 takes two taps.
        for (int n = 1; n < slide; ++n) h.tap(kMiddle);
        ASSERT_EQ(shown<KXTutorial>()->getSlideNumber(), slide);
        h.pressBack();
        h.step();
        EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
        EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);
    }
}

// The last slide's tap used to leave the pointer on the slide it removed: a second tap before
// the main menu swapped in removed it again and built a second menu. Run under ASan.
TEST_F(KXTutorialTest, OnceLeavingHasBegunFurtherInputIsIgnored) {
    struct Case {
        const char* what;
        int taps;  // on the last slide, in one frame
        bool thenBack;
    };
    const Case cases[] = {
        {"two taps", 2, false},
        {"three taps", 3, false},
        {"a tap and the back key", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int built = 0;
        countBuilds(quill::screen::kMainMenu, KXZSignin::createScene, built);
        engine::AudioEngine::getInstance()->clearRecord();
        KXTutorial* tutorial = open();
        ASSERT_NE(tutorial, nullptr);
        for (int n = 1; n < KXTutorial::kSlideCount; ++n) h.tap(kMiddle);
        // The current slide is asked for before each tap, and no frame is stepped between them, so
        // the later taps arrive while the leaving slide is still in place.
        for (int n = 0; n < c.taps; ++n) one_frame::tap(h, tutorial->getCurrentSlide());
        if (c.thenBack) one_frame::backKey(h);
        h.step(2);
        EXPECT_EQ(built, 1);
        EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
        // The tap had already begun the departure, so the back key neither sounds nor builds a
        // second menu.
        EXPECT_EQ(soundsPlayed("backSound.mp3"), 0) << "the back key came too late";
    }
}

// A touch that began on a slide ends after the screen has gone.
TEST_F(KXTutorialTest, ATouchEndingAfterTheScreenIsGoneReachesNothing) {
    ASSERT_NE(open(), nullptr);
    h.touchDown(kMiddle);
    // Replaces the tutorial while the finger is still down, so the release below has no slide left
    // to go to.
    h.runScene(engine::Scene::create());
    h.step();
    h.touchUp(kMiddle);
    h.step();
    EXPECT_EQ(shown<KXTutorial>(), nullptr);
}

}  // namespace
