/*
 * Runs the upgrades screen inside the shared fixture and taps it as a player would, then compares
 * labels, bars and popups with what the database holds. A test first writes the coins, diamonds or
 * renew times it needs, then calls `openUpgrades`, which builds the scene and keeps it in
 * `screen_`; the row helper goes through that pointer, so the order matters. Coin rows shorten a
 * powerup's renew time, diamond rows add one unit to its count, and too small a balance leads to a
 * popup and from there to the shop. Sounds, scene names and log text serve as further evidence of
 * what a tap did.
 */
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "data/GameShape.h"
#include "data/NumberText.h"
#include "screens/KXUpgradesLayer.h"
#include "screens/KXZSignin.h"
#include "screens/UnlockPopup.h"
#include "social/KXSocialAPIController.h"

namespace {

class UpgradesTest : public ScreenFixture {
protected:
    // The social controller is a shared instance that would outlive a test, so it is dropped
    // before a test as well as after it.
    void SetUp() override {
        ScreenFixture::SetUp();
        KXSocialAPIController::purgeSharedInstance();
    }
    void TearDown() override {
        // The director is reset first, so that the screen is let go before the shared controller
        // is purged; the base class clears up last.
        h.director()->reset();
        KXSocialAPIController::purgeSharedInstance();
        ScreenFixture::TearDown();
    }

    /// The screen as a returning player sees it, both tutorial steps already shown.
    KXUpgradesLayer* openUpgrades(bool tutorialSeen = true) {
        // The keys have to be set before the scene is built, since the screen decides about its
        // tutorial as it opens. Passing false writes nothing and so relies on settings without
        // these keys.
        if (tutorialSeen) {
            settings().setBoolForKey(KXUpgradesLayer::kFirstTutorialKey, true);
            settings().setBoolForKey(KXUpgradesLayer::kSecondTutorialKey, true);
        }
        h.runScene(KXUpgradesLayer::createScene());
        h.step();
        screen_ = shown<KXUpgradesLayer>();
        return screen_;
    }
    // Needs an earlier `openUpgrades`, because it goes through `screen_`. Null comes back when no
    // direct child of the items menu has the tag.
    engine::Node* row(int tag) const { return screen_->getItemsMenu()->getChildByTag(tag); }
    engine::Node* popupButton(const std::string& frame) const { return h.findByFrameName(frame); }

