#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "screens/KXProgressLayer.h"

namespace {

using Tallies = std::vector<KXDBController::KeyTally>;

class ProgressLayerTest : public ScreenFixture {
protected:
    KXProgressLayer* openProgress() {
        h.runScene(KXProgressLayer::createScene());
        h.step();
        return shown<KXProgressLayer>();
    }
    static int key(const quill::KeyboardLayout& layout, const char* name) {
        return layout.keyNamed(name);
    }
};

// A tally is per character expected; the picture is per key, so a capital counts on its
// letter's key and a shifted digit on its digit's.
TEST_F(ProgressLayerTest, ErrorRatesAddEveryCharacterOnTheKeyThatTypesIt) {
    const auto& us = quill::KeyboardLayout::usQwerty();
    struct Case {
        const char* what;
        Tallies tallies;
        const char* keyName;
        float rate;  // -1: never expected
    };
    const Case cases[] = {
        {"a miss in two", {{"y", 2, 1}}, "y", 0.5f},
        {"a capital on its letter", {{"y", 2, 1}, {"Y", 2, 0}}, "y", 0.25f},
        {"a shifted digit", {{"1", 3, 0}, {"!", 1, 1}}, "1", 0.25f},
        {"the space", {{" ", 10, 1}}, "space", 0.1f},
        {"typed, never missed", {{"f", 7, 0}}, "f", 0.0f},
        {"never expected", {{"f", 7, 3}}, "j", -1.0f},
        {"a character off the layout", {{"\xC3\xA9", 4, 4}}, "e", -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> rates = KXProgressLayer::keyErrorRates(us, c.tallies);
        ASSERT_EQ(rates.size(), us.keys().size());
        EXPECT_FLOAT_EQ(rates[static_cast<std::size_t>(key(us, c.keyName))], c.rate);
    }
    // On German QWERTZ the same characters land on other places, by the layout's own keys.
    if (!engine::Keymap::available()) return;  // no German keymap without xkb
    const auto& de = *quill::KeyboardLayout::forLayout("de", "");
    const auto rates = KXProgressLayer::keyErrorRates(de, {{"z", 4, 1}});
    EXPECT_FLOAT_EQ(rates[static_cast<std::size_t>(key(de, "z"))], 0.25f);
    EXPECT_NE(de.keys()[static_cast<std::size_t>(key(de, "z"))].row,
              us.keys()[static_cast<std::size_t>(key(us, "z"))].row);
}

TEST_F(ProgressLayerTest, AMisshapenTallyIsLoggedOnceAndLeftOut) {
    const auto& us = quill::KeyboardLayout::usQwerty();
    const auto rates =
        KXProgressLayer::keyErrorRates(us, {{"", 3, 1}, {"ab", 3, 1}, {"k", -2, 1}, {"y", 4, 1}});
    EXPECT_FLOAT_EQ(rates[static_cast<std::size_t>(key(us, "y"))], 0.25f);
    EXPECT_FLOAT_EQ(rates[static_cast<std::size_t>(key(us, "a"))], -1.0f);
    EXPECT_FLOAT_EQ(rates[static_cast<std::size_t>(key(us, "k"))], -1.0f);
    int lines = 0;
    for (const auto& line : h.logLines())
        if (line.find("3 key tallies name no single character") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(ProgressLayerTest, TheHeatRunsFromWhiteThroughYellowToRed) {
    const engine::Color3B white = engine::Color3B::WHITE;
    struct Case {
        float rate;
        engine::Color3B colour;
    };
    const Case anchors[] = {{-1, white},
                            {0, white},
                            {KXProgressLayer::kYellowRate, KXProgressLayer::kYellow},
                            {KXProgressLayer::kRedRate, KXProgressLayer::kRed},
                            {1, KXProgressLayer::kRed}};
    for (const Case& c : anchors) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(KXProgressLayer::heatColour(c.rate), c.colour);
    }
    // In between, each step further along is no less red: blue goes first, then green.
    engine::Color3B last = white;
    for (float rate = 0.01f; rate < 0.3f; rate += 0.01f) {
        SCOPED_TRACE(rate);
        const engine::Color3B now = KXProgressLayer::heatColour(rate);
        EXPECT_LE(now.g, last.g);
        EXPECT_LE(now.b, last.b);
        EXPECT_NE(now, white) << "any miss shows";
        last = now;
    }
}

// The screen: the stored history as points, the stored tallies on the player's layout, the
// tinted caps named for replays, and the picture between the chart and the home button.
TEST_F(ProgressLayerTest, ShowsTheChartAndTheKeysMissedOnThePlayersKeyboard) {
    settings().setStringForKey("COACH_LAYOUT", "de");
    for (int i = 0; i < 4; ++i)
        db().addHistoryEntry({.time = 100 + i, .wpm = 20.0f + i, .accuracy = 0.9f, .stars = 2});
    db().addKeyTallies({{"z", 4, 2}, {"e", 40, 1}, {"a", 9, 0}});
    KXProgressLayer* layer = openProgress();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(h.findLabel("4 levels charted"), nullptr);
    EXPECT_EQ(layer->getWpmLine()->getPoints().size(), 4u);
    EXPECT_EQ(layer->getAccuracyLine()->getPoints().size(), 4u);

    KXKeyboardNode* keyboard = layer->getKeyboard();
    ASSERT_NE(keyboard, nullptr);
    const auto& layout = keyboard->getLayout();
    EXPECT_EQ(layout.id(), "de");
    auto cap = [&](const char* name) { return keyboard->getKeyCap(layout.keyNamed(name)); };
    EXPECT_EQ(cap("z")->getColor(), KXProgressLayer::kRed);
    EXPECT_EQ(cap("z")->getName(), "heat:z");
    EXPECT_EQ(cap("e")->getColor(), KXProgressLayer::heatColour(1.0f / 40));
    EXPECT_EQ(cap("e")->getName(), "heat:e");
    for (const char* clean : {"a", "y", "space"}) {
        SCOPED_TRACE(clean);
        EXPECT_EQ(cap(clean)->getColor(), engine::Color3B::WHITE);
        EXPECT_EQ(cap(clean)->getName(), "");
    }

    const engine::Rect board = keyboard->getBoundingBox();
    const engine::Rect home = h.findByFrameName("home_button.png")->getBoundingBox();
    const engine::Rect best = h.findLabel("Best accuracy: 0.90")->getBoundingBox();
    EXPECT_GE(board.getMinX(), 0);
    EXPECT_LE(board.getMaxX(), 768);
    EXPECT_LT(board.getMaxY(), best.getMinY()) << "under the bests";
    EXPECT_GT(board.getMinY(), home.getMaxY()) << "over the home button";
}

// The typists' figures of the last level and the best; a row kept before them, or a run with
// no key typed, shows a dash. Each case adds its rows to those before.
TEST_F(ProgressLayerTest, TheTypistsFiguresShowForTheLastLevelAndTheBestAndADashForNone) {
    using Entry = KXDBController::HistoryEntry;
    const std::string dash = KXProgressLayer::kNoFigure;
    const struct {
        const char* what;
        std::vector<Entry> rows;
        std::string last, best;
    } cases[] = {
        {"none kept",
         {},
         "Last level: standard WPM " + dash + ", keys right " + dash,
         "Best: standard WPM " + dash + ", keys right " + dash},
        {"the last one without them",
         {{.time = 1, .keystrokeAccuracy = 91.25f, .standardWpm = 40.5f},
          {.time = 2, .keystrokeAccuracy = 97.5f, .standardWpm = 35.0f},
          {.time = 3}},
         "Last level: standard WPM " + dash + ", keys right " + dash,
         "Best: standard WPM 40.50, keys right 97.5%"},
        {"the last one typed",
         {{.time = 4, .keystrokeAccuracy = 88.0f, .standardWpm = 27.25f}},
         "Last level: standard WPM 27.25, keys right 88.0%",
         "Best: standard WPM 40.50, keys right 97.5%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Entry& row : c.rows) db().addHistoryEntry(row);
        openProgress();
        EXPECT_NE(h.findLabel(c.last), nullptr) << c.last;
        EXPECT_NE(h.findLabel(c.best), nullptr) << c.best;
    }
}

TEST_F(ProgressLayerTest, HomeAndTheBackKeyReturnToTheMainMenuOnce) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey);
        int built = 0;
        countBuilds(
            quill::screen::kMainMenu,
            [] {
                auto scene = engine::Scene::create();
                scene->setName(quill::screen::kMainMenu);
                return scene;
            },
            built);
        openProgress();
        if (backKey) {
            h.pressBack();
            h.pressBack();
        } else {
            doubleTapInOneFrame(h.findByFrameName("home_button.png"));
        }
        h.stepSeconds(1);
        EXPECT_EQ(built, 1);
        EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
        registerScreens();
    }
}

}  // namespace
