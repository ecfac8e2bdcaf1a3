#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "FaultVfs.h"
#include "ScreenFixture.h"
#include "app/Navigation.h"
#include "app/SavingBanner.h"
#include "data/ProgressUnit.h"
#include "engine/scene/Label.h"

namespace {

using quill::testing::FaultVfs;

class SavingBannerTest : public ScreenFixture {
protected:
    void TearDown() override {
        forgetGameSingletons();
        FaultVfs::uninstall();
        ScreenFixture::TearDown();
    }
    /// The banner in the running scene, when it is there and shown.
    engine::Node* shownBanner() const {
        engine::Node* banner = h.findByTag(SavingBanner::kTag);
        return banner && banner->isVisible() ? banner : nullptr;
    }
    std::string folder() const {
        std::string path = h.writablePath();
        path.pop_back();  // the trailing '/'
        return path;
    }
    static void saveALife(int lives) {
        const quill::ProgressUnit unit;
        db().updateLives(lives);
    }
    void openLevel() {
        session().setCurrentStage(0);
        session().setCurrentLevelNum(0);
        quill::Navigation::open(quill::screen::kLevel);
        h.stepSeconds(4);  // past the countdown
    }
};

// While progress cannot be saved a strip along the top of every screen says so in plain words,
// naming the folder; a save that works takes it away.
TEST_F(SavingBannerTest, ShowsOnEveryScreenWhileSavesFailAndGoesAfterAGoodOne) {
    openMap(0);
    forgetGameSingletons();
    FaultVfs::install({SQLITE_FULL, FaultVfs::Call::Write, 1, 0, "Quillmoor.sqlite-wal"});
    openMap(0);
    EXPECT_EQ(shownBanner(), nullptr) << "nothing to say before a save fails";

    saveALife(4);
    h.stepSeconds(1.1);  // the banner looks once a second
    ASSERT_NE(shownBanner(), nullptr);
    const std::string full = "The disk is full: your progress cannot be saved in " + folder() +
                             ". It is kept and saved as soon as there is room.";
    EXPECT_EQ(SavingBanner::sharedInstance()->shownText(), full);
    EXPECT_NE(h.findLabel(full), nullptr);

    openLevel();
    ASSERT_NE(shownBanner(), nullptr) << "it goes along to the next screen";
    const engine::Rect strip = shownBanner()->getBoundingBox();
    EXPECT_GE(strip.getMinY(), 1024 - SavingBanner::kHeight) << "a strip along the top edge";
    if (const char* dir = std::getenv("QUILL_SHOT_DIR")) {
        EXPECT_TRUE(h.saveScreenshot(std::string(dir) + "/saving-banner.png"));
    }

    for (const char* name : {quill::screen::kAbout, quill::screen::kTutorial}) {
        quill::Navigation::open(name);
        h.stepSeconds(1);
        EXPECT_NE(shownBanner(), nullptr) << name << ", which does not adopt the session";
    }

    FaultVfs::heal();
    saveALife(3);
    h.stepSeconds(1.1);
    EXPECT_EQ(shownBanner(), nullptr);
    EXPECT_EQ(SavingBanner::sharedInstance()->shownText(), "");
}

// A start that cannot open the stores to write says it from the first screen, for the run.
TEST_F(SavingBannerTest, AStartWithoutSavingSaysSoUntilTheNextStart) {
    openMap(0);
    forgetGameSingletons();
    FaultVfs::install({SQLITE_READONLY, FaultVfs::Call::Open, 1, 0, "-wal"});
    openMap(0);
    ASSERT_NE(shownBanner(), nullptr);
    EXPECT_EQ(SavingBanner::sharedInstance()->shownText(),
              "The folder is read-only: your progress cannot be saved in " + folder() +
                  ". It is kept while you play, but not saved until the game is started again.");
}

}  // namespace
