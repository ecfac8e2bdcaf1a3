/*
 * Turns a store's purchase answer into coins or diamonds. purchase() raises a flag and passes this
 * object to the social controller as delegate; the answer lowers the flag, is matched to a pack,
 * checked against the order ids in the settings, and written to the balance. Only then does the
 * registered shop hear the outcome. The ids share one settings string, encoded and joined by
 * semicolons, oldest first.
 */
#include "screens/PurchaseCredit.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "data/KXDBController.h"
#include "data/ProgressUnit.h"
#include "engine/base/Log.h"
#include "engine/service/SettingsStore.h"

namespace quill {

namespace {

// The store is read only once the controller has opened it (finishing an interrupted unit).
engine::SettingsStore& settings() {
    KXDBController::sharedInstence();
    return *engine::SettingsStore::getInstance();
}

// Order ids are the store's: anything but letters, digits and "-._" is written as %XX, so the
// ";" between ids can never come from inside one.
std::string encodeOrder(const std::string& orderId) {
    // The percent sign is escaped too, so different ids never encode alike: "A;1" becomes "A%3B1",
    // while "A%3B1" becomes "A%253B1".
    std::string out;
    for (unsigned char c : orderId) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::vector<std::string> creditedOrders() {
    std::vector<std::string> orders;
    const std::string text = settings().getStringForKey(PurchaseCredit::kOrdersKey);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        // Empty pieces are skipped, so an unset or empty setting and a stray ";" add no blank
        // order.
        if (end > start) orders.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return orders;
}

std::string withOrder(std::vector<std::string> orders, const std::string& encoded) {
    orders.push_back(encoded);
    // With 100 orders stored, adding one makes 101, so drop is 1 and the oldest id is left out.
    const std::size_t drop = orders.size() > PurchaseCredit::kOrdersKept
                                 ? orders.size() - PurchaseCredit::kOrdersKept
                                 : 0;
    std::string text;
    for (std::size_t i = drop; i < orders.size(); ++i) {
        if (!text.empty()) text += ';';
        text += orders[i];
    }
    return text;
}

}  // namespace

const ShopPack* findShopPack(std::string_view productId) {
    for (const ShopPack& pack : kShopPacks)
        if (productId == pack.productId) return &pack;
    return nullptr;
}

PurchaseCredit& PurchaseCredit::shared() {
    static PurchaseCredit credit;
    return credit;
}

void PurchaseCredit::purchase(const std::string& productId) {
    // Set before the store is asked, so an answer arriving within the call still ends with the
    // flag down.
    out_ = true;
    auto* social = KXSocialAPIController::getSharedInstance();
    social->setPurchaseOwner(this);
    social->purchaseProductWithID(productId.c_str(), this);
}

bool PurchaseCredit::isPurchaseOut() const {
    return out_;
}

void PurchaseCredit::forgetShop(KXSocialAPIDelegate* shop) {
    // A shop that goes after another has registered leaves the newer one in place.
    if (shop_ == shop) shop_ = nullptr;
}

bool PurchaseCredit::wasCredited(const std::string& orderId) {
    const std::string encoded = encodeOrder(orderId);
    for (const std::string& order : creditedOrders())
        if (order == encoded) return true;
    return false;
}

bool PurchaseCredit::credit(bool success, const char* productId, const std::string& orderId) {
    if (!success) return false;
    const ShopPack* pack = findShopPack(productId);
    if (!pack) {
        engine::log("Purchase of unknown product '%s' reported; nothing credited", productId);
        return false;
    }
    // Without an order id there is nothing to compare, so this check and the recording below are
    // both skipped.
    if (!orderId.empty() && wasCredited(orderId)) {
        engine::log("Purchase order '%s' of '%s' was credited before; nothing credited",
                    orderId.c_str(), productId);
        return false;
    }
    auto* db = KXDBController::sharedInstence();
    // Lives until the function returns, so the order write below still falls inside it; a narrower
    // scope would separate the two.
    const ProgressUnit unit;  // the pack and its order: both kept, or neither
    if (pack->currency == PackCurrency::kCoins)
        db->updateUserCoins(db->getUserCoins() + pack->credit);
    else
        db->updateDiamonds(db->getUserDiamonds() + pack->credit);
    if (!orderId.empty())
        settings().setStringForKey(kOrdersKey, withOrder(creditedOrders(), encodeOrder(orderId)));
    return true;
}

void PurchaseCredit::onProductPurchasedWithOrder(bool success, const char* productId,
                                                 const char* orderId) {
    // Lowered for failures too, and before the shop is told, so isPurchaseOut() is already false
    // inside its callback.
    out_ = false;
    const std::string product = productId ? productId : "";
    const bool credited = credit(success, product.c_str(), orderId ? orderId : "");
    if (shop_) shop_->onProductPurchased(credited, product.c_str());
}

void PurchaseCredit::onProductPurchased(bool success, const char* productId) {
    onProductPurchasedWithOrder(success, productId, "");
}

}  // namespace quill
