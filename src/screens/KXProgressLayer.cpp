#include "screens/KXProgressLayer.h"

#include <algorithm>
#include <cstdio>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kFont = "QuillFont_1.TTF";
const engine::Color3B kWpmColour{255, 200, 40};
const engine::Color3B kAccuracyColour{120, 210, 255};

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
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

bool KXProgressLayer::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackKey(this, [this] {
        KXSoundController::getSharedInstance()->playBackSound();
        goHome();
    });
    KXZSessionController::sharedInstence()->addToScene(this);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("EndScreen.plist");

    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float w = size.width, h = size.height, cx = origin.x + w / 2;

    auto background = engine::Sprite::create("mainMenuBackground.png");
    background->setPosition(cx, origin.y + h / 2);
    quill::fitToScreenHeight(*background, h);
    addChild(background.get());
    auto veil = engine::ColorLayer::create({30, 20, 14, 210}, w - 60, h - 120);
    veil->setPosition(origin.x + 30, origin.y + 60);
    addChild(veil.get(), 1);

    addLabel(this, "Progress", 56, {cx, origin.y + 0.9f * h});

    auto* db = KXDBController::sharedInstence();
    const auto history = db->getRecentHistory(kChartedLevels);
    float bestWpm = 0, bestAccuracy = 0;
    for (const auto& e : db->getRecentHistory(db->getHistoryCount())) {
        bestWpm = std::max(bestWpm, e.wpm);
        bestAccuracy = std::max(bestAccuracy, e.accuracy);
    }

    // The chart on a plate of its own, with a line for each half and a third.
    const float plateW = w - 160, plateH = 0.4f * h;
    const engine::Vec2 plateAt{origin.x + 80, origin.y + 0.4f * h};
    auto plate = engine::ColorLayer::create({12, 10, 8, 230}, plateW, plateH);
    plate->setPosition(plateAt);
    addChild(plate.get(), 2);
    for (float share : {0.25f, 0.5f, 0.75f}) {
        auto guide = engine::Polyline::create({{0, plateH * share}, {plateW, plateH * share}}, 1);
        guide->setColor({90, 80, 70});
        plate->addChild(guide.get());
    }
    const Chart chart = chartOf(history, plateW, plateH);
    auto wpm = engine::Polyline::create(chart.wpm, 4);
    wpm->setColor(kWpmColour);
    wpm->setDotSize(10);
    plate->addChild(wpm.get(), 2);
    wpmLine_ = wpm.get();
    auto accuracy = engine::Polyline::create(chart.accuracy, 4);
    accuracy->setColor(kAccuracyColour);
    accuracy->setDotSize(10);
    plate->addChild(accuracy.get(), 1);
    accuracyLine_ = accuracy.get();

    const float top = plateAt.y + plateH;
    addLabel(this, "WPM (top " + formatted("%.0f", chart.wpmTop) + ")", 28,
             {plateAt.x + 0.25f * plateW, top + 24}, kWpmColour);
    addLabel(this, "Accuracy (top 1.00)", 28, {plateAt.x + 0.75f * plateW, top + 24},
             kAccuracyColour);
    const std::size_t n = history.size();
    addLabel(this,
             n == 0 ? std::string("No level finished yet")
                    : std::to_string(n) + (n == 1 ? " level charted" : " levels charted"),
             28, {cx, plateAt.y - 28});
    addLabel(this, "Best WPM: " + formatted("%.2f", bestWpm), 40, {cx, plateAt.y - 90});
    addLabel(this, "Best accuracy: " + formatted("%.2f", bestAccuracy), 40, {cx, plateAt.y - 140});

    auto home =
        engine::MenuItemSprite::createWithFrameName("home_button.png", [this](engine::MenuItem*) {
            KXSoundController::getSharedInstance()->playBackSound();
            goHome();
        });
    home->setTag(kBackTag);
    home->setPosition(cx, origin.y + 0.16f * h);
    auto menu = engine::Menu::create(home);
    addChild(menu.get(), 3);
    return true;
}

void KXProgressLayer::goHome() {
    if (leaving_) return;
    leaving_ = true;
    quill::Navigation::open(quill::screen::kMainMenu);
}
