#include "screens/KXUpgradesLayer.h"

#include <array>
#include <cstdio>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "data/KXDBHelper.h"
#include "data/ProgressUnit.h"
#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/service/SettingsStore.h"
#include "screens/UnlockPopup.h"

namespace {

constexpr const char* kFont = "QuillFont_2.TTF";
constexpr engine::Color3B kCream{255, 251, 188};
constexpr engine::Color3B kOrange{250, 185, 58};
// The list's spacing: a section plank's top below what is above it, the first row below its
// section plank, and each row below the one before.
constexpr float kSectionGap = 40;
constexpr float kFirstRowGap = 30;
constexpr float kRowGap = 25;

/// A row of the list: its plank's tag, the powerup it acts on and its texts.
struct Row {
    int tag;
    int type;
    const char* icon;
    const char* title;
    const char* singular;  // diamond rows: the owned-count text for exactly one unit
    const char* plural;
};

// Bought with diamonds, one unit at a time.
constexpr std::array<Row, 3> kUnitRows{{
    {KXUpgradesLayer::kBombTag, kPowerupBomb, "BombUpgradeIcon.png", "Bomb", "You have %d bomb",
     "You have %d bombs"},
    {KXUpgradesLayer::kFreezeTag, kPowerupFreeze, "FreezUpgradeIcon.png", "Freeze",
     "You have %d time freezer", "You have %d time freezers"},
    {KXUpgradesLayer::kBoosterTag, kPowerupWordBooster, "FlashIconUpgrade.png", "Word Booster",
     "You have %d word booster", "You have %d word boosters"},
}};
// Upgraded with coins; their order is the bars' and the cost labels'.
constexpr std::array<Row, 4> kUpgradeRows{{
    {KXUpgradesLayer::kAutofillTag, kPowerupAutofill, "AutoFillUpgradeIcon.png", "Autofill",
     nullptr, nullptr},
    {KXUpgradesLayer::kWaterTag, kPowerupWater, "BuckedIconUpgrade.png", "Water", nullptr, nullptr},
    {KXUpgradesLayer::kHammerTag, kPowerupHammer, "HammerUpgradeIcon.png", "Hammer", nullptr,
     nullptr},
    {KXUpgradesLayer::kScissorTag, kPowerupScissor, "SissonUpgradeIcon.png", "Scissor", nullptr,
     nullptr},
}};

engine::RefPtr<engine::Label> label(const std::string& text, float size, engine::Color3B colour,
                                    engine::Vec2 anchor) {
    auto l = engine::Label::create(text, kFont, size);
    l->setColor(colour);
    l->setAnchorPoint(anchor);
    return l;
}

std::string number(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

engine::SettingsStore& settings() {
    return *engine::SettingsStore::getInstance();
}

}  // namespace

engine::RefPtr<engine::Scene> KXUpgradesLayer::createScene() {
    return quill::sceneOf<KXUpgradesLayer>();
}

engine::RefPtr<KXUpgradesLayer> KXUpgradesLayer::create() {
    return engine::createAndInit<KXUpgradesLayer>();
}

KXUpgradesLayer::~KXUpgradesLayer() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // A touch that began on the tutorial may still end after this screen is gone.
    if (recognizer_) recognizer_->detachFromNode(background_);
}

bool KXUpgradesLayer::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackButton(this, [this] { backButtonPressed(); });

    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("Upgrades.plist");
    frames->addSpriteFramesWithFile(UnlockPopup::kAtlas);
    auto* director = engine::Director::getInstance();
    winSize_ = director->getVisibleSize();
    origin_ = director->getVisibleOrigin();
    upgradesChanged_ = false;
    tutorialStep_ = 0;
    KXZSessionController::sharedInstence()->addToScene(this);

    addUpgradesItems();
    showTutorial();
    return true;
}

