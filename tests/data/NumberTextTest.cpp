#include <gtest/gtest.h>

#include <climits>

#include "data/NumberText.h"
#include "data/ShopPacks.h"

namespace quill {
namespace {

TEST(NumberText, ThousandsAreSeparatedByCommas) {
    const struct {
        long long value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {5000, "5,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1250, "-1,250"},
        {-999, "-999"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(groupedNumber(c.value), c.text) << c.value;
}

// The shop's planks and every other count of coins or diamonds are written the same way.
TEST(NumberText, ThePlanksOfTheShopReadAsEveryOtherCount) {
    for (const ShopPack& pack : kShopPacks)
        EXPECT_EQ(pack.amountText, groupedNumber(pack.credit)) << pack.productId;
}

TEST(NumberText, APackIsNamedByWhatItGivesAndItsPrice) {
    const struct {
        const char* productId;
        const char* name;
    } cases[] = {
        {"gold_coins_5000", "5,000 coins for $0.99"},
        {"gold_coins_500000", "500,000 coins for $24.99"},
        {"diamonds_10", "10 diamonds for $0.99"},
        {"coins_500", "coins_500"},  // no such pack: its id as it stands
        {"gold_coins_5000x", "gold_coins_5000x"},
    };
    for (const auto& c : cases) EXPECT_EQ(packName(c.productId), c.name) << c.productId;
}

}  // namespace
}  // namespace quill