    // Not owned: the scene belongs to the director. It is replaced by the next `openUpgrades` and
    // must not be used once the screen has been left.
    KXUpgradesLayer* screen_ = nullptr;
};

// A square stands for 1.5 seconds off a renew time of 15: at 12.0 the bar has (15 - 12) / 1.5 = 2
// squares and the next one costs 30,000. At 7.5 the five squares are filled, and a price of 0
// marks the end.
TEST_F(UpgradesTest, BarsAndPricesFollowTheRenewTimeAndAnUpgradeMovesBoth) {
    const struct {
        float renew;
        int filled;
        int price;
    } cases[] = {{15.0f, 0, 500},   {13.5f, 1, 5000},  {12.0f, 2, 30000},
                 {10.5f, 3, 60000}, {9.0f, 4, 100000}, {7.5f, 5, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.renew);
        // Sounds add up over the passes unless the record is cleared, and the count below is per
        // case.
        engine::AudioEngine::getInstance()->clearRecord();
        db().updatePowerupRenewTime(kPowerupWater, c.renew);
        // Refilled on each pass to more than the highest price, so that a lack of coins is not
        // what stops a purchase.
        db().updateUserCoins(1000000);
        openUpgrades();
        // Bars and cost labels share one index per row: 1 is water here, while 0 is the autofill
        // row in the next test.
        KXUpgradeRefill* bar = screen_->getProgressBars()[1];
        engine::Label* cost = screen_->getCostLabels()[1];
        EXPECT_EQ(bar->filledSquares(), c.filled);
        EXPECT_EQ(cost->getString(), quill::groupedNumber(c.price));

        h.tap(row(KXUpgradesLayer::kWaterTag));
        if (c.price == 0) {
            EXPECT_EQ(db().getUserCoins(), 1000000) << "a full powerup takes no touch";
            EXPECT_FLOAT_EQ(db().getPowerupRenewTime(kPowerupWater), c.renew);
            EXPECT_EQ(soundsPlayed("powerupUpgradeSound.mp3"), 0);
            EXPECT_FALSE(screen_->isUnlockPopupShowing());
            continue;
        }
        EXPECT_EQ(db().getUserCoins(), 1000000 - c.price);
        EXPECT_FLOAT_EQ(db().getPowerupRenewTime(kPowerupWater), c.renew - 1.5f);
        EXPECT_EQ(bar->filledSquares(), c.filled + 1);
        // Reading `i + 1` stays inside the table because the last case has price 0 and has already
        // left through `continue`.
        EXPECT_EQ(cost->getString(), quill::groupedNumber(cases[i + 1].price));
        EXPECT_EQ(soundsPlayed("powerupUpgradeSound.mp3"), 1);
        EXPECT_TRUE(screen_->areUpgradesChanged());
        EXPECT_FLOAT_EQ(db().getPowerupRenewTime(kPowerupHammer), 15.0f) << "its own row only";
    }
}

// 9.0 is one step short of full, so the first tap leaves 250,000 - 100,000 = 150,000. That would
// still cover another 100,000, so a repeated charge would show in the balance and not be masked by
// a lack of coins.
TEST_F(UpgradesTest, AQuickSecondTapOnTheLastUpgradeCostsNothing) {
    db().updatePowerupRenewTime(kPowerupAutofill, 9.0f);
    db().updateUserCoins(250000);
    openUpgrades();
    doubleTapInOneFrame(row(KXUpgradesLayer::kAutofillTag));
    // A tap in a later frame is a case of its own: by now the row has had time to settle as full.
    h.tap(row(KXUpgradesLayer::kAutofillTag));
    EXPECT_EQ(db().getUserCoins(), 150000);
    EXPECT_FLOAT_EQ(db().getPowerupRenewTime(kPowerupAutofill), 7.5f);
    EXPECT_EQ(screen_->getProgressBars()[0]->filledSquares(), 5);
    EXPECT_EQ(screen_->getCostLabels()[0]->getString(), "0");
    EXPECT_EQ(soundsPlayed("powerupUpgradeSound.mp3"), 1);
}

// `ownedText` is called directly with a type and a count, so no screen is opened. Zero takes the
// same form as two or twelve.
TEST_F(UpgradesTest, OwnedCountsReadInTheSingularForExactlyOne) {
    const struct {
        int type, count;
        const char* text;
    } cases[] = {{kPowerupBomb, 0, "You have 0 boms"},
                 {kPowerupBomb, 1, "You have 1 bomb"},
                 {kPowerupBomb, 2, "You have 2 boms"},
                 {kPowerupFreeze, 0, "You have 0 time freezers"},
                 {kPowerupFreeze, 1, "You have 1 time freezer"},
                 {kPowerupWordBooster, 1, "You have 1 word booster"},
                 {kPowerupWordBooster, 12, "You have 12 word boosters"}};
    for (const auto& c : cases)
        EXPECT_EQ(KXUpgradesLayer::ownedText(c.type, c.count), c.text) << c.type << " " << c.count;
}

// 19 diamonds cover one unit at 10 and leave 9, one short of the next, so a single opening of the
// screen shows both outcomes. The bomb count goes from 1 to 2, while the freezer's stays at 1
// because its tap opens the popup.
TEST_F(UpgradesTest, TenDiamondsBuyOneUnitAndNineOpenThePopup) {
    db().updateDiamonds(19);
    openUpgrades();
    ASSERT_NE(h.findLabel("You have 1 bomb"), nullptr);
    h.tap(row(KXUpgradesLayer::kBombTag));
    EXPECT_EQ(db().getUserDiamonds(), 9);
    EXPECT_EQ(db().getPowerupStatus(kPowerupBomb), 2);
    EXPECT_EQ(screen_->getCountLabels()[0]->getString(), "You have 2 boms");
    EXPECT_EQ(soundsPlayed("powerupUpgradeSound.mp3"), 1);
    EXPECT_FALSE(screen_->areUpgradesChanged()) << "only coin upgrades count";

    h.tap(row(KXUpgradesLayer::kFreezeTag));
    EXPECT_EQ(db().getUserDiamonds(), 9);
    EXPECT_EQ(db().getPowerupStatus(kPowerupFreeze), 1);
    ASSERT_TRUE(screen_->isUnlockPopupShowing());
    EXPECT_NE(h.findLabel("To purchase this power up you need"), nullptr);
    EXPECT_NE(h.findLabel("10 Diamonds"), nullptr);
}

// Calls `presentUnlockPopup` directly, without going through a row. The kind picks the wording of
// the first line and the unit in the second, where the amount is printed.
TEST_F(UpgradesTest, ThePurchaseFormsNameTheAmountAndLeadToTheShop) {
    const struct {
        int amount, kind;
        const char* line1;
        const char* line2;
    } cases[] = {
        {10, UnlockPopup::kDiamondsKind, "To purchase this power up you need", "10 Diamonds"},
        {500, UnlockPopup::kCoinsKind, "To purchase this upgrade you need", "500 Coins"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line2);
        openUpgrades();
        screen_->presentUnlockPopup(c.amount, c.kind);
        // The repeated call must leave the popup that is already up; a second background frame
        // would give it away.
        screen_->presentUnlockPopup(c.amount, c.kind);
        EXPECT_EQ(framesNamed("unlockPopupBg.png").size(), 1u) << "one at a time";
        EXPECT_NE(h.findLabel(c.line1), nullptr);
        EXPECT_NE(h.findLabel(c.line2), nullptr);
        engine::Node* back = popupButton("unlockBackButton.png");
        engine::Node* shop = popupButton("unlockShopButton.png");
        ASSERT_TRUE(back && shop);
        h.tap(back);
        EXPECT_FALSE(screen_->isUnlockPopupShowing());
        // `shop` went with the popup that Back closed, so the button is looked up again in the new
        // one.
        screen_->presentUnlockPopup(c.amount, c.kind);
        h.tap(popupButton("unlockShopButton.png"));
        EXPECT_FALSE(screen_->isUnlockPopupShowing());
        EXPECT_TRUE(screen_->isShopShowing());
        EXPECT_EQ(shownShop()->getLocalZOrder(), KXUpgradesLayer::kShopZOrder);
        screen_->presentUnlockPopup(c.amount, c.kind);
        EXPECT_FALSE(screen_->isUnlockPopupShowing()) << "not over the shop";
    }
}

// At 12.0 the hammer's next step costs 30,000, so 29,999 is one coin short and the balance must
// stay as it is. The back key then works from the top down: the first press closes the shop and
// leaves the same screen showing, the second goes to the main menu, and the two make two back
// sounds.
TEST_F(UpgradesTest, TooFewCoinsNameThePriceAndTheBackKeyClosesTheShopFirst) {
    db().updateUserCoins(29999);
    db().updatePowerupRenewTime(kPowerupHammer, 12.0f);
    openUpgrades();
    engine::ScrollView* list = screen_->getScrollView();
    list->setContentOffset(list->getMaxContainerOffset());  // the hammer's row is low in it
    h.tap(row(KXUpgradesLayer::kHammerTag));
    EXPECT_EQ(db().getUserCoins(), 29999);
    EXPECT_NE(h.findLabel("30,000 Coins"), nullptr);
    h.tap(popupButton("unlockShopButton.png"));
    ASSERT_TRUE(screen_->isShopShowing());

    h.pressBack();
    h.step();
    EXPECT_FALSE(screen_->isShopShowing());
    EXPECT_EQ(shownShop(), nullptr);
    EXPECT_EQ(shown<KXUpgradesLayer>(), screen_);
    h.pressBack();
    h.step();
    EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 2);
}

