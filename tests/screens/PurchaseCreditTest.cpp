/*
 * Checks how a store's purchase report becomes coins or diamonds, what the shop's opener is told,
 * and what is remembered so that nothing is credited twice. The tests play the host through
 * KXHostCallbacks or hand the report straight to the credit object. A report with an order id is
 * recognised by that id, while one without is matched against a stored note that its product was
 * asked for. Forgetting the game singletons stands for a restart, so what still holds afterwards
 * was read back from the stores.
 */
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "ShopFixture.h"
#include "data/ProgressUnit.h"
#include "screens/PurchaseCredit.h"

namespace {

using Strings = std::vector<std::string>;
using quill::PurchaseCredit;

class PurchaseCreditTest : public ShopFixture {
protected:
    static PurchaseCredit& credit() { return PurchaseCredit::shared(); }
    /// Buys `productId` from an open shop and answers for the host with `report`.
    ShopOpener* buyAndAnswer(const std::string& productId, const char* reportedId,
                             const char* order) {
        // The product bought and the product reported are separate arguments, so a test can answer
        // a purchase with another id than the one asked for.
        ShopOpener* opener = openOpener();
        credit().purchase(productId);
        KXHostCallbacks::productPurchasedWithOrder(reportedId, order);
        return opener;
    }
};

TEST_F(PurchaseCreditTest, EachPackAddsItsAmountToItsCurrencyOnly) {
    // A new player holds 500 coins and 15 diamonds.
    const struct {
        const char* productId;
        Wallet after;
    } cases[] = {
        {"gold_coins_5000", {5500, 15}},     {"gold_coins_15000", {15500, 15}},
        {"gold_coins_40000", {40500, 15}},   {"gold_coins_100000", {100500, 15}},
        {"gold_coins_500000", {500500, 15}}, {"diamonds_10", {500, 25}},
        {"diamonds_25", {500, 40}},          {"diamonds_75", {500, 90}},
        {"diamonds_200", {500, 215}},        {"diamonds_500", {500, 515}},
    };
    int order = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productId);
        // Both balances are set again for each pack, so amounts don't add up across cases: 500 +
        // 5000 gives 5500 for the first, and 500 + 15000 gives 15500 for the second.
        db().updateUserCoins(500);
        db().updateDiamonds(15);
        // Each case needs a fresh order id, since a repeated one would be taken as already
        // credited and add nothing.
        ShopOpener* opener =
            buyAndAnswer(c.productId, c.productId, ("o-" + std::to_string(++order)).c_str());
        EXPECT_EQ(wallet(), c.after);
        EXPECT_EQ(opener->told, Strings{"success"});
    }
}

TEST_F(PurchaseCreditTest, ASuccessForAProductOutsideTheTableIsAFailure) {
    // Near misses of real ids: a digit dropped or added, other case, a trailing space, a suffix,
    // another prefix. Only an exact match may credit.
    for (const char* id : {"gold_coins_500", "gold_coins_50000", "GOLD_COINS_5000",
                           "gold_coins_5000 ", "diamonds_10x", "coins_100"}) {
        SCOPED_TRACE(id);
        // The same order id serves every round because a refused report does not record it, which
        // the check after the loop confirms.
        ShopOpener* opener = buyAndAnswer("gold_coins_5000", id, "o-1");
        EXPECT_EQ(wallet(), (Wallet{500, 15}));
        EXPECT_EQ(opener->told, Strings{"failure"});
        EXPECT_EQ(opener->shop(), shownShop()) << "the shop stays open";
        EXPECT_TRUE(opener->shop()->arePacksEnabled());
        EXPECT_TRUE(h.logContains(std::string("unknown product '") + id + "'"));
    }
    EXPECT_FALSE(PurchaseCredit::wasCredited("o-1"));
}

TEST_F(PurchaseCreditTest, AnOrderIsCreditedOnceHoweverOftenItIsReported) {
    // The id holds a semicolon, a space and a percent sign, so it must survive being stored and
    // read back whole, whatever separates or escapes the kept ids.
    ShopOpener* opener = buyAndAnswer("diamonds_75", "diamonds_75", "GPA.12;34 x%");
    EXPECT_EQ(wallet(), (Wallet{500, 90}));
    // The store says it again, to whoever now waits for a purchase; and once more later.
    opener->openShop();
    // A different product is now out, yet the old order neither credits it nor counts as its
    // success: the opener hears "failure".
    credit().purchase("gold_coins_5000");
    KXHostCallbacks::productPurchasedWithOrder("diamonds_75", "GPA.12;34 x%");
    credit().onProductPurchasedWithOrder(true, "diamonds_75", "GPA.12;34 x%");
    EXPECT_EQ(wallet(), (Wallet{500, 90}));
    EXPECT_EQ(opener->told, (Strings{"success", "failure", "failure"}));
    EXPECT_TRUE(h.logContains("was credited before"));

    // Ids that only look alike are other orders.
    for (const char* other : {"GPA.12", "34 x%", "GPA.12;34 x", "GPA.12%3B34 x%"})
        credit().onProductPurchasedWithOrder(true, "diamonds_10", other);
    // Each of the four lookalikes counts as a new order of 10, so 90 becomes 130. One is a prefix
    // of the credited id, one its tail, one lacks the last character and one spells the semicolon
    // as %3B.
    EXPECT_EQ(wallet(), (Wallet{500, 90 + 4 * 10}));

    // What was credited is remembered across a restart.
    forgetGameSingletons();
    credit().onProductPurchasedWithOrder(true, "diamonds_75", "GPA.12;34 x%");
    EXPECT_EQ(wallet(), (Wallet{500, 130}));
    EXPECT_TRUE(PurchaseCredit::wasCredited("GPA.12;34 x%"));
}

