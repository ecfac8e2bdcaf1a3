/*
 * Finds a pack by its product id and builds the texts that name it; packName falls back to the id
 * itself when findShopPack returns null.
 */
#include "data/ShopPacks.h"

#include "data/NumberText.h"

namespace quill {

// The result points into kShopPacks, which lasts as long as the program, so nothing needs freeing.
const ShopPack* findShopPack(std::string_view productId) {
    for (const ShopPack& pack : kShopPacks)
        if (productId == pack.productId) return &pack;
    return nullptr;
}

std::string packContents(const ShopPack& pack) {
    const bool one = pack.credit == 1;
    const char* unit = pack.currency == PackCurrency::kCoins ? (one ? " coin" : " coins")
                                                             : (one ? " diamond" : " diamonds");
    return groupedNumber(pack.credit) + unit;
}

std::string packName(std::string_view productId) {
    const ShopPack* pack = findShopPack(productId);
    if (!pack) return std::string(productId);
    return packContents(*pack) + " for " + pack->priceText;
}

}  // namespace quill
