#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

enum class PackCurrency { kCoins, kDiamonds };

/// One pack of the shop: the store's product id, the texts on its plank (fixed: the store's
/// own prices are not read) and what a purchase adds to the player's coins or diamonds. The
/// shop shows them and the sandbox store's box names the pack by them, so both read alike.
struct ShopPack {
    const char* productId;
    const char* amountText;
    const char* priceText;
    PackCurrency currency;
    int credit;
};

/// The coin packs first, then the diamond packs, each panel's five in plank order.
inline constexpr std::array<ShopPack, 10> kShopPacks{{
    {"gold_coins_5000", "5,000", "$0.99", PackCurrency::kCoins, 5000},
    {"gold_coins_15000", "15,000", "$1.99", PackCurrency::kCoins, 15000},
    {"gold_coins_40000", "40,000", "$4.99", PackCurrency::kCoins, 40000},
    {"gold_coins_100000", "100,000", "$9.99", PackCurrency::kCoins, 100000},
    {"gold_coins_500000", "500,000", "$24.99", PackCurrency::kCoins, 500000},
    {"diamonds_10", "10", "$0.99", PackCurrency::kDiamonds, 10},
    {"diamonds_25", "25", "$1.99", PackCurrency::kDiamonds, 25},
    {"diamonds_75", "75", "$4.99", PackCurrency::kDiamonds, 75},
    {"diamonds_200", "200", "$9.99", PackCurrency::kDiamonds, 200},
    {"diamonds_500", "500", "$24.99", PackCurrency::kDiamonds, 500},
}};
inline constexpr std::size_t kPacksPerPanel = 5;

/// The pack whose product id is `productId` in full; null for any other id.
const ShopPack* findShopPack(std::string_view productId);

/// What the pack gives, as the player reads it: "5,000 coins", "10 diamonds".
std::string packContents(const ShopPack& pack);
/// The pack as a store names it: "5,000 coins for $0.99"; an id of no pack as it stands.
std::string packName(std::string_view productId);

}  // namespace quill