TEST_F(UpgradesTest, TheBackButtonLeavesOnceAndSaysWhetherAnythingWasUpgraded) {
    for (bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade);
        int built = 0;
        // Puts a counting factory behind the main menu's name, so a double tap that navigated
        // twice would leave 2 in `built`.
        countBuilds(
            quill::screen::kMainMenu, [] { return KXZSignin::createScene(); }, built);
        openUpgrades();
        if (upgrade) {
            engine::ScrollView* list = screen_->getScrollView();
            list->setContentOffset(list->getMaxContainerOffset());
            // The coins are not set here, so the starting balance has to cover the hammer's first
            // step.
            h.tap(row(KXUpgradesLayer::kHammerTag));
        }
        doubleTapInOneFrame(h.findByFrameName("BackButtonUpgrade.png"));
        h.step();
        EXPECT_EQ(built, 1);
        EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
        EXPECT_TRUE(h.logContains(upgrade ? "updating upgrades...." : "update not needed"));
    }
}

// The first key is written once the first veil is up, the second key when the second veil follows.
// Both menus are disabled meanwhile, so the tap on the bomb row reaches the tutorial alone and the
// 15 diamonds stay.
TEST_F(UpgradesTest, TheFirstVisitVeilsTheDiamondRowsThenTheCoinRowsThenEnds) {
    KXUpgradesLayer* screen = openUpgrades(false);
    EXPECT_TRUE(settings().getBoolForKey(KXUpgradesLayer::kFirstTutorialKey));
    EXPECT_FALSE(settings().getBoolForKey(KXUpgradesLayer::kSecondTutorialKey));
    EXPECT_TRUE(screen->isTutorialShowing());
    EXPECT_NE(h.findByFrameName("tutorial1.png"), nullptr);
    EXPECT_FALSE(screen->getItemsMenu()->isEnabled());
    EXPECT_FALSE(screen->getBackMenu()->isEnabled());
    h.tap(row(KXUpgradesLayer::kBombTag));
    EXPECT_EQ(db().getUserDiamonds(), 15) << "a tap moves the tutorial on, nothing else";

    EXPECT_NE(h.findByFrameName("tutorial2.png"), nullptr);
    EXPECT_EQ(h.findByFrameName("tutorial1.png"), nullptr);
    EXPECT_TRUE(settings().getBoolForKey(KXUpgradesLayer::kSecondTutorialKey));
    h.tap({384, 512});
    EXPECT_FALSE(screen->isTutorialShowing());
    EXPECT_TRUE(screen->getItemsMenu()->isEnabled());
    EXPECT_FALSE(screen->hasGestureRecognizer());

    // The recognizer went with its listener: later taps reach the rows, not the tutorial.
    h.tap({20, 512});
    // Now the row is live: the bomb takes 10 of the 15 diamonds, and the step counter stays at 2.
    h.tap(row(KXUpgradesLayer::kBombTag));
    EXPECT_EQ(screen->getTutorialStep(), 2);
    EXPECT_EQ(db().getUserDiamonds(), 5);
}