void KXUpgradesLayer::addUpgradesItems() {
    const float w = winSize_.width;
    const float h = winSize_.height;

    background_ = quill::addScreenBackground(*this, "UpgradeBackground.png", origin_, winSize_,
                                             kBackgroundZOrder);

    auto onItem = [this](engine::MenuItem* item) { upgradeMenuCallback(item->getTag()); };
    auto back = engine::MenuItemSprite::createWithFrameName("BackButtonUpgrade.png", onItem);
    back->setTag(kBackTag);
    const float backHeight = back->getContentSize().height;
    back->setPosition(origin_.x + w / 2, origin_.y + 20 + backHeight / 2);
    backItem_ = back.get();
    auto backMenu = engine::Menu::create(back);
    backMenu->setPosition(0, 0);
    addChild(backMenu.get(), kBackMenuZOrder);
    backMenu_ = backMenu.get();

    // The list scrolls between the back button and the top of the window.
    const float viewBottom = origin_.y + 20 + backHeight + 10;
    auto container = engine::ColorLayer::create({0, 0, 0, 0}, w, h);
    auto view = engine::ScrollView::create({w, origin_.y + h - viewBottom}, container.get());
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setPosition(origin_.x, viewBottom);
    view->setContentOffset(view->getMinContainerOffset());
    addChild(view.get(), kScrollZOrder);
    scrollView_ = view.get();

    float top = h;  // the lowest edge laid out so far, in the container
    auto section = [&](const char* title) {
        auto plank = engine::Sprite::createWithSpriteFrameName("TitleBackgroundUpgrade.png");
        const float ph = plank->getContentSize().height;
        plank->setPosition(w / 2, top - kSectionGap - ph / 2);
        container->addChild(plank.get());
        auto text = label(title, 35, {255, 255, 255}, {0.5f, 0.5f});
        text->setPosition(plank->getPosition());
        container->addChild(text.get(), 1);
        top = plank->getPositionY() - ph / 2 - kFirstRowGap;
    };

    std::vector<engine::RefPtr<engine::MenuItem>> planks;
    auto* db = KXDBController::sharedInstence();
    // One plank with its icon and title; returns the title's left edge and the plank's
    // centre and right edge, where the rest of the row goes.
    struct Placed {
        float textX, centreY, right;
    };
    auto row = [&](const Row& r, const char* plankFrame) {
        auto plank = engine::MenuItemSprite::createWithFrameName(plankFrame, onItem);
        plank->setTag(r.tag);
        const engine::Size ps = plank->getContentSize();
        const float cy = top - ps.height / 2;
        plank->setPosition(w / 2, cy);
        planks.push_back(plank);
        top = cy - ps.height / 2 - kRowGap;

        const float left = w / 2 - ps.width / 2;
        auto icon = engine::Sprite::createWithSpriteFrameName(r.icon);
        const float iconWidth = icon->getContentSize().width;
        icon->setPosition(left + 26 + iconWidth / 2, cy);
        container->addChild(icon.get(), 1);
        if (r.type == kPowerupBomb) bombIcon_ = icon.get();
        if (r.type == kPowerupWordBooster) boosterIcon_ = icon.get();
        if (r.type == kPowerupAutofill) autofillIcon_ = icon.get();

        const float textX = left + 50 + iconWidth;
        auto title = label(r.title, 35, kCream, {0, 0.5f});
        title->setPosition(textX, cy + 16);
        container->addChild(title.get(), 1);
        return Placed{textX, cy, left + ps.width};
    };

    section("Boost Ups");
    for (const Row& r : kUnitRows) {
        const Placed at = row(r, "DiamondWoodUpgrade.png");
        auto owned = label(ownedText(r.type, db->getPowerupStatus(r.type)), 25, kOrange, {0, 0.5f});
        owned->setPosition(at.textX, at.centreY - 22);
        container->addChild(owned.get(), 1);
        countLabels_.push_back(owned.get());
        auto price = label(number(kUnitPrice), 40, kCream, {1, 0.5f});
        price->setPosition(at.right - 100, at.centreY - 10);
        container->addChild(price.get(), 1);
    }
    top += kRowGap;  // the next section keeps its own gap below the last row
    section("Upgrades");
    for (const Row& r : kUpgradeRows) {
        const Placed at = row(r, "CoindWoodUpdgrade.png");
        auto bar = KXUpgradeRefill::create();
        bar->setProgress(KXDBHelper::getPowerupUpgrades(r.type));
        bar->setPosition(at.textX, at.centreY - 22 - bar->getContentSize().height / 2);
        container->addChild(bar.get(), 1);
        progressBars_.push_back(bar.get());
        auto cost = label(number(KXDBHelper::getRequredCoinsToUpgradePowerup(r.type)), 40, kCream,
                          {1, 0.5f});
        cost->setPosition(at.right - 100, at.centreY - 10);
        container->addChild(cost.get(), 1);
        costLabels_.push_back(cost.get());
    }

    auto items = engine::Menu::createWithArray(planks);
    items->setPosition(0, 0);
    container->addChild(items.get(), kItemsMenuZOrder);
    itemsMenu_ = items.get();
}