TEST_F(PurchaseCreditTest, AReportWithoutAnOrderIdIsCreditedOnlyForAPurchaseOutOnce) {
    // Unasked: a store that repeats itself, with no purchase made.
    KXSocialAPIController::getSharedInstance()->setPurchaseOwner(&credit());
    // No purchase has been started, so all three reports must leave the wallet as it was.
    for (int i = 0; i < 3; ++i) KXHostCallbacks::productPurchased("diamonds_500");
    EXPECT_EQ(wallet(), (Wallet{500, 15}));
    EXPECT_TRUE(h.logContains("reported with no order id and none out"));

    // Asked for, once: the first report counts, a repeat does not, nor another product's.
    ShopOpener* opener = openOpener();
    credit().purchase("diamonds_25");
    EXPECT_TRUE(quill::Ledger::isPurchaseOut("diamonds_25"));
    // The wrong product is refused and the opener told "failure", but the note for diamonds_25
    // stays. The next report uses that note up, 15 + 25 = 40, and the one after it finds none and
    // tells the opener nothing.
    KXHostCallbacks::productPurchased("diamonds_500");
    KXHostCallbacks::productPurchased("diamonds_25");
    KXHostCallbacks::productPurchased("diamonds_25");
    EXPECT_EQ(wallet(), (Wallet{500, 40}));
    EXPECT_FALSE(quill::Ledger::isPurchaseOut("diamonds_25"));
    EXPECT_EQ(opener->told, (Strings{"failure", "success"}));

    // The record of a purchase out outlives a restart; a failure ends it.
    credit().purchase("gold_coins_5000");
    // The restart falls between asking and answering, so the credit below can rest only on the
    // stored note.
    forgetGameSingletons();
    EXPECT_TRUE(quill::Ledger::isPurchaseOut("gold_coins_5000"));
    KXHostCallbacks::productPurchased("gold_coins_5000");
    EXPECT_EQ(wallet(), (Wallet{5500, 40}));
    credit().purchase("gold_coins_5000");
    KXHostCallbacks::productPurchaseFailed();
    EXPECT_FALSE(quill::Ledger::isPurchaseOut("gold_coins_5000"));
    // The failure removed the note, so this late success has nothing to match and the coins stay
    // at 5500.
    KXHostCallbacks::productPurchased("gold_coins_5000");
    EXPECT_EQ(wallet(), (Wallet{5500, 40}));
}

TEST_F(PurchaseCreditTest, AStoreThatDoesNotAnswerGivesTheShopBackAndALateAnswerCountsOnce) {
    ShopOpener* opener = openOpener();
    h.tap(plank(opener->shop()->getDiamondsMenu(), 0));
    EXPECT_FALSE(opener->shop()->arePacksEnabled());
    // Stops one second short of the limit, where the purchase must still be out; the two seconds
    // that follow pass it.
    h.stepSeconds(PurchaseCredit::kAnswerLimit - 1);
    EXPECT_TRUE(credit().isPurchaseOut());
    h.stepSeconds(2);
    // Only the wait in memory ends here. The stored note must remain, or the late report below
    // could not be credited.
    EXPECT_FALSE(credit().isPurchaseOut());
    EXPECT_TRUE(opener->shop()->arePacksEnabled());
    EXPECT_NE(h.findLabel(KXShopeLayer::kStoreSilentText), nullptr);
    EXPECT_EQ(opener->told, Strings{"failure"});
    EXPECT_TRUE(h.logContains("The store has not answered the purchase of 'diamonds_10'"));

    KXHostCallbacks::productPurchased("diamonds_10");
    // The first late report used up the note, so this one adds nothing: 15 + 10 = 25, not 35.
    KXHostCallbacks::productPurchased("diamonds_10");
    EXPECT_EQ(wallet(), (Wallet{500, 25}));
}

