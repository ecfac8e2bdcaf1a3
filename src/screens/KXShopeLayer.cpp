/*
 * Builds the shop overlay and carries a plank tap to the store and back. init() lays out two
 * panels through one shared routine, which also gathers the tabs and the back button for a menu of
 * their own, so that menu has to be built last. A tap on a plank becomes an index into the shared
 * pack table, locks both pack menus and goes to quill::PurchaseCredit. The answer, or word that
 * the store stays silent, unlocks them and then reaches the delegate, which may remove the shop
 * during that call.
 */
#include "screens/KXShopeLayer.h"

#include <utility>

#include "app/KXSoundController.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "screens/PurchaseCredit.h"

namespace {

constexpr const char* kLabelFont = "QuillFont_2.TTF";
constexpr float kLabelSize = 25;
constexpr engine::Color3B kLabelColour{255, 255, 0};
// The planks' centres, as shares of the panel background's height above its bottom edge.
constexpr float kPlankHeights[quill::kPacksPerPanel] = {0.75f, 0.63f, 0.51f, 0.39f, 0.27f};

KXSoundController* sound() {
    return KXSoundController::getSharedInstance();
}

}  // namespace

engine::RefPtr<KXShopeLayer> KXShopeLayer::create() {
    return engine::createAndInit<KXShopeLayer>();
}

bool KXShopeLayer::openIn(quill::OverlaySlot& slot, engine::Node* opener, KXShopDelegate* delegate,
                          int z) {
    // Checked before create(), because building a shop has effects of its own: init() registers it
    // with PurchaseCredit.
    if (slot) return false;
    auto shop = create();
    if (!shop) return false;
    shop->setDelegate(delegate);
    return slot.show(opener, shop, z);
}

// init() handed PurchaseCredit a plain pointer to this shop; withdrawing it here keeps a later
// answer from reaching a freed object.
KXShopeLayer::~KXShopeLayer() {
    // The shop was never the social controller's delegate (the purchase credit is), so it
    // clears nothing there: a purchase still out is credited when its answer comes.
    quill::PurchaseCredit::shared().forgetShop(this);
}

bool KXShopeLayer::init() {
    if (!engine::Layer::init()) return false;
    // Must come before addShopeItems(), which makes its sprites from frame names.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    KXSocialAPIController::getSharedInstance()->loadIAPProducts();
    auto* director = engine::Director::getInstance();
    winSize_ = director->getVisibleSize();
    origin_ = director->getVisibleOrigin();
    // Children use the visible screen's own coordinates from here on.
    setContentSize(winSize_);
    setPosition(origin_);
    addShopeItems();

    // Modal: a touch the shop's buttons do not take ends here, never on the screen below.
    setKeyScope(engine::KeyScope::kModal);
    auto modal = engine::EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(modal, this);

    // Comes after addShopeItems(): setPacksEnabled() skips a menu that is still null, so an
    // earlier call would lock nothing.
    auto& credit = quill::PurchaseCredit::shared();
    credit.setShop(this);
    // A purchase from a shop closed a moment ago may still be out: one at a time.
    setPacksEnabled(!credit.isPurchaseOut());
    return true;
}

void KXShopeLayer::addShopeItems() {
    addChild(engine::ColorLayer::create({0, 0, 0, 128}, winSize_.width, winSize_.height).get());
    addCoinsShop();
    addDiamondsShop();
    addMainMenu();
}

void KXShopeLayer::addCoinsShop() {
    addPanel(false);
}

void KXShopeLayer::addDiamondsShop() {
    addPanel(true);
}

void KXShopeLayer::addPanel(bool diamonds) {
    auto panel = engine::Layer::create();
    panel->setPosition(0, 0);
    addChild(panel.get());

    const engine::Vec2 centre{winSize_.width / 2, winSize_.height / 2};
    auto background = engine::Sprite::createWithSpriteFrameName(diamonds ? "shopDiamondsBg.png"
                                                                         : "shopCoinsBg.png");
    background->setPosition(centre);
    panel->addChild(background.get());
    const engine::Size bg = background->getContentSize();
    const float bottom = centre.y - bg.height / 2;

    auto onTab = [this](engine::MenuItem* item) { mainMenuCallback(item->getTag()); };
    auto tab = engine::MenuItemSprite::createWithFrameName(
        diamonds ? "shopDiamondsIcon.png" : "shopCoinsIcon.png", onTab);
    // The tabs sit a quarter of the width to either side of the centre, diamonds left and coins
    // right, so both can be seen whichever panel is in front.
    tab->setTag(diamonds ? kDiamondsTabTag : kCoinsTabTag);
    tab->setPosition(centre.x + (diamonds ? -bg.width / 4 : bg.width / 4),
                     centre.y + 0.4f * bg.height);

    // Planks and labels get a layer apart from the background, so switching panels can hide the
    // packs while the panel behind them stays drawn.
    auto items = engine::Layer::create();
    items->setPosition(0, 0);
    panel->addChild(items.get());

    std::vector<engine::RefPtr<engine::MenuItem>> planks;
    // The pack table holds the coin packs first, then the diamond packs: with five per panel,
    // diamonds start at index 5.
    const std::size_t first = diamonds ? quill::kPacksPerPanel : 0;
    for (std::size_t i = 0; i < quill::kPacksPerPanel; ++i) {
        const quill::ShopPack& pack = quill::kShopPacks[first + i];
        auto plank = engine::MenuItemSprite::createWithFrameName(
            diamonds ? "shopDiamondWood.png" : "shopCoinWood.png",
            [this, diamonds](engine::MenuItem* item) {
                if (diamonds)
                    diamonsMenuCallback(item->getTag());
                else
                    coinsMenuCallback(item->getTag());
            });
        // The tag counts within the panel, not the table, so both panels use 0 to 4;
        // diamonsMenuCallback() adds the offset back.
        plank->setTag(static_cast<int>(i));
        const float y = bottom + kPlankHeights[i] * bg.height;
        plank->setPosition(centre.x, y);
        planks.push_back(plank);

        const float width = plank->getContentSize().width;
        const float left = centre.x - width / 2;
        // The amount is centred 0.3 of the plank's width from its left edge, the price 0.215 from
        // its right. For a plank 400 wide starting at x 100, that gives 220 and 414.
        for (const auto& [text, x] : {std::pair{pack.amountText, left + 0.3f * width},
                                      std::pair{pack.priceText, left + width - 0.215f * width}}) {
            auto label = engine::Label::create(text, kLabelFont, kLabelSize);
            label->setColor(kLabelColour);
            label->setPosition(x, y - 8);
            // Order 1 keeps the text above the planks, whose menu joins the same layer later at
            // the default order.
            items->addChild(label.get(), 1);
        }
    }
    auto menu = engine::Menu::createWithArray(planks);
    menu->setPosition(0, 0);
    items->addChild(menu.get());

    menuItems_.push_back(tab);
    if (diamonds) {
        diamondsPanel_ = panel.get();
        diamondsItems_ = items.get();
        diamondsMenu_ = menu.get();
    } else {
        coinsPanel_ = panel.get();
        coinsItems_ = items.get();
        coinsMenu_ = menu.get();
        // One back button serves both panels; the first places it.
        auto back = engine::MenuItemSprite::createWithFrameName("shopBackButton.png", onTab);
        back->setTag(kBackTag);
        back->setPosition(centre.x, bottom + 0.14f * bg.height);
        menuItems_.push_back(back);
    }
}

