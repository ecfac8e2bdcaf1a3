#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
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
    engine::Node* named(const std::string& name) const {
        const auto found = h.findAll([&](engine::Node* n) { return n->getName() == name; });
        return found.empty() ? nullptr : found.front();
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
        {"half missed", {{"y", 20, 10}}, "y", 0.5f},
        {"a capital on its letter", {{"y", 20, 10}, {"Y", 20, 0}}, "y", 0.25f},
        {"a shifted digit", {{"1", 30, 0}, {"!", 10, 10}}, "1", 0.25f},
        {"the space", {{" ", 100, 10}}, "space", 0.1f},
        {"typed, never missed", {{"f", 70, 0}}, "f", 0.0f},
        {"never expected", {{"f", 70, 30}}, "j", -1.0f},
        {"a character off the layout", {{"\xC3\xA9", 40, 40}}, "e", -1.0f},
        // One slip in a few presses says nothing yet: a key is measured from its twentieth.
        {"one press short", {{"y", 19, 10}}, "y", -1.0f},
        {"twenty with its capital", {{"y", 12, 3}, {"Y", 8, 2}}, "y", 0.25f},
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
    const auto rates = KXProgressLayer::keyErrorRates(de, {{"z", 40, 10}});
    EXPECT_FLOAT_EQ(rates[static_cast<std::size_t>(key(de, "z"))], 0.25f);
    EXPECT_NE(de.keys()[static_cast<std::size_t>(key(de, "z"))].row,
              us.keys()[static_cast<std::size_t>(key(us, "z"))].row);
}

TEST_F(ProgressLayerTest, AMisshapenTallyIsLoggedOnceAndLeftOut) {
    const auto& us = quill::KeyboardLayout::usQwerty();
    const auto rates =
        KXProgressLayer::keyErrorRates(us, {{"", 3, 1}, {"ab", 3, 1}, {"k", -2, 1}, {"y", 40, 10}});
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
    // The ends are held: anything up to 0 is white, and from kRedRate on the colour stays red up
    // to a rate of 1.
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
        // Equal values are allowed, since one channel may rest while the other falls.
        EXPECT_LE(now.g, last.g);
        EXPECT_LE(now.b, last.b);
        EXPECT_NE(now, white) << "any miss shows";
        last = now;
    }
}

// The axes' ends and ticks: WPM from 0 to a round top, accuracy zoomed onto what was charted.
TEST_F(ProgressLayerTest, EachAxisRunsInRoundStepsOverWhatIsCharted) {
    using Axis = KXProgressLayer::Axis;
    const struct {
        float highest;
        Axis axis;
    } wpm[] = {{0, {0, 10, 2}},   {10, {0, 10, 2}},  {23, {0, 25, 5}},
               {40, {0, 40, 10}}, {41, {0, 50, 10}}, {562.5f, {0, 600, 100}}};
    for (const auto& c : wpm) {
        SCOPED_TRACE(c.highest);
        EXPECT_EQ(KXProgressLayer::wpmAxis(c.highest), c.axis);
    }
    // 0.91 to 0.99 get the whole height, not its top tenth; a spotless record still gets ten
    // points of scale.
    const struct {
        float lowest;
        Axis axis;
    } accuracy[] = {{91, {90, 100, 2}},  {90, {90, 100, 2}}, {99.5f, {90, 100, 2}},
                    {100, {90, 100, 2}}, {73, {70, 100, 5}}, {0, {0, 100, 20}}};
    for (const auto& c : accuracy) {
        SCOPED_TRACE(c.lowest);
        EXPECT_EQ(KXProgressLayer::accuracyAxis(c.lowest), c.axis);
    }
}

// The points sit on their axes, and the runs are named along the bottom by their number in
// the player's history: every one while few, then every second or fifth, and the latest.
TEST_F(ProgressLayerTest, ThePointsSitOnTheirAxesAndTheRunsAreNumberedAlongTheBottom) {
    auto rows = [](std::size_t n) {
        std::vector<KXDBController::HistoryEntry> history(n, {.wpm = 30, .accuracy = 0.95f});
        history.front() = {.wpm = 40, .accuracy = 0.91f};
        return history;
    };
    const auto chart = KXProgressLayer::chartOf(rows(3), 200, 100);
    EXPECT_FLOAT_EQ(chart.wpm[0].y, 100);      // 40 of 0..40
    EXPECT_FLOAT_EQ(chart.wpm[1].y, 75);       // 30
    EXPECT_FLOAT_EQ(chart.accuracy[0].y, 10);  // 91% of 90..100
    EXPECT_FLOAT_EQ(chart.accuracy[2].y, 50);  // 95%
    EXPECT_FLOAT_EQ(chart.accuracy[2].x, 200);

    const struct {
        std::size_t charted;
        int firstRun;
        std::vector<int> named;
    } cases[] = {{1, 1, {1}},
                 {3, 1, {1, 2, 3}},
                 {8, 1, {1, 3, 5, 7, 8}},
                 {13, 1, {1, 6, 13}},  // 11 would crowd the latest
                 {30, 13, {13, 18, 23, 28, 33, 38, 42}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charted);
        const auto ticks = KXProgressLayer::chartOf(rows(c.charted), 200, 100, c.firstRun).runs;
        std::vector<int> named;
        for (const auto& tick : ticks) named.push_back(tick.run);
        EXPECT_EQ(named, c.named);
        EXPECT_FLOAT_EQ(ticks.back().x, c.charted == 1 ? 100 : 200) << "the latest at its point";
    }
}

