/*
 * Drives the shop with simulated taps and host callbacks, then checks the calls sent to the host,
 * the planks, the wallet and what the opener is told. Every test but the last opens the shop
 * through a `ShopOpener`, whose `told` list keeps the answers in order; the last lets the main
 * menu open it. A tap on a plank sends a purchase request, and the packs then refuse touches until
 * a callback reports failure or success. A test must therefore answer one purchase before it can
 * start the next.
 */
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "screens/KXZSignin.h"
#include "screens/KXZStages.h"
#include "screens/PurchaseCredit.h"

namespace {

using Strings = std::vector<std::string>;

class ShopTest : public ShopFixture {};

TEST_F(ShopTest, TheDiamondPanelLiesInFrontUntilATabChoosesAPanel) {
    ShopOpener* opener = openOpener();
    KXShopeLayer* shop = opener->shop();
    // Both panels start out visible, so the next tap aims at a coins plank and still buys
    // diamonds.
    EXPECT_TRUE(shop->getCoinsItems()->isVisible());
    EXPECT_TRUE(shop->getDiamondsItems()->isVisible());
    // Both panels' first planks lie on one spot; the one added last takes the touch.
    h.tap(plank(shop->getCoinsMenu(), 0));
    EXPECT_EQ(purchaseCalls(), Strings{"purchaseProducts diamonds_10"});
    // Answers the purchase; while it is outstanding the packs take no touch, and the coins plank
    // tapped below would send no request.
    KXHostCallbacks::productPurchaseFailed();

    h.tap(h.findByFrameName("shopCoinsIcon.png"));
    EXPECT_FALSE(shop->getDiamondsItems()->isVisible());
    EXPECT_TRUE(shop->getCoinsItems()->isVisible());
    // The tab is expected both to hide the other panel and to raise its own above it.
    EXPECT_GT(shop->getCoinsPanel()->getLocalZOrder(), shop->getDiamondsPanel()->getLocalZOrder());
    h.tap(plank(shop->getCoinsMenu(), 0));
    EXPECT_EQ(purchaseCalls().back(), "purchaseProducts gold_coins_5000");
    KXHostCallbacks::productPurchaseFailed();

    h.tap(h.findByFrameName("shopDiamondsIcon.png"));
    EXPECT_FALSE(shop->getCoinsItems()->isVisible());
    EXPECT_TRUE(shop->getDiamondsItems()->isVisible());
    h.tap(plank(shop->getDiamondsMenu(), 4));
    EXPECT_EQ(purchaseCalls().back(), "purchaseProducts diamonds_500");
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 5) << "two tabs, three planks";
    // Three purchases went out but only two were answered, so two entries are right: the request
    // for diamonds_500 is still open here.
    EXPECT_EQ(opener->told, (Strings{"failure", "failure"})) << "a failure leaves it open";
    EXPECT_EQ(opener->shop(), shop);
    EXPECT_EQ(KXSocialAPIController::getSharedInstance()->getHostCalls().front(), "loadProducts");
}

TEST_F(ShopTest, EachPlankShowsItsPackAndBuysIt) {
    ShopOpener* opener = openOpener();
    KXShopeLayer* shop = opener->shop();
    for (std::size_t i = 0; i < quill::kShopPacks.size(); ++i) {
        const quill::ShopPack& pack = quill::kShopPacks[i];
        SCOPED_TRACE(pack.productId);
        const bool diamonds = pack.currency == quill::PackCurrency::kDiamonds;
        h.tap(h.findByFrameName(diamonds ? "shopDiamondsIcon.png" : "shopCoinsIcon.png"));
        // Turns the index in the whole pack table into one within a panel, which relies on the
        // table listing the packs panel by panel. With five packs to a panel, index 7 would be
        // plank 2 of the second one.
        engine::Node* item = plank(diamonds ? shop->getDiamondsMenu() : shop->getCoinsMenu(),
                                   static_cast<int>(i % quill::kPacksPerPanel));
        // Its two texts lie on it, 8 points below its middle.
        for (const char* text : {pack.amountText, pack.priceText}) {
            // The parent's visibility is part of the match because the hidden panel keeps its
            // labels, and a text found there must not count.
            const auto labels = h.findAll([&](engine::Node* n) {
                auto* l = dynamic_cast<engine::Label*>(n);
                return l && l->getString() == text && l->getParent()->isVisible();
            });
            ASSERT_EQ(labels.size(), 1u) << text;
            // The label's position is tested against the plank's box without conversion, so this
            // holds only while the menu and the label's parent share one coordinate space.
            EXPECT_TRUE(item->getBoundingBox().containsPoint(labels[0]->getPosition())) << text;
            EXPECT_FLOAT_EQ(labels[0]->getPositionY(), item->getPositionY() - 8) << text;
        }
        h.tap(item);
        EXPECT_EQ(purchaseCalls().back(), std::string("purchaseProducts ") + pack.productId);
        // Reopens the packs for the next pass of the loop.
        KXHostCallbacks::productPurchaseFailed();
    }
    // One request for each pack: no tap was lost and none was sent twice.
    EXPECT_EQ(purchaseCalls().size(), quill::kShopPacks.size());
}

