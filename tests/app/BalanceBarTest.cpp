/*
 * Checks that the bar's labels take the database's balances when added, then change only when told
 * to: refreshWallet rereads diamonds and coins, while lives stay at 3, though 4 is stored, until
 * refreshLives.
 */
#include <string>

#include "AppFixture.h"
#include "app/BalanceBar.h"
#include "engine/scene/Layer.h"

namespace {

class BalanceBarTest : public AppFixture {};

TEST_F(BalanceBarTest, ShowsTheStoredBalancesAndReadsThemAgainWhenTold) {
    db().updateDiamonds(12);
    db().updateUserCoins(340);
    db().updateLives(3);
    auto screen = engine::Layer::create();
    quill::BalanceBar bar;
    // The places come in the order diamonds, coins, lives; the third also sets an anchor, and the
    // closing 5 is the labels' z-order.
    bar.add(*screen, {{{100, 900}, 30}, {{200, 900}, 30}, {{600, 895}, 35, {0, 0.5f}}}, 5);
    EXPECT_EQ(bar.diamonds()->getString(), "12");
    EXPECT_EQ(bar.coins()->getString(), "340");
    EXPECT_EQ(bar.lives()->getString(), "3");
    EXPECT_EQ(bar.lives()->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(bar.coins()->getPosition(), engine::Vec2(200, 900));
    EXPECT_EQ(bar.diamonds()->getLocalZOrder(), 5);

    db().updateDiamonds(2);
    db().updateUserCoins(40);
    db().updateLives(4);
    bar.refreshWallet();
    EXPECT_EQ(bar.diamonds()->getString(), "2");
    EXPECT_EQ(bar.coins()->getString(), "40");
    EXPECT_EQ(bar.lives()->getString(), "3") << "the lives keep their own pace";
    bar.refreshLives();
    EXPECT_EQ(bar.lives()->getString(), "4");
}

}  // namespace
