#include "screens/KXUpgradesLayer.h"

#include <array>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Ledger.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "data/KXDBHelper.h"
#include "data/NumberText.h"
#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/service/SettingsStore.h"
#include "screens/UnlockPopup.h"

namespace {

constexpr engine::Color3B kCream{255, 251, 188};
constexpr engine::Color3B kOrange{250, 185, 58};
constexpr quill::TextStyle kSectionStyle{35, quill::HouseFont::kText};
constexpr quill::TextStyle kTitleStyle =
    quill::TextStyle{35, quill::HouseFont::kText, kCream}.anchoredAt({0, 0.5f});
constexpr quill::TextStyle kOwnedStyle =
    quill::TextStyle{25, quill::HouseFont::kText, kOrange}.anchoredAt({0, 0.5f});
constexpr quill::TextStyle kPriceStyle =
    quill::TextStyle{40, quill::HouseFont::kText, kCream}.anchoredAt({1, 0.5f});
// The back button stands this far above the screen's bottom, the list starts this far above it.
constexpr float kBackGap = 20;
constexpr float kListGap = 10;
// The list's spacing: a section plank's top below what is above it, the first row below its
// section plank, and each row below the one before.
constexpr float kSectionGap = 40;
constexpr float kFirstRowGap = 30;
constexpr float kRowGap = 25;
// Under the top: what the screen is for, then the balance; the list begins under them.
constexpr const char* kExplanation = "Diamonds buy boosts; coins upgrade powerups to renew sooner.";
constexpr quill::TextStyle kExplanationStyle =
    quill::TextStyle{24, quill::HouseFont::kText, kCream}.anchoredAt({0.5f, 1});
constexpr quill::TextStyle kBalanceStyle =
    quill::TextStyle{30, quill::HouseFont::kText, kOrange}.anchoredAt({0.5f, 1});
constexpr float kHeaderTopGap = 12;
constexpr float kHeaderLineGap = 4;
constexpr float kHeaderBottomGap = 6;
// The room left under the last row, and the hint that more rows are below.
constexpr float kListEndGap = 20;
constexpr quill::TextStyle kHintStyle{24, quill::HouseFont::kText, kCream};
constexpr engine::Color4B kHintStrip{30, 18, 8, 190};
constexpr float kHintHeight = 34;

/// A row of the list: its plank's tag, the powerup it acts on and its texts.
struct Row {
    int tag;
    int type;
    const char* icon;
    const char* title;
    const char* singular;  // diamond rows: the owned-count text for exactly one unit
    const char* plural;
    const char* unitName = nullptr;  // diamond rows: one unit, as a confirmation names it
};

// Bought with diamonds, one unit at a time.
constexpr std::array<Row, 3> kUnitRows{{
    {KXUpgradesLayer::kBombTag, kPowerupBomb, "BombUpgradeIcon.png", "Bomb", "You have %d bomb",
     "You have %d boms", "bomb"},
    {KXUpgradesLayer::kFreezeTag, kPowerupFreeze, "FreezUpgradeIcon.png", "Freeze",
     "You have %d time freezer", "You have %d time freezers", "time freezer"},
    {KXUpgradesLayer::kBoosterTag, kPowerupWordBooster, "FlashIconUpgrade.png", "Word Booster",
     "You have %d word booster", "You have %d word boosters", "word booster"},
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

engine::SettingsStore& settings() {
    return *engine::SettingsStore::getInstance();
}

/// The scrolling list laid out from the top down: section planks with their titles, and rows,
/// each a plank (a button) with its icon and title, below what was laid out before.
class UpgradesList {
public:
    /// Where the rest of a row goes: its title's left edge, the plank's centre and right edge.
    struct Placed {
        engine::Sprite* icon;
        float textX, centreY, right;
    };

    UpgradesList(engine::Node& container, float width, float top, engine::MenuItemCallback onRow)
        : container_(container), width_(width), top_(top), onRow_(std::move(onRow)) {}

    void addSection(const char* title) {
        const float plankHeight = quill::frameSize("TitleBackgroundUpgrade.png").height;
        engine::Sprite* plank =
            quill::addFrameSprite(container_, "TitleBackgroundUpgrade.png",
                                  {width_ / 2, top_ - kSectionGap - plankHeight / 2});
        quill::addHouseLabel(container_, title, kSectionStyle, plank->getPosition(), 1);
        top_ = plank->getPositionY() - plankHeight / 2 - kFirstRowGap;
    }
    /// After a section's last row: the next section keeps its own gap below it.
    void endSection() { top_ += kRowGap; }
    /// The lowest edge laid out (the last row's bottom).
    float lowest() const { return top_ + kRowGap; }

    Placed addRow(const Row& row, const char* plankFrame) {
        auto plank = quill::frameButton(plankFrame, row.tag, onRow_);
        const engine::Size plankSize = plank->getContentSize();
        const float centreY = top_ - plankSize.height / 2;
        plank->setPosition(width_ / 2, centreY);
        planks_.push_back(plank);
        top_ = centreY - plankSize.height / 2 - kRowGap;

        const float left = width_ / 2 - plankSize.width / 2;
        const float iconWidth = quill::frameSize(row.icon).width;
        engine::Sprite* icon =
            quill::addFrameSprite(container_, row.icon, {left + 26 + iconWidth / 2, centreY}, 1);
        const float textX = left + 50 + iconWidth;
        quill::addHouseLabel(container_, row.title, kTitleStyle, {textX, centreY + 16}, 1);
        return {icon, textX, centreY, left + plankSize.width};
    }

    engine::Node& container() { return container_; }
    const std::vector<engine::RefPtr<engine::MenuItem>>& planks() const { return planks_; }
    /// The planks' menu, under everything on them.
    engine::Menu* addMenu(int z) {
        auto items = engine::Menu::createWithArray(planks_);
        items->setPosition(0, 0);
        container_.addChild(items.get(), z);
        return items.get();
    }

private:
    engine::Node& container_;
    float width_;
    float top_;  // the lowest edge laid out so far
    engine::MenuItemCallback onRow_;
    std::vector<engine::RefPtr<engine::MenuItem>> planks_;
};

/// What a diamond row shows that changes: the units owned.
struct UnitRow {
    engine::Sprite* icon;
    engine::Label* owned;
};

UnitRow addUnitRow(UpgradesList& list, const Row& row) {
    const UpgradesList::Placed at = list.addRow(row, "DiamondWoodUpgrade.png");
    const int owned = KXDBController::sharedInstence()->getPowerupStatus(row.type);
    auto* ownedLabel =
        quill::addHouseLabel(list.container(), KXUpgradesLayer::ownedText(row.type, owned),
                             kOwnedStyle, {at.textX, at.centreY - 22}, 1);
    quill::addHouseLabel(list.container(), quill::groupedNumber(KXUpgradesLayer::kUnitPrice),
                         kPriceStyle, {at.right - 100, at.centreY - 10}, 1);
    return {at.icon, ownedLabel};
}

/// What a coin row shows that changes: the upgrades bought and the next one's price.
struct UpgradeRow {
    engine::Sprite* icon;
    KXUpgradeRefill* bar;
    engine::Label* cost;
};

UpgradeRow addUpgradeRow(UpgradesList& list, const Row& row) {
    const UpgradesList::Placed at = list.addRow(row, "CoindWoodUpdgrade.png");
    auto bar = KXUpgradeRefill::create();
    bar->setProgress(KXDBHelper::getPowerupUpgrades(row.type));
    bar->setPosition(at.textX, at.centreY - 22 - bar->getContentSize().height / 2);
    list.container().addChild(bar.get(), 1);
    auto* cost = quill::addHouseLabel(
        list.container(),
        quill::groupedNumber(KXDBHelper::getRequredCoinsToUpgradePowerup(row.type)), kPriceStyle,
        {at.right - 100, at.centreY - 10}, 1);
    return {at.icon, bar.get(), cost};
}

}  // namespace

engine::RefPtr<engine::Scene> KXUpgradesLayer::createScene() {
    return quill::sceneOf<KXUpgradesLayer>();
}

engine::RefPtr<KXUpgradesLayer> KXUpgradesLayer::create() {
    return engine::createAndInit<KXUpgradesLayer>();
}

KXUpgradesLayer::~KXUpgradesLayer() {
    // The observer added in init() captures this screen by bare pointer, so it must be gone before
    // the screen is.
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
    frame_ = quill::ScreenFrame::visible();
    upgradesChanged_ = false;
    tutorialStep_ = 0;
    KXZSessionController::sharedInstence()->addToScene(this);

    addUpgradesItems();
    showTutorial();
    return true;
}

void KXUpgradesLayer::addUpgradesItems() {
    background_ = quill::addScreenBackground(*this, "UpgradeBackground.png", frame_.origin,
                                             frame_.size, kBackgroundZOrder);
    addBackButton();
    listTop_ = addHeader();
    engine::Node& container = addScrollingList();
    UpgradesList list(container, frame_.size.width, container.getContentSize().height,
                      [this](engine::MenuItem* item) { upgradeMenuCallback(item->getTag()); });
    list.addSection("Boost Ups");
    for (const Row& row : kUnitRows) {
        const UnitRow made = addUnitRow(list, row);
        keepIcon(row.type, made.icon);
        countLabels_.push_back(made.owned);
    }
    list.endSection();
    list.addSection("Upgrades");
    for (const Row& row : kUpgradeRows) {
        const UpgradeRow made = addUpgradeRow(list, row);
        keepIcon(row.type, made.icon);
        progressBars_.push_back(made.bar);
        costLabels_.push_back(made.cost);
    }
    itemsMenu_ = list.addMenu(kItemsMenuZOrder);
    fitList(container, list.lowest());
    addScrollHint();
    // A pack bought in the shop opened from here shows in the balance at once.
    popups_.setShopHooks({nullptr, [this](bool) { refreshBalance(); }});

    for (const auto& plank : list.planks()) focus_.add(plank.get());
    focus_.add(backItem_);
}

void KXUpgradesLayer::keepIcon(int type, engine::Sprite* icon) {
    // The tutorial's veils are measured on these.
    if (type == kPowerupBomb) bombIcon_ = icon;
    if (type == kPowerupWordBooster) boosterIcon_ = icon;
    if (type == kPowerupAutofill) autofillIcon_ = icon;
}

void KXUpgradesLayer::addBackButton() {
    auto back =
        quill::frameButton("BackButtonUpgrade.png", kBackTag,
                           [this](engine::MenuItem* item) { upgradeMenuCallback(item->getTag()); });
    back->setPosition(frame_.centreX(),
                      frame_.origin.y + kBackGap + back->getContentSize().height / 2);
    backItem_ = back.get();
    auto backMenu = engine::Menu::create(back);
    backMenu->setPosition(0, 0);
    addChild(backMenu.get(), kBackMenuZOrder);
    backMenu_ = backMenu.get();
}

float KXUpgradesLayer::addHeader() {
    const float top = frame_.top() - kHeaderTopGap;
    explanation_ = quill::addHouseLabel(*this, kExplanation, kExplanationStyle,
                                        {frame_.centreX(), top}, kBackMenuZOrder);
    const float widest = frame_.size.width - 40;
    if (explanation_->getContentSize().width > widest)
        explanation_->setScale(widest / explanation_->getContentSize().width);
    auto* db = KXDBController::sharedInstence();
    balance_ = quill::addHouseLabel(
        *this, balanceText(db->getUserCoins(), db->getUserDiamonds()), kBalanceStyle,
        {frame_.centreX(), explanation_->getBoundingBox().getMinY() - kHeaderLineGap},
        kBackMenuZOrder);
    return balance_->getBoundingBox().getMinY() - kHeaderBottomGap;
}

std::string KXUpgradesLayer::balanceText(int coins, int diamonds) {
    return "Coins: " + quill::groupedNumber(coins) +
           "    Diamonds: " + quill::groupedNumber(diamonds);
}

void KXUpgradesLayer::refreshBalance() {
    auto* db = KXDBController::sharedInstence();
    if (balance_) balance_->setString(balanceText(db->getUserCoins(), db->getUserDiamonds()));
}

engine::Node& KXUpgradesLayer::addScrollingList() {
    // The list scrolls between the back button and the header under the top.
    const float w = frame_.size.width;
    const float viewBottom =
        frame_.origin.y + kBackGap + backItem_->getContentSize().height + kListGap;
    auto container = engine::ColorLayer::create({0, 0, 0, 0}, w, frame_.size.height);
    auto view = engine::ScrollView::create({w, listTop_ - viewBottom}, container.get());
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setPosition(frame_.origin.x, viewBottom);
    view->setContentOffset(view->getMinContainerOffset());
    addChild(view.get(), kScrollZOrder);
    scrollView_ = view.get();
    return *container;
}

void KXUpgradesLayer::fitList(engine::Node& container, float lowest) {
    // Laid out down from the container's top; now the container is cut (or grown) to what
    // the rows take, and everything in it moves with its top.
    const float laidTop = container.getContentSize().height;
    const float height = laidTop - lowest + kListEndGap;
    const float rise = height - laidTop;
    for (const auto& child : container.getChildren())
        child->setPositionY(child->getPositionY() + rise);
    container.setContentSize({container.getContentSize().width, height});
    scrollView_->setContentOffset(scrollView_->getMinContainerOffset());
}

void KXUpgradesLayer::addScrollHint() {
    // Along the view's bottom edge, over the rows, while more of them are below.
    const engine::Vec2 viewAt = scrollView_->getPosition();
    const float w = scrollView_->getViewSize().width;
    auto strip = engine::ColorLayer::create(kHintStrip, w, kHintHeight);
    strip->setPosition(viewAt);
    quill::addHouseLabel(*strip, "More below: scroll down", kHintStyle, {w / 2, kHintHeight / 2});
    addChild(strip.get(), kScrollZOrder + 1);
    scrollHint_ = strip.get();
    scrollView_->setOnScroll([this] { updateScrollHint(); });
    updateScrollHint();
}

void KXUpgradesLayer::updateScrollHint() {
    if (!scrollHint_) return;
    const float below = scrollView_->getMaxContainerOffset().y - scrollView_->getContentOffset().y;
    scrollHint_->setVisible(below > 1);
}

std::string KXUpgradesLayer::ownedText(int type, int count) {
    for (const Row& r : kUnitRows) {
        if (r.type != type) continue;
        return quill::formatted(count == 1 ? r.singular : r.plural, count);
    }
    return {};
}

// Turns a tag into a table index, diamond rows first. Touches that come after leaving began are
// dropped, so nothing is bought on the way out.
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
    if (!quill::Ledger::buyUnit(type)) return;
    const int owned = db->getPowerupStatus(type);
    countLabels_[row]->setString(ownedText(type, owned));
    refreshBalance();
    quill::showToast(std::string("Bought a ") + kUnitRows[row].unitName + " for " +
                     quill::groupedNumber(kUnitPrice) + " diamonds.");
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
    if (!quill::Ledger::buyUpgrade(type)) return;
    refreshBalance();
    quill::showToast(std::string(kUpgradeRows[row].title) + " upgraded for " +
                     quill::groupedNumber(price) + " coins.");
    progressBars_[row]->incrementPorgress();
    costLabels_[row]->setString(
        quill::groupedNumber(KXDBHelper::getRequredCoinsToUpgradePowerup(type)));
    upgradesChanged_ = true;
    KXSoundController::getSharedInstance()->playPowerupUpgradeSound();
}

void KXUpgradesLayer::leave() {
    if (leaving_) return;
    leaving_ = true;
    itemsMenu_->setEnabled(false);
    backMenu_->setEnabled(false);
    engine::logVerbose(upgradesChanged_ ? "updating upgrades...." : "update not needed");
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
    // Stops touches on the planks, the back button and the list. The back key is not blocked and
    // still leaves the screen.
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
    // Clearing it keeps the destructor from detaching a second time.
    recognizer_ = nullptr;
}

void KXUpgradesLayer::addGestureRecognizer() {
    if (recognizer_) return;
    recognizer_ = GestureRecognizer::create();
    recognizer_->setTouchRect({0, 0}, frame_.size.width, frame_.size.height);
    recognizer_->addTouchListenersToNode(background_);
    recognizer_->setDelegate(this);
}

void KXUpgradesLayer::didRecognizeGesture(int code) {
    if (code != 0) return;
    ++tutorialStep_;
    showTutorial();
}

// Gives a node's box in world coordinates by converting two opposite corners, so its parents'
// scroll offset and scaling are counted in. An unscaled 40 by 20 node with its lower corner at
// (100, 300) gives {100, 300, 40, 20}. Two corners are enough only while the node is not rotated.
engine::Rect KXUpgradesLayer::worldBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace({0, 0});
    const engine::Vec2 high = node->convertToWorldSpace({s.width, s.height});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

engine::ColorLayer* KXUpgradesLayer::addVeil(float bottom, float top) {
    auto veil = engine::ColorLayer::create({0, 0, 0, 128}, frame_.size.width, top - bottom);
    veil->setPosition(frame_.origin.x, bottom);
    addChild(veil.get(), kTutorialZOrder);
    return veil.get();
}

void KXUpgradesLayer::removeVeils() {
    for (engine::Node** veil : {&upperVeil_, &lowerVeil_}) {
        if (!*veil) continue;
        // The member is cleared before the node goes, so it does not point at a freed veil. The
        // slide is the veil's child and leaves with it.
        engine::Node* gone = *veil;
        *veil = nullptr;
        gone->removeFromParentAndCleanup(true);
    }
}

void KXUpgradesLayer::showTutorial() {
    const float windowTop = frame_.top();
    if (tutorialStep_ == 0) {
        if (settings().getBoolForKey(kFirstTutorialKey, false)) return;
        settings().setBoolForKey(kFirstTutorialKey, true);
        dissableEverything();
        // The three diamond rows stay lit between the veils.
        auto* upper = addVeil(worldBox(bombIcon_).getMaxY(), windowTop);
        auto* lower = addVeil(frame_.origin.y, worldBox(boosterIcon_).getMinY());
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
        auto* lower = addVeil(frame_.origin.y, worldBox(backItem_).getMaxY());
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