std::string KXUpgradesLayer::ownedText(int type, int count) {
    for (const Row& r : kUnitRows) {
        if (r.type != type) continue;
        char text[64];
        std::snprintf(text, sizeof text, count == 1 ? r.singular : r.plural, count);
        return text;
    }
    return {};
}

void KXUpgradesLayer::upgradeMenuCallback(int tag) {
    if (leaving_) return;
    for (std::size_t i = 0; i < kUnitRows.size(); ++i) {
        if (kUnitRows[i].tag != tag) continue;
        buyUnit(i);
        return;
    }
    for (std::size_t i = 0; i < kUpgradeRows.size(); ++i) {
        if (kUpgradeRows[i].tag != tag) continue;
        buyUpgrade(i);
        return;
    }
    if (tag == kBackTag) leave();
}

void KXUpgradesLayer::buyUnit(std::size_t row) {
    const int type = kUnitRows[row].type;
    auto* db = KXDBController::sharedInstence();
    const int diamonds = db->getUserDiamonds();
    if (diamonds < kUnitPrice) {
        presentUnlockPopup(kUnitPrice, UnlockPopup::kDiamondsKind);
        return;
    }
    const int owned = db->getPowerupStatus(type) + 1;
    {
        const quill::ProgressUnit unit;  // the diamonds paid and the unit bought
        db->updatePowerupStatus(type, owned);
        db->updateDiamonds(diamonds - kUnitPrice);
    }
    countLabels_[row]->setString(ownedText(type, owned));
    KXSoundController::getSharedInstance()->playPowerupUpgradeSound();
}

void KXUpgradesLayer::buyUpgrade(std::size_t row) {
    const int type = kUpgradeRows[row].type;
    // Read at each touch, so a touch after the last upgrade (a quick second tap) finds the
    // powerup full and costs nothing.
    const int price = KXDBHelper::getRequredCoinsToUpgradePowerup(type);
    if (price == 0) return;
    auto* db = KXDBController::sharedInstence();
    const int coins = db->getUserCoins();
    if (coins < price) {
        presentUnlockPopup(price, UnlockPopup::kCoinsKind);
        return;
    }
    {
        const quill::ProgressUnit unit;  // the coins paid and the shorter renew time
        db->updateUserCoins(coins - price);
        db->updatePowerupRenewTime(type, db->getPowerupRenewTime(type) - kRenewTimeSaved);
    }
    progressBars_[row]->incrementPorgress();
    costLabels_[row]->setString(number(KXDBHelper::getRequredCoinsToUpgradePowerup(type)));
    upgradesChanged_ = true;
    KXSoundController::getSharedInstance()->playPowerupUpgradeSound();
}

void KXUpgradesLayer::leave() {
    if (leaving_) return;
    leaving_ = true;
    itemsMenu_->setEnabled(false);
    backMenu_->setEnabled(false);
    engine::log(upgradesChanged_ ? "updating upgrades...." : "update not needed");
    quill::Navigation::open(quill::screen::kMainMenu);
    KXSoundController::getSharedInstance()->playBackSound();
}

