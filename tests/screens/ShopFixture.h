#pragma once

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/scene/Layer.h"
#include "screens/KXShopDelegate.h"
#include "screens/KXShopeLayer.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

/// A screen that opens the shop over itself and writes down what the shop tells it; on a
/// success it removes the shop, as every opener does.
class ShopOpener : public engine::Layer, public KXShopDelegate {
public:
    static engine::RefPtr<ShopOpener> create() { return engine::createAndInit<ShopOpener>(); }

    KXShopeLayer* openShop() {
        auto shop = KXShopeLayer::create();
        shop->setDelegate(this);
        addChild(shop.get(), 30);
        shop_ = shop.get();
        return shop_;
    }
    void didPurchaseItemWithSuccess(bool success) override {
        told.push_back(success ? "success" : "failure");
        if (success && shop_) {
            engine::Node* shop = shop_;
            shop_ = nullptr;
            shop->removeFromParentAndCleanup(true);
        }
    }
    void didCancelShop() override {
        told.push_back(getChildren().empty() ? "cancel, shop gone" : "cancel, shop still there");
        shop_ = nullptr;
    }
    KXShopeLayer* shop() const { return shop_; }

    std::vector<std::string> told;

private:
    KXShopeLayer* shop_ = nullptr;
};

/// The shop's tests: a fresh launch with the recording host, which never answers, so each test
/// answers for the host through KXHostCallbacks, as a host does.
class ShopFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        KXSocialAPIController::purgeSharedInstance();
    }
    void TearDown() override {
        h.director()->reset();
        KXSocialAPIController::purgeSharedInstance();
        ScreenFixture::TearDown();
    }

    /// A scene holding an opener with its shop open.
    ShopOpener* openOpener() {
        auto scene = engine::Scene::create();
        auto opener = ShopOpener::create();
        scene->addChild(opener.get());
        h.runScene(scene);
        h.step();
        opener->openShop();
        return opener.get();
    }
    /// Plank `i` (0 to 4) of a panel.
    static engine::Node* plank(engine::Menu* menu, int i) { return menu->getChildByTag(i); }

    static std::vector<std::string> purchaseCalls() {
        std::vector<std::string> calls;
        for (const auto& call : KXSocialAPIController::getSharedInstance()->getHostCalls())
            if (call.starts_with("purchaseProducts")) calls.push_back(call);
        return calls;
    }
    struct Wallet {
        int coins, diamonds;
        bool operator==(const Wallet&) const = default;
    };
    static Wallet wallet() { return {db().getUserCoins(), db().getUserDiamonds()}; }
};