// The screen: the stored history as points on labelled axes, the stored tallies on the
// player's layout (only keys with enough presses, each with its share; the rest greyed), the
// measured caps named for replays, and the picture between the chart and the home button.
TEST_F(ProgressLayerTest, ShowsTheChartAndTheKeysMissedOnThePlayersKeyboard) {
    settings().setStringForKey("COACH_LAYOUT", "de");
    for (int i = 0; i < 4; ++i)
        db().addHistoryEntry({.time = 100 + i, .wpm = 20.0f + i, .accuracy = 0.9f, .stars = 2});
    db().addKeyTallies({{"z", 40, 20}, {"e", 50, 1}, {"f", 25, 0}, {"a", 19, 0}, {"y", 2, 1}});
    KXProgressLayer* layer = openProgress();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(h.findLabel("4 levels charted"), nullptr);
    EXPECT_EQ(layer->getWpmLine()->getPoints().size(), 4u);
    EXPECT_EQ(layer->getAccuracyLine()->getPoints().size(), 4u);
    for (const char* label : {"WPM", "Accuracy (%)", "0", "25", "90%", "100%", "Run", "1", "4"}) {
        SCOPED_TRACE(label);
        EXPECT_NE(h.findLabel(label), nullptr);
    }

    KXKeyboardNode* keyboard = layer->getKeyboard();
    ASSERT_NE(keyboard, nullptr);
    const auto& layout = keyboard->getLayout();
    EXPECT_EQ(layout.id(), "de");
    auto cap = [&](const char* name) { return keyboard->getKeyCap(layout.keyNamed(name)); };
    const struct {
        const char* key;
        engine::Color3B colour;
        const char* share;  // null: not measured
    } keys[] = {{"z", KXProgressLayer::kRed, "50%"},
                {"e", KXProgressLayer::heatColour(1.0f / 50), "2%"},
                {"f", engine::Color3B::WHITE, "0%"},
                {"a", KXProgressLayer::kUnmeasured, nullptr},
                {"y", KXProgressLayer::kUnmeasured, nullptr},
                {"space", KXProgressLayer::kUnmeasured, nullptr}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(cap(k.key)->getColor(), k.colour);
        EXPECT_EQ(cap(k.key)->getName(), k.share ? std::string("heat:") + k.key : "");
        const engine::Node* share = named(std::string("share:") + k.key);
        ASSERT_EQ(share != nullptr, k.share != nullptr);
        if (!share) continue;
        EXPECT_EQ(dynamic_cast<const engine::Label*>(share)->getString(), k.share);
        // On its own cap.
        const engine::Vec2 centre = keyboard->keyCentre(layout.keyNamed(k.key));
        const engine::Size size = keyboard->keySize(layout.keyNamed(k.key));
        EXPECT_TRUE(engine::Rect(centre - engine::Vec2{size.width / 2, size.height / 2}, size)
                        .containsPoint(share->getPosition()));
    }
    for (const char* legend : {"under 20 presses", "0%", "15%", "25%+"}) {
        SCOPED_TRACE(legend);
        EXPECT_NE(h.findLabel(legend), nullptr);
    }

    const engine::Rect board = keyboard->getBoundingBox();
    const engine::Rect home = h.findByFrameName("home_button.png")->getBoundingBox();
    const engine::Rect best = h.findLabel("Best accuracy: 90%")->getBoundingBox();
    EXPECT_GE(board.getMinX(), 0);
    EXPECT_LE(board.getMaxX(), 768);
    EXPECT_LT(board.getMaxY(), best.getMinY()) << "under the bests";
    EXPECT_GT(board.getMinY(), home.getMaxY()) << "over the home button";
}

