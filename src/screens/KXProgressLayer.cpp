#include "screens/KXProgressLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenFrame.h"
#include "app/ScreenScene.h"
#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "game/CoachLayout.h"
#include "game/Utf8.h"

namespace {

constexpr const char* kFont = "QuillFont_1.TTF";
const engine::Color3B kWpmColour{255, 200, 40};
const engine::Color3B kAccuracyColour{120, 210, 255};
const engine::Color3B kTickColour{200, 190, 175};
// The legend's steps of the heat scale, each named.
constexpr struct {
    // A share of presses from 0 to 1, coloured by heatColour, so the legend follows any change to
    // the scale. The captions are fixed text and have to be changed by hand along with the rates.
    float rate;
    const char* caption;
} kLegendSteps[] = {{0, "0%"},      {0.05f, "5%"}, {0.1f, "10%"},
                    {0.15f, "15%"}, {0.2f, "20%"}, {0.25f, "25%+"}};

// Where the pieces sit on the visible area.
constexpr quill::Anchor kTitleAt{0.5f, 0.935f};
constexpr float kPlateBottom = 0.64f;   // the chart's plate, as a share of the height
constexpr float kPlateHeight = 0.205f;  // its height, likewise
constexpr float kPlateMargin = 100;     // from each side: room for the two axes' values
constexpr float kBestWpmX = 0.29f;      // the two bests' centres, as shares of the width
constexpr float kBestAccuracyX = 0.71f;
constexpr quill::Anchor kHeatKeyboardAt{0.5f, 0.345f};
constexpr float kHeatKeyboardWidth = 648;
constexpr quill::Anchor kHomeAt{0.5f, 0.105f};

// Round steps for an axis: 1, 2 and 5 times a power of ten, smallest first.
float roundStep(int i) {
    constexpr float kMantissas[] = {1, 2, 5};
    float power = 1;
    for (int k = 0; k < i / 3; ++k) power *= 10;
    return kMantissas[i % 3] * power;
}

// Blends each channel in float, because the difference may be negative, and adds 0.5 so that the
// cast rounds to the nearest value. From 255 to 50 at t = 0.5 gives 152.5, plus 0.5, so 153. Keep
// t within 0 to 1, or a channel may leave the range of a byte.
engine::Color3B mix(engine::Color3B from, engine::Color3B to, float t) {
    auto channel = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(
            static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t + 0.5f);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

engine::RefPtr<engine::Label> addLabel(engine::Node* parent, const std::string& text, float size,
                                       engine::Vec2 at, engine::Color3B colour = {255, 255, 255},
                                       engine::Vec2 anchor = {0.5f, 0.5f}) {
    auto label = engine::Label::create(text, kFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setColor(colour);
    parent->addChild(label.get(), 2);
    return label;
}

// A short line with its dots, as the chart draws its lines: a legend's swatch.
engine::RefPtr<engine::Polyline> lineSwatch(engine::Color3B colour, float width) {
    auto swatch = engine::Polyline::create({{0, 0}, {width, 0}}, 4);
    swatch->setColor(colour);
    swatch->setDotSize(10);
    return swatch;
}

}  // namespace

engine::RefPtr<engine::Scene> KXProgressLayer::createScene() {
    return quill::sceneOf<KXProgressLayer>();
}

engine::RefPtr<KXProgressLayer> KXProgressLayer::create() {
    return engine::createAndInit<KXProgressLayer>();
}

KXProgressLayer::Axis KXProgressLayer::wpmAxis(float highest) {
    const float top = std::max(kWpmFloor, highest);
    for (int i = 0;; ++i) {
        const float step = roundStep(i);
        // A hair under a whole step stays on it, so 40 WPM tops the chart at 40, not 50.
        const float steps = std::ceil(top / step - 1e-4f);
        if (steps <= kMostSteps) return {0, steps * step, step};
    }
}

KXProgressLayer::Axis KXProgressLayer::accuracyAxis(float lowestPercent) {
    const float lowest = std::clamp(lowestPercent, 0.0f, 100.0f);
    for (int i = 0;; ++i) {
        const float step = roundStep(i);
        float low = std::floor(lowest / step + 1e-4f) * step;
        if (100 - low < kAccuracySpan) low = 100 - kAccuracySpan;
        if ((100 - low) / step <= kMostSteps + 1e-4f) return {low, 100, step};
    }
}

KXProgressLayer::Chart KXProgressLayer::chartOf(
    const std::vector<KXDBController::HistoryEntry>& history, float width, float height,
    int firstRun) {
    Chart chart;
    float highest = 0, lowest = 100;
    for (const auto& e : history) {
        highest = std::max(highest, e.wpm);
        lowest = std::min(lowest, 100 * e.accuracy);
    }
    chart.wpmAxis = wpmAxis(highest);
    chart.accuracyAxis = accuracyAxis(lowest);
    auto scaled = [height](float value, const Axis& axis) {
        return height * (std::clamp(value, axis.low, axis.high) - axis.low) /
               (axis.high - axis.low);
    };
    // One point a level, spread over the width; a lone point sits in the middle.
    const std::size_t n = history.size();
    auto xOf = [&](std::size_t i) {
        return n == 1 ? width / 2 : width * static_cast<float>(i) / static_cast<float>(n - 1);
    };
    for (std::size_t i = 0; i < n; ++i) {
        chart.wpm.push_back({xOf(i), scaled(history[i].wpm, chart.wpmAxis)});
        chart.accuracy.push_back({xOf(i), scaled(100 * history[i].accuracy, chart.accuracyAxis)});
    }
    // The runs named along the bottom: every one up to six, then every second or fifth; the
    // latest always, in place of a named one too close before it.
    if (n == 0) return chart;
    const std::size_t every = n <= 6 ? 1 : n <= 12 ? 2 : 5;
    for (std::size_t i = 0; i < n; i += every) chart.runs.push_back({xOf(i), firstRun + int(i)});
    const std::size_t last = n - 1;
    if (last % every != 0) {
        if (last % every < (every + 1) / 2) chart.runs.pop_back();
        chart.runs.push_back({xOf(last), firstRun + int(last)});
    }
    return chart;
}

std::vector<KXDBController::HistoryEntry> KXProgressLayer::exampleHistory() {
    // A typist warming up over eight levels: faster, and steadier with it.
    constexpr float kWpm[] = {22, 26, 25, 31, 34, 33, 38, 42};
    constexpr float kAccuracy[] = {0.9f, 0.92f, 0.91f, 0.94f, 0.93f, 0.95f, 0.96f, 0.97f};
    std::vector<KXDBController::HistoryEntry> rows;
    for (std::size_t i = 0; i < std::size(kWpm); ++i)
        rows.push_back({.wpm = kWpm[i], .accuracy = kAccuracy[i]});
    return rows;
}

std::vector<float> KXProgressLayer::keyErrorRates(
    const quill::KeyboardLayout& layout, const std::vector<KXDBController::KeyTally>& tallies) {
    const std::size_t keys = layout.keys().size();
    std::vector<long long> typed(keys, 0), missed(keys, 0);
    int malformed = 0;
    for (const auto& tally : tallies) {
        const quill::DecodedChar decoded = quill::decodeUtf8(tally.key, 0);
        if (decoded.c == 0 || decoded.bytes != tally.key.size() || tally.typed < 0 ||
            tally.missed < 0) {
            ++malformed;
            continue;
        }
        const auto stroke = layout.strokeFor(decoded.c);
        if (!stroke || stroke->key < 0 || static_cast<std::size_t>(stroke->key) >= keys) continue;
        typed[static_cast<std::size_t>(stroke->key)] += tally.typed;
        missed[static_cast<std::size_t>(stroke->key)] += tally.missed;
    }
    if (malformed > 0)
        engine::log("KXProgressLayer: %d key tallies name no single character; left out",
                    malformed);
    std::vector<float> rates(keys, -1.0f);
    for (std::size_t i = 0; i < keys; ++i)
        if (typed[i] >= kMeasuredPresses)
            rates[i] = std::clamp(static_cast<float>(missed[i]) / static_cast<float>(typed[i]),
                                  0.0f, 1.0f);
    return rates;
}

std::string KXProgressLayer::figureText(const std::optional<float>& figure, const char* format) {
    return figure ? quill::formatted(format, static_cast<double>(*figure)) : std::string(kNoFigure);
}

std::string KXProgressLayer::typistsLine(const std::string& caption,
                                         const std::optional<float>& standardWpm,
                                         const std::optional<float>& keystrokeAccuracy) {
    return caption + ": standard WPM " + figureText(standardWpm, "%.2f") + ", keys right " +
           figureText(keystrokeAccuracy, "%.1f%%");
}

std::string KXProgressLayer::shareText(float rate) {
    if (rate > 0 && rate < 0.005f) return "<1%";
    return quill::formatted("%.0f%%", static_cast<double>(100 * std::clamp(rate, 0.0f, 1.0f)));
}

engine::Color3B KXProgressLayer::heatColour(float rate) {
    // Written as a negation so that the -1 of an unused key, and a NaN, come out white as well.
    if (!(rate > 0)) return engine::Color3B::WHITE;
    if (rate < kYellowRate) return mix(engine::Color3B::WHITE, kYellow, rate / kYellowRate);
    // The position between the two limits sets the blend: 0.175 gives 0.075 / 0.15 = 0.5, halfway
    // from yellow to red.
    if (rate < kRedRate) return mix(kYellow, kRed, (rate - kYellowRate) / (kRedRate - kYellowRate));
    return kRed;
}

bool KXProgressLayer::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackKey(this, [this] {
        KXSoundController::getSharedInstance()->playBackSound();
        goHome();
    });
    KXZSessionController::sharedInstence()->addToScene(this);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("EndScreen.plist");

    const auto frame = quill::ScreenFrame::visible();
    addBackdrop(frame);
    auto* db = KXDBController::sharedInstence();
    const int finished = db->getHistoryCount();
    const auto history = db->getRecentHistory(kChartedLevels);
    const Plate plate = addChart(frame, history, finished - static_cast<int>(history.size()) + 1);
    addFigures(frame, plate, history, db->getHistoryBests());
    addHeatKeyboard(frame.at(kHeatKeyboardAt), kHeatKeyboardWidth);
    addHomeButton(frame);
    return true;
}

void KXProgressLayer::addBackdrop(const quill::ScreenFrame& frame) {
    quill::addScreenBackground(*this, "mainMenuBackground.png", frame.origin, frame.size);
    auto veil = engine::ColorLayer::create({30, 20, 14, 210}, frame.size.width - 60,
                                           frame.size.height - 48);
    veil->setPosition(frame.origin.x + 30, frame.origin.y + 24);
    addChild(veil.get(), 1);
    addLabel(this, "Progress", 56, frame.at(kTitleAt));
}

// The chart on a plate of its own: WPM on the left axis, accuracy on its own zoomed scale on
// the right, the runs along the bottom, the legend above. Before any level is finished it
// shows an example, faded, and what to do.
KXProgressLayer::Plate KXProgressLayer::addChart(
    const quill::ScreenFrame& frame, const std::vector<KXDBController::HistoryEntry>& history,
    int firstRun) {
    const Plate plate{{frame.origin.x + kPlateMargin, frame.y(kPlateBottom)},
                      frame.size.width - 2 * kPlateMargin,
                      kPlateHeight * frame.size.height};
    auto panel = engine::ColorLayer::create({12, 10, 8, 230}, plate.width, plate.height);
    panel->setPosition(plate.at);
    addChild(panel.get(), 2);
    // The lines keep a dot's width inside the plate, so the first, last and highest dots show
    // whole.
    constexpr float kInset = 10;
    const bool example = history.empty();
    const Chart chart = chartOf(example ? exampleHistory() : history, plate.width - 2 * kInset,
                                plate.height - 2 * kInset, example ? 1 : firstRun);
    addAxes(plate, chart, kInset);
    addChartLegend(plate);

    auto line = [&](const std::vector<engine::Vec2>& points, engine::Color3B colour, int z) {
        auto polyline = engine::Polyline::create(points, 4);
        polyline->setPosition(kInset, kInset);
        polyline->setColor(colour);
        polyline->setDotSize(10);
        panel->addChild(polyline.get(), z);
        return polyline.get();
    };
    wpmLine_ = line(example ? std::vector<engine::Vec2>{} : chart.wpm, kWpmColour, 2);
    accuracyLine_ =
        line(example ? std::vector<engine::Vec2>{} : chart.accuracy, kAccuracyColour, 1);
    if (example) {
        for (auto* faded :
             {line(chart.wpm, kWpmColour, 2), line(chart.accuracy, kAccuracyColour, 1)}) {
            faded->setOpacity(80);
            faded->setName("chart-example");
        }
        addLabel(panel.get(), "Example", 18, {8, plate.height - 6}, kTickColour, {0, 1});
        // On a backing of its own, so it reads over the example's lines.
        auto message = addLabel(panel.get(), "Finish a level to see your progress.", 28,
                                {plate.width / 2, plate.height / 2});
        message->setLocalZOrder(4);
        const engine::Size size = message->getContentSize();
        auto backing =
            engine::ColorLayer::create({12, 10, 8, 235}, size.width + 24, size.height + 8);
        backing->setPosition(plate.width / 2 - size.width / 2 - 12,
                             plate.height / 2 - size.height / 2 - 4);
        panel->addChild(backing.get(), 3);
    }
    return plate;
}

// A grid line and a value at each WPM tick, a tick and a percent at each accuracy tick, and
// the runs' numbers under the plate.
void KXProgressLayer::addAxes(const Plate& plate, const Chart& chart, float inset) {
    const float inner = plate.height - 2 * inset;
    auto yOf = [&](float value, const Axis& axis) {
        return inset + inner * (value - axis.low) / (axis.high - axis.low);
    };
    auto mark = [this, &plate](engine::Vec2 from, engine::Vec2 to, engine::Color3B colour) {
        auto polyline = engine::Polyline::create({plate.at + from, plate.at + to}, 1);
        polyline->setColor(colour);
        addChild(polyline.get(), 3);
    };
    const Axis& wpm = chart.wpmAxis;
    for (float v = wpm.low; v <= wpm.high + wpm.step / 2; v += wpm.step) {
        const float y = yOf(v, wpm);
        mark({0, y}, {plate.width, y}, {70, 62, 54});
        mark({-6, y}, {0, y}, kWpmColour);
        addLabel(this, quill::formatted("%.0f", static_cast<double>(v)), 18,
                 {plate.at.x - 9, plate.at.y + y}, kWpmColour, {1, 0.5f});
    }
    const Axis& accuracy = chart.accuracyAxis;
    for (float v = accuracy.low; v <= accuracy.high + accuracy.step / 2; v += accuracy.step) {
        const float y = yOf(v, accuracy);
        mark({plate.width, y}, {plate.width + 6, y}, kAccuracyColour);
        addLabel(this, quill::formatted("%.0f%%", static_cast<double>(v)), 18,
                 {plate.at.x + plate.width + 9, plate.at.y + y}, kAccuracyColour, {0, 0.5f});
    }
    for (const RunTick& tick : chart.runs) {
        const float x = inset + tick.x;
        mark({x, -6}, {x, 0}, kTickColour);
        addLabel(this, std::to_string(tick.run), 18, {plate.at.x + x, plate.at.y - 18},
                 kTickColour);
    }
    addLabel(this, "Run", 18, {plate.at.x - 9, plate.at.y - 18}, kTickColour, {1, 0.5f});
}

// Above the plate: each line's swatch and name, centred.
void KXProgressLayer::addChartLegend(const Plate& plate) {
    constexpr float kSwatch = 36, kToName = 14, kBetween = 44;
    const float y = plate.at.y + plate.height + 24;
    auto wpm = addLabel(this, "WPM", 26, {}, kWpmColour, {0, 0.5f});
    auto accuracy = addLabel(this, "Accuracy (%)", 26, {}, kAccuracyColour, {0, 0.5f});
    const float width = 2 * (kSwatch + kToName) + wpm->getContentSize().width + kBetween +
                        accuracy->getContentSize().width;
    float x = plate.at.x + plate.width / 2 - width / 2;
    for (auto& [name, colour] :
         {std::pair{wpm.get(), kWpmColour}, {accuracy.get(), kAccuracyColour}}) {
        auto swatch = lineSwatch(colour, kSwatch);
        swatch->setPosition(x, y);
        addChild(swatch.get(), 2);
        x += kSwatch + kToName;
        name->setPosition(x, y);
        x += name->getContentSize().width + kBetween;
    }
}

// Under the plate: how many levels it charts, the personal bests, and the figures typists
// compare across programs, of the last level and the best.
void KXProgressLayer::addFigures(const quill::ScreenFrame& frame, const Plate& plate,
                                 const std::vector<KXDBController::HistoryEntry>& history,
                                 const Bests& bests) {
    const float cx = frame.centreX();
    const std::size_t n = history.size();
    if (n > 0)
        addLabel(this, std::to_string(n) + (n == 1 ? " level charted" : " levels charted"), 24,
                 {cx, plate.at.y - 44});
    // No level yet has no best either: a dash, as for a figure a row has not.
    auto bestOf = [n](float figure, const char* format) {
        return figureText(n > 0 ? std::optional<float>(figure) : std::nullopt, format);
    };
    addLabel(this, "Best WPM: " + bestOf(bests.wpm, "%.2f"), 28,
             {frame.x(kBestWpmX), plate.at.y - 78});
    addLabel(this, "Best accuracy: " + bestOf(100 * bests.accuracy, "%.0f%%"), 28,
             {frame.x(kBestAccuracyX), plate.at.y - 78});
    const KXDBController::HistoryEntry* last = history.empty() ? nullptr : &history.back();
    addLabel(this,
             typistsLine("Last level", last ? last->standardWpm : std::nullopt,
                         last ? last->keystrokeAccuracy : std::nullopt),
             24, {cx, plate.at.y - 110});
    addLabel(this, typistsLine("Best", bests.standardWpm, bests.keystrokeAccuracy), 24,
             {cx, plate.at.y - 140});
}

void KXProgressLayer::addHomeButton(const quill::ScreenFrame& frame) {
    auto home =
        engine::MenuItemSprite::createWithFrameName("home_button.png", [this](engine::MenuItem*) {
            KXSoundController::getSharedInstance()->playBackSound();
            goHome();
        });
    home->setTag(kBackTag);
    home->setPosition(frame.at(kHomeAt));
    auto menu = engine::Menu::create(home);
    addChild(menu.get(), 3);
}

void KXProgressLayer::addHeatKeyboard(engine::Vec2 centre, float width) {
    const quill::KeyboardLayout& layout = quill::coachKeyboardLayout();
    auto keyboard = KXKeyboardNode::create(layout);
    const float scale = std::min(1.0f, width / KXKeyboardNode::kWidth);
    keyboard->setScale(scale);
    keyboard->setPosition(centre.x - KXKeyboardNode::kWidth * scale / 2,
                          centre.y - KXKeyboardNode::kHeight * scale / 2);
    addChild(keyboard.get(), 2);
    keyboard_ = keyboard.get();

    // A measured key takes its heat and shows its share in its cap's corner; the others are
    // greyed, so white is a key measured and never missed.
    const std::vector<float> rates =
        keyErrorRates(layout, KXDBController::sharedInstence()->getKeyTallies());
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const int key = static_cast<int>(i);
        if (rates[i] < 0) {
            keyboard->setKeyTint(key, kUnmeasured);
            continue;
        }
        const std::string& name = layout.keys()[i].name;
        keyboard->setKeyTint(key, heatColour(rates[i]));
        keyboard->getKeyCap(key)->setName("heat:" + name);
        const engine::Size cap = keyboard->keySize(key);
        auto share = addLabel(
            keyboard.get(), shareText(rates[i]), 14,
            keyboard->keyCentre(key) + engine::Vec2{cap.width / 2 - 4, -cap.height / 2 + 2},
            {70, 45, 30}, {1, 0});
        share->setName("share:" + name);
        share->setLocalZOrder(10);
        // The share takes the corner an AltGr legend sits in on ISO layouts; the heat is about
        // the key, so its main legend is enough here.
        if (engine::Sprite* altGr = keyboard->getKeyAltGrLegend(key)) altGr->setVisible(false);
    }

