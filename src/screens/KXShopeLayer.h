#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "screens/KXShopDelegate.h"
#include "screens/OverlaySlot.h"
#include "social/KXSocialAPIController.h"

/// The shop overlay: over a half-transparent veil, a coins panel and a diamonds panel of five
/// packs each, two tabs that bring a panel to the front, and one back button. A pack is bought
/// from the host store through quill::PurchaseCredit, which credits it whatever is on screen
/// when the store answers; the shop hears the answer after the credit (onProductPurchased) and
/// tells its delegate. It never closes itself on a purchase: its opener removes it on a
/// success and leaves it open on a failure. The packs take no touch while a purchase is out.
///
///     KXShopeLayer::openIn(shopLayer_, this, this, kShopZOrder);
///     // ... shopLayer_.forget() on didCancelShop, shopLayer_.remove() on a success
class KXShopeLayer : public engine::Layer, public KXSocialAPIDelegate {
public:
    static engine::RefPtr<KXShopeLayer> create();
    /// Opens a shop over `opener`, kept in `slot`, telling `delegate`; false when one already
    /// shows there or none could be built.
    static bool openIn(quill::OverlaySlot& slot, engine::Node* opener, KXShopDelegate* delegate,
                       int z);

    bool init() override;

    void setDelegate(KXShopDelegate* delegate) { delegate_ = delegate; }
    KXShopDelegate* getDelegate() const { return delegate_; }

    /// The veil, both panels and the tab-and-back menu.
    void addShopeItems();
    void addCoinsShop();
    void addDiamondsShop();
    void addMainMenu();
    /// Bring a panel to the front and hide the other's packs.
    void showCoinsShop();
    void showDimondsShop();

    /// kCoinsTabTag, kDiamondsTabTag, kBackTag.
    void mainMenuCallback(int tag);
    /// A pack plank (0 to 4, in table order) of its panel.
    void coinsMenuCallback(int tag);
    void diamonsMenuCallback(int tag);

    /// The store's answer, already credited when `success` is true.
    void onProductPurchased(bool success, const char* productId) override;
    /// The store has not answered a purchase in time: the packs take touches again, a line
    /// says why, and the delegate hears a failure (the late answer is still credited).
    void onStoreSilent();
    /// The line shown over the panels when the store has not answered.
    static constexpr const char* kStoreSilentText = "The store has not answered. Try again later.";

    engine::Node* getCoinsPanel() const { return coinsPanel_; }
    engine::Node* getDiamondsPanel() const { return diamondsPanel_; }
    engine::Node* getCoinsItems() const { return coinsItems_; }
    engine::Node* getDiamondsItems() const { return diamondsItems_; }
    engine::Menu* getCoinsMenu() const { return coinsMenu_; }
    engine::Menu* getDiamondsMenu() const { return diamondsMenu_; }
    /// Whether the pack planks take touches (not while a purchase is out).
    bool arePacksEnabled() const;

    static constexpr int kCoinsTabTag = 0;
    static constexpr int kDiamondsTabTag = 1;
    static constexpr int kBackTag = 2;
    static constexpr int kMainMenuZOrder = 40;
    static constexpr const char* kAtlas = "shop.plist";

    KXShopeLayer() = default;
    ~KXShopeLayer() override;

private:
    engine::Node* storeSilent_ = nullptr;  // the line saying the store has not answered
    /// One panel: its background, tab, pack planks and their labels.
    void addPanel(bool diamonds);
    void buy(std::size_t pack);
    void setPacksEnabled(bool enabled);

    engine::Size winSize_;
    engine::Vec2 origin_;
    engine::Node* coinsPanel_ = nullptr;
    engine::Node* diamondsPanel_ = nullptr;
    engine::Node* coinsItems_ = nullptr;
    engine::Node* diamondsItems_ = nullptr;
    engine::Menu* coinsMenu_ = nullptr;
    engine::Menu* diamondsMenu_ = nullptr;
    // The tabs and the back button, built with the panels until addMainMenu takes them.
    std::vector<engine::RefPtr<engine::MenuItem>> menuItems_;
    KXShopDelegate* delegate_ = nullptr;
};
