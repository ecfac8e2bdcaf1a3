#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/Ledger.h"
#include "data/ShopPacks.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "social/KXSocialAPIController.h"

class KXShopeLayer;

namespace quill {

/// Credits store purchases, whatever is on screen when the store answers. A purchase is asked
/// for through here, so this object, which lives for the process, is the delegate the social
/// controller answers, not the shop: the player may close the shop, or the shop's screen may
/// go, while the store's dialog is still up, and the money the store takes must still buy the
/// pack. The open shop registers itself and hears each answer after it has been credited.
///
///     quill::PurchaseCredit::shared().purchase("diamonds_10");
///
/// Each purchase leaves a durable record before the store is asked (quill::Ledger); a success
/// report is credited through the ledger once: by an order id not credited before, or, with
/// no order id, against a purchase out. Anything else credits nothing and reaches the shop as
/// a failure. A store that has not answered in kAnswerLimit seconds gives the shop back; its
/// late report is still credited once. Main thread only.
class PurchaseCredit final : public KXSocialAPIDelegate {
public:
    static PurchaseCredit& shared();

    /// Asks the host store to buy `productId`, once its record is kept (a failure otherwise).
    void purchase(const std::string& productId);
    /// Whether a purchase awaits the store's answer, and not for longer than kAnswerLimit.
    /// The controller brings every purchase answer here (this is its purchase owner),
    /// whatever screens asked or went meanwhile.
    bool isPurchaseOut() const;

    /// The open shop, told of every answer after the credit; one at a time.
    void setShop(KXShopeLayer* shop) { shop_ = shop; }
    /// A shop that goes; a later answer is still credited, and told to no one.
    void forgetShop(KXShopeLayer* shop);

    void onProductPurchasedWithOrder(bool success, const char* productId,
                                     const char* orderId) override;
    void onProductPurchased(bool success, const char* productId) override;

    /// Whether the order `orderId` has been credited (among the latest Ledger::kOrdersKept).
    static bool wasCredited(const std::string& orderId);

    /// Settings key: the order ids credited, latest last.
    static constexpr const char* kOrdersKey = Ledger::kOrdersKey;
    static constexpr std::size_t kOrdersKept = Ledger::kOrdersKept;
    /// Seconds a purchase waits for the store before the shop is given back.
    static constexpr float kAnswerLimit = 60.0f;

    PurchaseCredit() = default;
    PurchaseCredit(const PurchaseCredit&) = delete;
    PurchaseCredit& operator=(const PurchaseCredit&) = delete;

private:
    /// Credits the pack through the ledger and acknowledges a kept order to the store; false
    /// when nothing was credited.
    bool credit(bool success, const char* productId, const std::string& orderId);
    Ledger::Credit creditPack(bool success, const char* productId, const std::string& orderId);
    void giveShopBack();

    bool out_ = false;
    std::string asked_;  // the product of the purchase out
    KXShopeLayer* shop_ = nullptr;
    engine::RefPtr<engine::Ref> timer_;  // the target of the answer's time limit
};

}  // namespace quill