void KXUpgradesLayer::backButtonPressed() {
    if (isShopShowing()) {
        popups_.closeShop();
        return;
    }
    if (leaving_) return;
    leaving_ = true;
    itemsMenu_->setEnabled(false);
    backMenu_->setEnabled(false);
    quill::Navigation::open(quill::screen::kMainMenu);
}

// --- The tutorial ---

void KXUpgradesLayer::dissableEverything() {
    itemsMenu_->setEnabled(false);
    backMenu_->setEnabled(false);
    // The veils are measured on the list as it lies; it stays put until they go.
    scrollView_->setTouchEnabled(false);
    addGestureRecognizer();
}

void KXUpgradesLayer::enableEverything() {
    itemsMenu_->setEnabled(true);
    backMenu_->setEnabled(true);
    scrollView_->setTouchEnabled(true);
    // Its listener goes first: the recognizer is held for as long as that listener is there.
    // When this runs from the recognizer's own report, the listener still holds it.
    if (recognizer_) recognizer_->detachFromNode(background_);
    recognizer_ = nullptr;
}

void KXUpgradesLayer::addGestureRecognizer() {
    if (recognizer_) return;
    recognizer_ = GestureRecognizer::create();
    recognizer_->setTouchRect({0, 0}, winSize_.width, winSize_.height);
    recognizer_->addTouchListenersToNode(background_);
    recognizer_->setDelegate(this);
}

void KXUpgradesLayer::didRecognizeGesture(int code) {
    if (code != 0) return;
    ++tutorialStep_;
    showTutorial();
}

engine::Rect KXUpgradesLayer::worldBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace({0, 0});
    const engine::Vec2 high = node->convertToWorldSpace({s.width, s.height});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

engine::ColorLayer* KXUpgradesLayer::addVeil(float bottom, float top) {
    auto veil = engine::ColorLayer::create({0, 0, 0, 128}, winSize_.width, top - bottom);
    veil->setPosition(origin_.x, bottom);
    addChild(veil.get(), kTutorialZOrder);
    return veil.get();
}

void KXUpgradesLayer::removeVeils() {
    for (engine::Node** veil : {&upperVeil_, &lowerVeil_}) {
        if (!*veil) continue;
        engine::Node* gone = *veil;
        *veil = nullptr;
        gone->removeFromParentAndCleanup(true);
    }
}

void KXUpgradesLayer::showTutorial() {
    const float windowTop = origin_.y + winSize_.height;
    if (tutorialStep_ == 0) {
        if (settings().getBoolForKey(kFirstTutorialKey, false)) return;
        settings().setBoolForKey(kFirstTutorialKey, true);
        dissableEverything();
        // The three diamond rows stay lit between the veils.
        auto* upper = addVeil(worldBox(bombIcon_).getMaxY(), windowTop);
        auto* lower = addVeil(origin_.y, worldBox(boosterIcon_).getMinY());
        auto slide = engine::Sprite::createWithSpriteFrameName("tutorial1.png");
        const engine::Size lowerSize = lower->getContentSize();
        slide->setPosition(lowerSize.width / 2,
                           lowerSize.height - slide->getContentSize().height / 2);
        lower->addChild(slide.get());
        upperVeil_ = upper;
        lowerVeil_ = lower;
    } else if (tutorialStep_ == 1) {
        removeVeils();
        if (settings().getBoolForKey(kSecondTutorialKey, false)) return;
        settings().setBoolForKey(kSecondTutorialKey, true);
        // Now the coin rows, between the autofill icon's top and the back button's.
        auto* upper = addVeil(worldBox(autofillIcon_).getMaxY(), windowTop);
        auto* lower = addVeil(origin_.y, worldBox(backItem_).getMaxY());
        auto slide = engine::Sprite::createWithSpriteFrameName("tutorial2.png");
        slide->setPosition(upper->getContentSize().width / 2, slide->getContentSize().height / 2);
        upper->addChild(slide.get());
        upperVeil_ = upper;
        lowerVeil_ = lower;
    } else {
        removeVeils();
        enableEverything();
    }
}