void KXShopeLayer::addMainMenu() {
    // The coins tab, the back button and the diamonds tab, in the order the panels gave them.
    auto menu = engine::Menu::createWithArray(menuItems_);
    menuItems_.clear();
    menu->setPosition(0, 0);
    // The panels only swap between orders 0 and 1, so this menu stays above whichever is in front.
    addChild(menu.get(), kMainMenuZOrder);
}

void KXShopeLayer::showCoinsShop() {
    diamondsItems_->setVisible(false);
    coinsItems_->setVisible(true);
    coinsPanel_->setLocalZOrder(1);
    diamondsPanel_->setLocalZOrder(0);
}

void KXShopeLayer::showDimondsShop() {
    coinsItems_->setVisible(false);
    diamondsItems_->setVisible(true);
    diamondsPanel_->setLocalZOrder(1);
    coinsPanel_->setLocalZOrder(0);
}

void KXShopeLayer::mainMenuCallback(int tag) {
    switch (tag) {
        case kCoinsTabTag:
            sound()->playTapSound();
            showCoinsShop();
            break;
        case kDiamondsTabTag:
            sound()->playTapSound();
            showDimondsShop();
            break;
        case kBackTag: {
            sound()->playBackSound();
            // Removing the shop frees it: what it must still do afterwards is read first.
            KXShopDelegate* delegate = delegate_;
            removeFromParentAndCleanup(true);
            if (delegate) delegate->didCancelShop();
            break;
        }
        default:
            break;
    }
}

void KXShopeLayer::coinsMenuCallback(int tag) {
    if (tag >= 0 && tag < static_cast<int>(quill::kPacksPerPanel))
        buy(static_cast<std::size_t>(tag));
    // Also plays for a tag out of range, which buys nothing. It uses no member, so it needs
    // nothing from the shop should buy() have led to its removal.
    sound()->playTapSound();
}

void KXShopeLayer::diamonsMenuCallback(int tag) {
    // Tag 2 here is pack 7 of the table.
    if (tag >= 0 && tag < static_cast<int>(quill::kPacksPerPanel))
        buy(quill::kPacksPerPanel + static_cast<std::size_t>(tag));
    sound()->playTapSound();
}

// The lock comes before the request: if the answer arrived inside purchase(), locking afterwards
// would undo the unlock in onProductPurchased() and leave the packs dead.
void KXShopeLayer::buy(std::size_t pack) {
    // Until the store answers: a second tap would be a second purchase.
    setPacksEnabled(false);
    quill::PurchaseCredit::shared().purchase(quill::kShopPacks[pack].productId);
}

void KXShopeLayer::onProductPurchased(bool success, const char*) {
    setPacksEnabled(true);
    // Last: on a success the delegate removes the shop.
    if (delegate_) delegate_->didPurchaseItemWithSuccess(success);
}

void KXShopeLayer::onStoreSilent() {
    // The line is added once and then stays for the life of the shop, so further silent purchases
    // do not stack copies of it.
    if (!storeSilent_) {
        auto line = engine::Label::create(kStoreSilentText, kLabelFont, kLabelSize);
        line->setColor(kLabelColour);
        line->setPosition(winSize_.width / 2, winSize_.height - 30);
        addChild(line.get(), kMainMenuZOrder);
        storeSilent_ = line.get();
    }
    // Takes the same way as a failed purchase, so unlocking and telling the delegate happen in one
    // place.
    onProductPurchased(false, "");
}

bool KXShopeLayer::arePacksEnabled() const {
    return coinsMenu_ && coinsMenu_->isEnabled() && diamondsMenu_ && diamondsMenu_->isEnabled();
}

// Both panels lock together, since switching tabs must not open a way to a second purchase. The
// tabs and the back button are in another menu and keep working.
void KXShopeLayer::setPacksEnabled(bool enabled) {
    if (coinsMenu_) coinsMenu_->setEnabled(enabled);
    if (diamondsMenu_) diamondsMenu_->setEnabled(enabled);
}