TEST_F(PurchaseCreditTest, CreditsStopAtTheirCeilings) {
    // Balances to start from, at the edges of the sum. INT_MAX plus a pack would overflow an int
    // and must end at the ceiling instead. A negative balance counts as zero, so -40 plus 5000
    // gives 5000, not 4960. Five below the diamond ceiling, a pack of 10 fills the gap and the
    // other 5 are dropped.
    const struct {
        int coins, diamonds;
        const char* productId;
        Wallet after;
    } cases[] = {
        {INT_MAX, 15, "gold_coins_500000", {quill::LedgerCeilings::kCoins, 15}},
        {500, INT_MAX, "diamonds_500", {500, quill::LedgerCeilings::kDiamonds}},
        {-40, 15, "gold_coins_5000", {5000, 15}},
        {500,
         quill::LedgerCeilings::kDiamonds - 5,
         "diamonds_10",
         {500, quill::LedgerCeilings::kDiamonds}},
    };
    int order = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productId);
        db().updateUserCoins(c.coins);
        db().updateDiamonds(c.diamonds);
        credit().onProductPurchasedWithOrder(true, c.productId,
                                             ("o-" + std::to_string(++order)).c_str());
        EXPECT_EQ(wallet(), c.after);
    }
}

TEST_F(PurchaseCreditTest, OnlyTheLatestOrdersAreKept) {
    // The bound is inclusive, so one order more than the limit is credited and exactly one, the
    // oldest, has to be forgotten.
    for (std::size_t i = 0; i <= PurchaseCredit::kOrdersKept; ++i)
        credit().onProductPurchasedWithOrder(true, "diamonds_10",
                                             ("o-" + std::to_string(i)).c_str());
    EXPECT_FALSE(PurchaseCredit::wasCredited("o-0"));
    EXPECT_TRUE(PurchaseCredit::wasCredited("o-1"));
    EXPECT_TRUE(PurchaseCredit::wasCredited("o-" + std::to_string(PurchaseCredit::kOrdersKept)));
}

TEST_F(PurchaseCreditTest, AFailureCreditsNothingAndLeavesTheShopOpen) {
    ShopOpener* opener = openOpener();
    credit().purchase("gold_coins_5000");
    KXHostCallbacks::productPurchaseFailed();
    EXPECT_EQ(wallet(), (Wallet{500, 15}));
    EXPECT_EQ(opener->told, Strings{"failure"});
    // As with an unknown product, the player can try again from the same shop.
    EXPECT_NE(shownShop(), nullptr);
}

TEST_F(PurchaseCreditTest, ASuccessAfterTheShopClosedIsCreditedAndToldToNobody) {
    ShopOpener* opener = openOpener();
    h.tap(plank(opener->shop()->getDiamondsMenu(), 3));
    // Closing the shop tells the opener of a cancel but does not call off the purchase, which is
    // still out on the next line.
    h.tap(shopBackButton());
    EXPECT_TRUE(credit().isPurchaseOut());
    KXHostCallbacks::productPurchasedWithOrder("diamonds_200", "o-1");
    EXPECT_EQ(wallet(), (Wallet{500, 215}));
    // The success adds no second entry, since the opener's shop is gone; the 200 diamonds still
    // reach the wallet, 15 + 200 = 215.
    EXPECT_EQ(opener->told, Strings{"cancel, shop gone"});
    EXPECT_FALSE(credit().isPurchaseOut());
}

// The disk is full when a pack is credited, the settings store's commit failing too: the credit
// waits in memory, and neither it nor the store's second delivery of the order is acknowledged
// until a save keeps it; the store's next delivery after that is.
TEST_F(PurchaseCreditTest, NothingIsAcknowledgedWhileTheCreditOnlyWaitsInMemory) {
    using quill::testing::FaultVfs;
    // Counts the acknowledgements the host was sent for this one order, so the test can tell none
    // from one and from a repeat.
    auto acknowledged = [] {
        const auto& calls = KXSocialAPIController::getSharedInstance()->getHostCalls();
        return std::count(calls.begin(), calls.end(), "acknowledgePurchase GPA.7");
    };
    EXPECT_EQ(wallet(), (Wallet{500, 15}));  // both stores made
    // Drops the connections just used, so the stores are opened again with the fault in place.
    forgetGameSingletons();
    FaultVfs::install({SQLITE_FULL, FaultVfs::Call::Write, 1, 0, "settings.sqlite-wal"});
    buyAndAnswer("diamonds_10", "diamonds_10", "GPA.7");
    // The order is already known in memory, so the wallet stays at 25 rather than 35, but knowing
    // it is not enough to acknowledge it.
    credit().onProductPurchasedWithOrder(true, "diamonds_10", "GPA.7");
    EXPECT_EQ(wallet(), (Wallet{500, 25})) << "credited once, in memory";
    EXPECT_EQ(acknowledged(), 0);

    FaultVfs::heal();
    {
        // The block ends the unit before the store's next delivery, so the waiting credit has been
        // saved by then.
        const quill::ProgressUnit unit;  // the next save, which works
        db().updateLives(4);
    }
    // This delivery adds no diamonds. It is acknowledged because the order is now kept on disk.
    credit().onProductPurchasedWithOrder(true, "diamonds_10", "GPA.7");
    EXPECT_EQ(acknowledged(), 1);
    // Reading the wallet after a restart shows that the 10 diamonds were really stored and not
    // just held in memory.
    forgetGameSingletons();
    EXPECT_EQ(wallet(), (Wallet{500, 25}));
    FaultVfs::uninstall();
}

}  // namespace