TEST_F(UpgradesTest, WithBothStepsSeenNoVeilShows) {
    KXUpgradesLayer* screen = openUpgrades();
    EXPECT_FALSE(screen->isTutorialShowing());
    EXPECT_FALSE(screen->hasGestureRecognizer());
    EXPECT_TRUE(screen->getItemsMenu()->isEnabled());
    EXPECT_TRUE(screen->getBackMenu()->isEnabled());
}

}  // namespace

namespace {

// A bounding box is given in the parent's space, so its lower left corner is converted through the
// parent. The size is taken over unconverted, which is right as long as no ancestor is scaled or
// rotated.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Vec2 low = node->getParent()->convertToWorldSpace(node->getBoundingBox().origin);
    return {low, node->getBoundingBox().size};
}

// The top says what the screen is for and what the player has; the list says it goes on
// below, and its last row scrolls fully into view above the back button, on a short window
// and a tall one.
TEST_F(UpgradesTest, TheBalanceShowsAndTheLastRowScrollsClearOfBack) {
    // Frames of 768 x 1024, 864 and 1152 visible.
    for (const engine::Size window :
         {engine::Size{768, 1024}, engine::Size{800, 900}, engine::Size{600, 900}}) {
        SCOPED_TRACE(window.width);
        // The view stays 768 wide in these windows: 800 x 900 gives 900 * 768 / 800 = 864 of
        // visible height, 600 x 900 gives 1152. The size is set before the screen is built, so
        // that the layout is made for it.
        h.window().setFrameSize(window);
        // Put back on each pass, because the tap at the end spends 500.
        db().updateUserCoins(12500);
        db().updateDiamonds(30);
        openUpgrades();
        EXPECT_NE(screen_->getExplanation(), nullptr);
        EXPECT_EQ(screen_->getBalance()->getString(), "Coins: 12,500    Diamonds: 30");
        engine::ScrollView* list = screen_->getScrollView();
        EXPECT_GE(worldBox(screen_->getExplanation()).getMinY(), worldBox(list).getMaxY() - 0.5f);

        // The list starts at its smallest y offset and ends at its largest. If the two are equal
        // there is nothing to scroll, and the hint must not show.
        const bool scrolls = list->getMaxContainerOffset().y > list->getMinContainerOffset().y;
        EXPECT_EQ(screen_->getScrollHint()->isVisible(), scrolls);
        list->setContentOffset(list->getMaxContainerOffset());
        EXPECT_FALSE(screen_->getScrollHint()->isVisible()) << "nothing more below";
        // Taken after the scroll, since the row's world position moves with the list's content.
        const engine::Rect scissor = worldBox(row(KXUpgradesLayer::kScissorTag));
        EXPECT_GE(scissor.getMinY(), worldBox(list).getMinY());
        EXPECT_GT(
            scissor.getMinY(),
            worldBox(screen_->getBackMenu()->getChildByTag(KXUpgradesLayer::kBackTag)).getMaxY());

        h.tap(row(KXUpgradesLayer::kScissorTag));
        EXPECT_EQ(db().getUserCoins(), 12000) << "the last row takes its touch";
        EXPECT_EQ(screen_->getBalance()->getString(), "Coins: 12,000    Diamonds: 30");
        EXPECT_NE(h.findLabel("Scissor upgraded for 500 coins."), nullptr);
        // The upgrade stays in the database from pass to pass; back at 15.0, the next window finds
        // the price at 500 again.
        db().updatePowerupRenewTime(kPowerupScissor, 15.0f);
    }
}

}  // namespace
