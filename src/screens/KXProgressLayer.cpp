#include "screens/KXProgressLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>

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
// The legend's steps of the heat scale, and what each says.
constexpr struct {
    float rate;
    const char* caption;
} kLegendSteps[] = {{0, "0%"}, {0.05f, "5%"}, {0.1f, "10%"}, {0.175f, ""}, {0.25f, "25%+"}};

// Where the pieces sit on the visible area.
constexpr quill::Anchor kTitleAt{0.5f, 0.935f};
constexpr float kPlateBottom = 0.64f;   // the chart's plate, as a share of the height
constexpr float kPlateHeight = 0.205f;  // its height, likewise
constexpr float kBestWpmX = 0.29f;      // the two bests' centres, as shares of the width
constexpr float kBestAccuracyX = 0.71f;
constexpr quill::Anchor kHeatKeyboardAt{0.5f, 0.355f};
constexpr quill::Anchor kHomeAt{0.5f, 0.105f};

engine::Color3B mix(engine::Color3B from, engine::Color3B to, float t) {
    auto channel = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(
            static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t + 0.5f);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

engine::RefPtr<engine::Label> addLabel(engine::Node* parent, const std::string& text, float size,
                                       engine::Vec2 at, engine::Color3B colour = {255, 255, 255}) {
    auto label = engine::Label::create(text, kFont, size);
    label->setPosition(at);
    label->setColor(colour);
    parent->addChild(label.get(), 2);
    return label;
}

}  // namespace

engine::RefPtr<engine::Scene> KXProgressLayer::createScene() {
    return quill::sceneOf<KXProgressLayer>();
}

engine::RefPtr<KXProgressLayer> KXProgressLayer::create() {
    return engine::createAndInit<KXProgressLayer>();
}

KXProgressLayer::Chart KXProgressLayer::chartOf(
    const std::vector<KXDBController::HistoryEntry>& history, float width, float height) {
    Chart chart;
    chart.wpmTop = kWpmFloor;
    for (const auto& e : history) chart.wpmTop = std::max(chart.wpmTop, e.wpm);
    // One point a level, spread over the width; a lone point sits in the middle.
    const std::size_t n = history.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float x =
            n == 1 ? width / 2 : width * static_cast<float>(i) / static_cast<float>(n - 1);
        const float wpm = std::clamp(history[i].wpm, 0.0f, chart.wpmTop);
        const float accuracy = std::clamp(history[i].accuracy, 0.0f, 1.0f);
        chart.wpm.push_back({x, height * wpm / chart.wpmTop});
        chart.accuracy.push_back({x, height * accuracy});
    }
    return chart;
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
        if (typed[i] > 0)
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