TEST_F(ShopTest, APackTakesNoSecondTouchUntilTheStoreAnswers) {
    ShopOpener* opener = openOpener();
    KXShopeLayer* shop = opener->shop();
    h.tap(h.findByFrameName("shopCoinsIcon.png"));
    doubleTapInOneFrame(plank(shop->getCoinsMenu(), 1));
    // A different plank from the double tap's: the lock covers the other packs too, not just the
    // one being bought.
    h.tap(plank(shop->getCoinsMenu(), 2));
    EXPECT_EQ(purchaseCalls(), Strings{"purchaseProducts gold_coins_15000"});
    EXPECT_FALSE(shop->arePacksEnabled());
    EXPECT_TRUE(opener->told.empty());

    KXHostCallbacks::productPurchaseFailed();
    EXPECT_TRUE(shop->arePacksEnabled()) << "a failure: the player may try again";
    h.tap(plank(shop->getCoinsMenu(), 2));
    EXPECT_EQ(purchaseCalls().back(), "purchaseProducts gold_coins_40000");
    KXHostCallbacks::productPurchasedWithOrder("gold_coins_40000", "o-1");
    // The failed purchase added nothing, so the 500 coins at the start grow to 40500 by the second
    // one alone.
    EXPECT_EQ(db().getUserCoins(), 500 + 40000);
    EXPECT_EQ(opener->told, (Strings{"failure", "success"}));
    EXPECT_EQ(opener->shop(), nullptr) << "its opener closed it";
    EXPECT_EQ(shownShop(), nullptr);
}

TEST_F(ShopTest, AShopOpenedWhileAPurchaseIsOutWaitsForItsAnswer) {
    ShopOpener* opener = openOpener();
    h.tap(plank(opener->shop()->getDiamondsMenu(), 1));
    h.tap(shopBackButton());
    KXShopeLayer* again = opener->openShop();
    // The lock outlives the shop that started the purchase: a newly built shop begins with its
    // packs closed.
    EXPECT_FALSE(again->arePacksEnabled());
    KXHostCallbacks::productPurchasedWithOrder("diamonds_25", "o-1");
    EXPECT_EQ(db().getUserDiamonds(), 15 + 25);
    // The first shop reported its cancel when it closed; the success, though bought there, is told
    // through the second shop.
    EXPECT_EQ(opener->told, (Strings{"cancel, shop gone", "success"}));

    // Another screen asking the host meanwhile, and going, does not lose the answer: the shop
    // waits for it and the pack is credited.
    again = opener->openShop();
    h.tap(plank(again->getDiamondsMenu(), 1));
    h.tap(shopBackButton());
    // A bare delegate plays the other screen; it is detached again before it goes out of scope.
    KXSocialAPIDelegate friendsScreen;
    KXSocialAPIController::getSharedInstance()->getFriendList(&friendsScreen);
    KXSocialAPIController::getSharedInstance()->nullifyDelegate();
    again = opener->openShop();
    EXPECT_FALSE(again->arePacksEnabled());
    // A new order id, since this is a second purchase; a repeat of an order already reported is
    // checked in the last test.
    KXHostCallbacks::productPurchasedWithOrder("diamonds_25", "o-2");
    EXPECT_EQ(db().getUserDiamonds(), 15 + 25 + 25);
    EXPECT_EQ(opener->told.back(), "success");  // and the opener closed the shop
}

TEST_F(ShopTest, TheBackButtonRemovesTheShopBeforeTellingItsOpener) {
    ShopOpener* opener = openOpener();
    h.tap(shopBackButton());
    // The entry itself proves the order: it says that the shop was already gone when the opener
    // was told.
    EXPECT_EQ(opener->told, Strings{"cancel, shop gone"});
    EXPECT_EQ(shownShop(), nullptr);
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);

    // Without a delegate nobody is told, and nothing breaks.
    opener->openShop()->setDelegate(nullptr);
    h.tap(shopBackButton());
    EXPECT_EQ(shownShop(), nullptr);
    // Still the one entry from the first closing; the second reached nobody.
    EXPECT_EQ(opener->told.size(), 1u);
}

TEST_F(ShopTest, ALateSuccessIsCreditedAfterTheShopAndItsScreenWent) {
    settings().setBoolForKey(KXZSignin::kTutorialKey, true);
    h.runScene(KXZSignin::createScene());
    h.step();
    auto* menu = shown<KXZSignin>();
    h.tap(h.findByTag(KXZSignin::kShopTag));
    h.tap(plank(shownShop()->getDiamondsMenu(), 0));
    // The back key closes the shop and leaves the menu standing, so `menu` may still be used
    // below.
    h.pressBack();
    EXPECT_FALSE(menu->isShopShowing());
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());
    // On to the stage selection: the menu is torn down while the store's dialog is up.
    h.tap(h.findByFrameName("mainMenuPlayeButton.png"));
    h.step(2);
    ASSERT_NE(shown<KXZStages>(), nullptr);

    // Neither the shop nor the menu exists now, so the credit has to reach the stored wallet
    // without them: 15 + 10 = 25 diamonds.
    KXHostCallbacks::productPurchasedWithOrder("diamonds_10", "o-7");
    EXPECT_EQ(wallet(), (Wallet{500, 15 + 10}));
    // The same order reported again must leave the wallet at 25 and not raise it to 35.
    KXHostCallbacks::productPurchasedWithOrder("diamonds_10", "o-7");
    EXPECT_EQ(wallet(), (Wallet{500, 15 + 10})) << "one report, one credit";
}

}  // namespace
