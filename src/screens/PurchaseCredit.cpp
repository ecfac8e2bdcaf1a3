#include "screens/PurchaseCredit.h"

#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "screens/KXShopeLayer.h"

namespace quill {

namespace {

constexpr const char* kAnswerTimer = "purchase answer limit";

struct TimerTarget : engine::Ref {};

}  // namespace

PurchaseCredit& PurchaseCredit::shared() {
    static PurchaseCredit credit;
    return credit;
}

void PurchaseCredit::purchase(const std::string& productId) {
    // A purchase whose record is not kept could be paid for and never credited.
    if (!Ledger::startPurchase(productId)) {
        if (shop_) shop_->onProductPurchased(false, productId.c_str());
        return;
    }
    out_ = true;
    asked_ = productId;
    if (!timer_) timer_ = engine::makeRef<TimerTarget>();
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float) { giveShopBack(); }, timer_.get(), kAnswerTimer, 0, 0, kAnswerLimit, false);
    auto* social = KXSocialAPIController::getSharedInstance();
    social->setPurchaseOwner(this);
    social->purchaseProductWithID(productId.c_str(), this);
}

bool PurchaseCredit::isPurchaseOut() const {
    return out_;
}

void PurchaseCredit::giveShopBack() {
    if (!out_) return;
    out_ = false;
    engine::log(
        "The store has not answered the purchase of '%s' in %.0f s; the shop is open "
        "again, and a late answer is still credited",
        asked_.c_str(), kAnswerLimit);
    if (shop_) shop_->onStoreSilent();
}

void PurchaseCredit::forgetShop(KXShopeLayer* shop) {
    if (shop_ == shop) shop_ = nullptr;
}

bool PurchaseCredit::wasCredited(const std::string& orderId) {
    return Ledger::wasCredited(orderId);
}

bool PurchaseCredit::credit(bool success, const char* productId, const std::string& orderId) {
    const Ledger::Credit answer = creditPack(success, productId, orderId);
    // Kept (or kept before): the store may forget it. Never before the unit has committed,
    // or a kill in between would lose a paid purchase; an order credited by a unit that only
    // waits in memory (its commit failed) is not kept yet either.
    const bool kept = answer == Ledger::Credit::kCredited ||
                      (answer == Ledger::Credit::kRepeated &&
                       !KXDBController::sharedInstence()->hasUnsavedProgress());
    if (kept && !orderId.empty())
        KXSocialAPIController::getSharedInstance()->acknowledgePurchase(orderId.c_str());
    return answer == Ledger::Credit::kCredited;
}

Ledger::Credit PurchaseCredit::creditPack(bool success, const char* productId,
                                          const std::string& orderId) {
    if (!success) {
        // The store's refusal names no product: the purchase it ends is the one asked last.
        Ledger::purchaseFailed(asked_);
        return Ledger::Credit::kUnasked;
    }
    const ShopPack* pack = findShopPack(productId);
    if (!pack) {
        engine::log("Purchase of unknown product '%s' reported; nothing credited", productId);
        return Ledger::Credit::kUnasked;
    }
    const auto currency = pack->currency == PackCurrency::kCoins ? Ledger::Currency::kCoins
                                                                 : Ledger::Currency::kDiamonds;
    return Ledger::creditPack(productId, currency, pack->credit, orderId);
}

void PurchaseCredit::onProductPurchasedWithOrder(bool success, const char* productId,
                                                 const char* orderId) {
    out_ = false;
    if (timer_)
        engine::Director::getInstance()->getScheduler()->unschedule(kAnswerTimer, timer_.get());
    const std::string product = productId ? productId : "";
    const bool credited = credit(success, product.c_str(), orderId ? orderId : "");
    if (credited)
        if (const ShopPack* pack = findShopPack(product))
            showToast("Bought " + packContents(*pack) + ".");
    if (shop_) shop_->onProductPurchased(credited, product.c_str());
}

void PurchaseCredit::onProductPurchased(bool success, const char* productId) {
    onProductPurchasedWithOrder(success, productId, "");
}

}  // namespace quill