    const float keyboardTop = centre.y + KXKeyboardNode::kHeight * scale / 2;
    addLabel(this, "Missed presses per key", 28, {centre.x, keyboardTop + 20});
    addHeatLegend(centre, centre.y - KXKeyboardNode::kHeight * scale / 2);
}

// Under the keyboard: a small cap for each step of the scale, each named, and a grey one for
// the keys not yet measured.
void KXProgressLayer::addHeatLegend(engine::Vec2 centre, float bottom) {
    constexpr float kSwatch = 30, kStep = 64, kUnmeasuredStep = 120;
    const float width = kUnmeasuredStep + (static_cast<float>(std::size(kLegendSteps)) - 1) * kStep;
    float x = centre.x - width / 2;
    auto swatchAt = [&](engine::Color3B colour, const std::string& caption) {
        auto swatch = engine::Sprite::createWithSpriteFrameName("coachKey.png");
        swatch->setScale(kSwatch / swatch->getContentSize().width);
        swatch->setColor(colour);
        swatch->setPosition(x, bottom - 24);
        addChild(swatch.get(), 2);
        addLabel(this, caption, 16, {x, bottom - 50});
    };
    swatchAt(kUnmeasured, quill::formatted("under %d presses", kMeasuredPresses));
    x += kUnmeasuredStep;
    for (const auto& step : kLegendSteps) {
        swatchAt(heatColour(step.rate), step.caption);
        x += kStep;
    }
}

void KXProgressLayer::goHome() {
    // The button and the back key can both fire before the scene is replaced; only the first call
    // opens the menu. Nothing resets the flag, so a layer can leave only once.
    if (leaving_) return;
    leaving_ = true;
    quill::Navigation::open(quill::screen::kMainMenu);
}
