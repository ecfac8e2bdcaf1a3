// Each weather effect, rendered in a play screen, shows where the player would see it: around
// the paragraph and the input box, which stand in front of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageAtmosphereLevelMock.h"
#include "app/KXSoundController.h"
#include "engine/service/SettingsStore.h"
#include "game/StageAtmosphere.h"

namespace {

// A test calls look() once, then compares regions of the two images it leaves behind. The harness
// stays at the moment of the second one, so a test can step on and take a later frame against the
// same plain_.
class AtmosphereLookTest : public AtmosphereLevelMock {
protected:
    // Also runs when SetUp skipped for want of a pack, so nothing here may count on a level having
    // been built. The base class drops the sprite frames last.
    void TearDown() override {
        KXSoundController::purgeSharedInstance();
        engine::SettingsStore::getInstance()->close();
        AtmosphereLevelMock::TearDown();
    }

    /// The stage's play screen before and `seconds` after its weather starts.
    void look(int stage, double seconds) {
        buildLevel(stage);
        // Taken before the weather is added and with no step in between, so what differs later
        // comes from the weather and the time stepped.
        plain_ = frame();
        StageAtmosphere::showParticle(level_.get(), backdrop_.get(), stage, 10);
        harness_.stepSeconds(seconds);
        weather_ = frame();
    }

    engine::Image plain_, weather_;
};

const engine::Rect kScreen{0, 0, 768, 1024};
// Design units with y upwards, matching where buildLevel puts the panel: its top is 0.88 * 1024 =
// 901 = 461 + 440, and it is centred, 34 + 700 / 2 = 384. If the panel moves there, these regions
// must move too.
const engine::Rect kParagraph{34, 461, 700, 440};
// The background around it: the strip above, the margin to its left, the screen under the
// input box.
const engine::Rect kAbove{0, 905, 768, 119};
const engine::Rect kBeside{0, 461, 34, 440};
const engine::Rect kBelow{0, 0, 768, 330};

TEST_F(AtmosphereLookTest, LoadsTheAtlasesItsPicturesComeFromFirst) {
    struct Case {
        int stage;
        std::vector<std::string> atlases, frames;
    };
    const Case cases[] = {
        {0, {"Leaves.plist"}, {"leave1.png", "leave2.png", "leave3.png"}},
        {3,
         {"Clouds.plist", "Lightening.plist"},
         {"cloud2.png", "cloud3.png", "lightening1.png", "lightening2.png"}},
        {6, {"Clouds.plist"}, {"cloud2.png", "cloud3.png"}},
    };
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const auto& c : cases) {
        // Stages 3 and 6 share Clouds.plist, so without emptying the cache the last case would
        // pass on what the one before it loaded. HudItems goes back in because buildLevel takes
        // the panel and input box from it.
        frames->removeSpriteFrames();
        frames->addSpriteFramesWithFile("HudItems.plist");
        buildLevel(c.stage);
        StageAtmosphere::showParticle(level_.get(), backdrop_.get(), c.stage, 11);
        // No frame is stepped after showParticle, so the atlases must be in by the time it
        // returns.
        for (const auto& atlas : c.atlases)
            EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(atlas)) << "stage " << c.stage;
        for (const auto& frame : c.frames)
            EXPECT_NE(frames->getSpriteFrameByName(frame), nullptr) << "stage " << c.stage;
    }
}

TEST_F(AtmosphereLookTest, StormBlowsAcrossTheUpperScreenAroundTheParagraph) {
    look(0, 6);
    keep(weather_, "weather_storm");
    // The figure is a mean over all pixels and channels of the region, on a scale of 0 to 255: a
    // tenth of them changed by 50 gives 5.
    EXPECT_GT(difference(plain_, weather_, kAbove), 5);
    EXPECT_GT(difference(plain_, weather_, kBeside), 10);
    EXPECT_GT(difference(plain_, weather_, kAbove), difference(plain_, weather_, kBelow))
        << "the wind blows through the upper three quarters";
    EXPECT_LT(difference(plain_, weather_, kParagraph), 2) << "leaves pass over it see-through";
}

TEST_F(AtmosphereLookTest, SnowGreysTheScreenAroundTheParagraph) {
    look(1, 6);
    keep(weather_, "weather_snow");
    EXPECT_GT(difference(plain_, weather_, kBelow), 15);
    EXPECT_GT(difference(plain_, weather_, {0, 0, 768, 100}), 15) << "even away from the flakes";
    EXPECT_LT(difference(plain_, weather_, kParagraph), 3);
}

TEST_F(AtmosphereLookTest, FireBurnsUpFromTheBottom) {
    look(2, 3);
    keep(weather_, "weather_fire");
    const engine::Rect bottom{0, 0, 768, 250};
    // A signed change in red alone, where difference() would also count pixels that got darker.
    EXPECT_GT(mean(weather_, bottom, 0) - mean(plain_, bottom, 0), 20) << "redder at the bottom";
    EXPECT_GT(difference(plain_, weather_, bottom),
              difference(plain_, weather_, {0, 900, 768, 124}));
}

TEST_F(AtmosphereLookTest, ThunderstormDimsTheSkyAndFlashesWithTheBolts) {
    look(3, 4);
    keep(weather_, "weather_thunderstorm");
    EXPECT_LT(brightness(weather_, kBelow), 0.75 * brightness(plain_, kBelow));
    EXPECT_LT(difference(plain_, weather_, kParagraph), 5) << "the board stands in front of it";
    harness_.stepSeconds(1.02);  // the first flash and bolt of the cycle
    const engine::Image flash = frame();
    keep(flash, "weather_thunderstorm_flash");
    // Measured against the dimmed frame, not the plain one, as the storm has already darkened the
    // sky.
    EXPECT_GT(mean(flash, kScreen, 2), mean(weather_, kScreen, 2) + 20) << "a blue-white flash";
}

TEST_F(AtmosphereLookTest, EarthquakeShiftsTheWholeScreenDuringAJolt) {
    look(4, 5.1);
    keep(weather_, "weather_earthquake");
    // Here the paragraph has to change, since the jolt moves the panel and its words as well.
    EXPECT_GT(difference(plain_, weather_, kParagraph), 10);
    harness_.stepSeconds(0.9);  // the jolt is over
    // Compared with the frame before the quake, so a screen left off its starting place would
    // fail.
    EXPECT_LT(difference(plain_, frame(), kParagraph), 1);
}

TEST_F(AtmosphereLookTest, SandstormBlowsOverMostOfTheScreenAroundTheParagraph) {
    look(5, 6);
    keep(weather_, "weather_sandstorm");
    EXPECT_GT(difference(plain_, weather_, kBeside), 10);
    EXPECT_GT(difference(plain_, weather_, {0, 256, 768, 200}), 3) << "from a quarter up";
    EXPECT_LT(difference(plain_, weather_, kParagraph), 2);
}

TEST_F(AtmosphereLookTest, DarkNightDarkensAllButTheFurnitureAfterTenSeconds) {
    look(6, 0.1);
    EXPECT_LT(difference(plain_, weather_, kBelow), 3) << "night falls slowly";
    // Brings the total to 0.1 + 9.9 = 10 seconds of night.
    harness_.stepSeconds(9.9);
    const engine::Image night = frame();
    keep(night, "weather_dark_night");
    EXPECT_LT(brightness(night, kBelow), 0.25 * brightness(plain_, kBelow));
    EXPECT_GT(brightness(night, kParagraph), 0.9 * brightness(plain_, kParagraph))
        << "the paragraph stays lit";
}

}  // namespace