// Before any level the chart shows an example, faded, and what to do; after thirty of 42
// levels it names the runs 13 to 42. Either way every label stays on the screen's veil and
// none overlaps another. QUILL_SHOT_DIR keeps the screenshots to look at.
TEST_F(ProgressLayerTest, TheFirstRunShowsAnExampleAndThirtyRunsFitTheirAxes) {
    auto labelsKeepApart = [&] {
        std::vector<std::pair<std::string, engine::Rect>> boxes;
        for (engine::Node* node : h.findAll([](engine::Node* n) {
                 auto* label = dynamic_cast<engine::Label*>(n);
                 return label && !label->getString().empty() && label->isVisible();
             })) {
            // Corner to corner in world space: the heat's shares are scaled with the keyboard.
            const engine::Size size = node->getContentSize();
            const engine::Vec2 from = node->convertToWorldSpace({0, 0});
            const engine::Vec2 to = node->convertToWorldSpace({size.width, size.height});
            boxes.push_back({static_cast<engine::Label*>(node)->getString(),
                             {from, {to.x - from.x, to.y - from.y}}});
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& [text, box] = boxes[i];
            EXPECT_GE(box.getMinX(), 30) << text;
            EXPECT_LE(box.getMaxX(), 738) << text;
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const engine::Rect& other = boxes[j].second;
                const bool apart =
                    box.getMaxX() <= other.getMinX() + 1 || other.getMaxX() <= box.getMinX() + 1 ||
                    box.getMaxY() <= other.getMinY() + 1 || other.getMaxY() <= box.getMinY() + 1;
                EXPECT_TRUE(apart) << "\"" << text << "\" over \"" << boxes[j].first << "\"";
            }
        }
    };
    auto shoot = [&](const char* name) {
        if (const char* dir = std::getenv("QUILL_SHOT_DIR")) {
            EXPECT_TRUE(h.saveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    };

    KXProgressLayer* layer = openProgress();
    EXPECT_NE(h.findLabel("Finish a level to see your progress."), nullptr);
    EXPECT_NE(h.findLabel("Example"), nullptr);
    EXPECT_NE(named("chart-example"), nullptr);
    EXPECT_TRUE(layer->getWpmLine()->getPoints().empty());
    EXPECT_NE(h.findLabel("100%"), nullptr) << "the example's axes are labelled";
    EXPECT_NE(h.findLabel(std::string("Best WPM: ") + KXProgressLayer::kNoFigure), nullptr);
    labelsKeepApart();
    shoot("coach-progress-first-run");

    for (int i = 0; i < 42; ++i) {
        const float wpm = 24.0f + 0.6f * static_cast<float>(i) + static_cast<float>(i % 4) * 3;
        const float accuracy = 0.88f + 0.0025f * static_cast<float>(i) - (i % 5 == 2 ? 0.04f : 0);
        db().addHistoryEntry({.time = 1000 + i,
                              .wpm = wpm,
                              .accuracy = accuracy,
                              .stars = 2,
                              .keystrokeAccuracy = std::min(99.5f, 100 * accuracy + 4),
                              .standardWpm = 1.2f * wpm});
    }
    db().addKeyTallies({{"e", 1247, 22},
                        {"t", 640, 9},
                        {"a", 520, 31},
                        {"o", 480, 12},
                        {"n", 450, 60},
                        {"s", 400, 48},
                        {"h", 360, 5},
                        {"r", 340, 40},
                        {" ", 1900, 14},
                        {"q", 12, 4},
                        {"T", 60, 3},
                        {",", 90, 30}});
    layer = openProgress();
    EXPECT_EQ(layer->getWpmLine()->getPoints().size(), 30u);
    EXPECT_NE(h.findLabel("30 levels charted"), nullptr);
    for (const char* label : {"13", "38", "42", "85%", "100%", "60"}) {
        SCOPED_TRACE(label);
        EXPECT_NE(h.findLabel(label), nullptr);
    }
    EXPECT_EQ(named("chart-example"), nullptr);
    EXPECT_EQ(named("heat:q"), nullptr) << "12 presses measure nothing yet";
    labelsKeepApart();
    shoot("coach-progress-thirty");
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
        // Puts a bare scene in place of the main menu. Its name is all that shownSceneName needs.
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
            // Both taps, like both key presses above, come before the scene change is over, so a
            // second one that was accepted would raise the count to 2.
            doubleTapInOneFrame(h.findByFrameName("home_button.png"));
        }
        h.stepSeconds(1);
        EXPECT_EQ(built, 1);
        EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
        // Puts the usual factories back. The counting one refers to this pass's `built`, which
        // ends with the pass.
        registerScreens();
    }
}

}  // namespace