engine::Color3B KXProgressLayer::heatColour(float rate) {
    if (!(rate > 0)) return engine::Color3B::WHITE;
    if (rate < kYellowRate) return mix(engine::Color3B::WHITE, kYellow, rate / kYellowRate);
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
    const auto history = db->getRecentHistory(kChartedLevels);
    const Plate plate = addChart(frame, history);
    addFigures(frame, plate, history, bestsOf(db->getRecentHistory(db->getHistoryCount())));
    addHeatKeyboard(frame.at(kHeatKeyboardAt), plate.width + 40);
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

KXProgressLayer::Bests KXProgressLayer::bestsOf(
    const std::vector<KXDBController::HistoryEntry>& history) {
    Bests bests;
    auto best = [](std::optional<float>& so_far, const std::optional<float>& figure) {
        if (figure) so_far = std::max(so_far.value_or(*figure), *figure);
    };
    for (const auto& e : history) {
        bests.wpm = std::max(bests.wpm, e.wpm);
        bests.accuracy = std::max(bests.accuracy, e.accuracy);
        best(bests.keystrokeAccuracy, e.keystrokeAccuracy);
        best(bests.standardWpm, e.standardWpm);
    }
    return bests;
}

// The chart on a plate of its own, with a line for each quarter and its two captions above.
KXProgressLayer::Plate KXProgressLayer::addChart(
    const quill::ScreenFrame& frame, const std::vector<KXDBController::HistoryEntry>& history) {
    const Plate plate{{frame.origin.x + 80, frame.y(kPlateBottom)},
                      frame.size.width - 160,
                      kPlateHeight * frame.size.height};
    auto panel = engine::ColorLayer::create({12, 10, 8, 230}, plate.width, plate.height);
    panel->setPosition(plate.at);
    addChild(panel.get(), 2);
    for (float share : {0.25f, 0.5f, 0.75f}) {
        auto guide = engine::Polyline::create(
            {{0, plate.height * share}, {plate.width, plate.height * share}}, 1);
        guide->setColor({90, 80, 70});
        panel->addChild(guide.get());
    }
    // The lines keep a dot's width inside the plate, so the first, last and highest dots show
    // whole.
    constexpr float kInset = 10;
    const Chart chart = chartOf(history, plate.width - 2 * kInset, plate.height - 2 * kInset);
    auto line = [&](const std::vector<engine::Vec2>& points, engine::Color3B colour, int z) {
        auto polyline = engine::Polyline::create(points, 4);
        polyline->setPosition(kInset, kInset);
        polyline->setColor(colour);
        polyline->setDotSize(10);
        panel->addChild(polyline.get(), z);
        return polyline.get();
    };
    wpmLine_ = line(chart.wpm, kWpmColour, 2);
    accuracyLine_ = line(chart.accuracy, kAccuracyColour, 1);

    const float top = plate.at.y + plate.height;
    addLabel(this, "WPM (top " + quill::formatted("%.0f", chart.wpmTop) + ")", 28,
             {plate.at.x + 0.25f * plate.width, top + 22}, kWpmColour);
    addLabel(this, "Accuracy (top 1.00)", 28, {plate.at.x + 0.75f * plate.width, top + 22},
             kAccuracyColour);
    return plate;
}

// Under the plate: how many levels it charts, the personal bests, and the figures typists
// compare across programs, of the last level and the best.
void KXProgressLayer::addFigures(const quill::ScreenFrame& frame, const Plate& plate,
                                 const std::vector<KXDBController::HistoryEntry>& history,
                                 const Bests& bests) {
    const float cx = frame.centreX();
    const std::size_t n = history.size();
    addLabel(this,
             n == 0 ? std::string("No level finished yet")
                    : std::to_string(n) + (n == 1 ? " level charted" : " levels charted"),
             24, {cx, plate.at.y - 22});
    addLabel(this, "Best WPM: " + quill::formatted("%.2f", static_cast<double>(bests.wpm)), 28,
             {frame.x(kBestWpmX), plate.at.y - 58});
    addLabel(this,
             "Best accuracy: " + quill::formatted("%.2f", static_cast<double>(bests.accuracy)), 28,
             {frame.x(kBestAccuracyX), plate.at.y - 58});
    const KXDBController::HistoryEntry* last = history.empty() ? nullptr : &history.back();
    addLabel(this,
             typistsLine("Last level", last ? last->standardWpm : std::nullopt,
                         last ? last->keystrokeAccuracy : std::nullopt),
             24, {cx, plate.at.y - 92});
    addLabel(this, typistsLine("Best", bests.standardWpm, bests.keystrokeAccuracy), 24,
             {cx, plate.at.y - 122});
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

    const std::vector<float> rates =
        keyErrorRates(layout, KXDBController::sharedInstence()->getKeyTallies());
    for (std::size_t i = 0; i < rates.size(); ++i) {
        if (!(rates[i] > 0)) continue;  // never typed, or never missed: as drawn
        const int key = static_cast<int>(i);
        keyboard->setKeyTint(key, heatColour(rates[i]));
        keyboard->getKeyCap(key)->setName("heat:" + layout.keys()[i].name);
    }

    const float keyboardTop = centre.y + KXKeyboardNode::kHeight * scale / 2;
    addLabel(this, "Missed presses per key", 28, {centre.x, keyboardTop + 22});

    // The legend: a row of small caps along the scale, under the keyboard.
    const float bottom = centre.y - KXKeyboardNode::kHeight * scale / 2;
    constexpr float kSwatch = 30, kStep = 74;
    const float steps = static_cast<float>(std::size(kLegendSteps));
    float x = centre.x - (steps - 1) * kStep / 2;
    for (const auto& step : kLegendSteps) {
        auto swatch = engine::Sprite::createWithSpriteFrameName("coachKey.png");
        swatch->setScale(kSwatch / swatch->getContentSize().width);
        swatch->setColor(heatColour(step.rate));
        swatch->setPosition(x, bottom - 26);
        addChild(swatch.get(), 2);
        if (*step.caption) addLabel(this, step.caption, 18, {x, bottom - 56});
        x += kStep;
    }
}

void KXProgressLayer::goHome() {
    if (leaving_) return;
    leaving_ = true;
    quill::Navigation::open(quill::screen::kMainMenu);
}
