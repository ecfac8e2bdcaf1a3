/*
 * Builds the unlock popup in its lives, stage and purchase forms and checks the text and the
 * bottom row of buttons. Which buttons appear depends on the form and on whether the player's
 * diamonds cover the price. For each case the popup is shown in a scene of its own, the row is
 * read back from the menu, and frames, tags and positions are compared with the table.
 */
#include <functional>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "screens/UnlockPopup.h"

namespace {

class UnlockPopupTest : public ScreenFixture {};

TEST_F(UnlockPopupTest, EachFormsBottomRowOffersWhatTheDiamondsBuy) {
    struct Case {
        const char* what;
        std::function<engine::RefPtr<engine::ColorLayer>()> build;
        const char* line2;
        // The bottom row after the back button: frame, tag and centre from the panel's centre
        // in the button's own widths (the back button's for the first entry).
        std::vector<std::string> frames;
        std::vector<int> tags;
        std::vector<float> centres;
    };
    // The lives and stage forms are tried on both sides of their price. With 5 diamonds a life can
    // be unlocked and with 4 the shop takes that place; the stage form changes over in the same
    // way between 56 and 55.
    const Case cases[] = {
        {"lives, 5 diamonds",
         [] { return UnlockPopup::createLivesForm(5, nullptr); },
         "you can get a life using 5 diamonds",
         {"unlockBackButton.png", "unlockButton.png", "unlockFriendButton.png"},
         {UnlockPopup::kCancel, UnlockPopup::kUnlock, UnlockPopup::kAskFriends},
         {-1, 0, 1}},
        {"lives, 4 diamonds",
         [] { return UnlockPopup::createLivesForm(4, nullptr); },
         "you can get a life using 5 diamonds",
         {"unlockBackButton.png", "unlockShopButton.png", "unlockFriendButton.png"},
         {UnlockPopup::kCancel, UnlockPopup::kShop, UnlockPopup::kAskFriends},
         {-1, 0, 1}},
        {"stage 1, 56 diamonds",
         [] { return UnlockPopup::createStageForm(28, 56, nullptr); },
         "28 Stars or 56 Diamonds",
         {"unlockBackButton.png", "unlockButton.png"},
         {UnlockPopup::kCancel, UnlockPopup::kUnlock},
         {-0.5f, 0.5f}},
        {"stage 1, 55 diamonds",
         [] { return UnlockPopup::createStageForm(28, 55, nullptr); },
         "28 Stars or 56 Diamonds",
         {"unlockBackButton.png", "unlockShopButton.png"},
         {UnlockPopup::kCancel, UnlockPopup::kShop},
         {-0.5f, 0.5f}},
        // Nothing is bought from the purchase forms: back and the shop only.
        {"a powerup for 10 diamonds",
         [] { return UnlockPopup::createPurchaseForm(10, UnlockPopup::kDiamondsKind, nullptr); },
         "10 Diamonds",
         {"unlockBackButton.png", "unlockShopButton.png"},
         {UnlockPopup::kCancel, UnlockPopup::kShop},
         {-0.5f, 0.5f}},
        {"an upgrade for 500 coins",
         [] { return UnlockPopup::createPurchaseForm(500, UnlockPopup::kCoinsKind, nullptr); },
         "500 Coins",
         {"unlockBackButton.png", "unlockShopButton.png"},
         {UnlockPopup::kCancel, UnlockPopup::kShop},
         {-0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = engine::Scene::create();
        // The form comes back as a temporary RefPtr, so from here on the scene is what keeps it
        // alive.
        scene->addChild(c.build().get());
        h.runScene(scene);
        h.step();
        ASSERT_NE(h.findLabel(c.line2), nullptr);
        const engine::Node* panel = h.findByFrameName("unlockPopupBg.png");
        ASSERT_NE(panel, nullptr);
        const engine::Rect box = panel->getBoundingBox();
        // The cancel button sits in the same menu as the bottom row, so it serves to find the menu
        // and is then skipped while the row is collected. The rest keep their child order, which
        // the table's order has to match.
        const engine::Node* menu = h.findByFrameName("unlockPopupCancelButton.png")->getParent();
        std::vector<std::string> frames;
        std::vector<const engine::Node*> row;
        for (const auto& child : menu->getChildren()) {
            if (child->getDisplayName() == "unlockPopupCancelButton.png") continue;
            frames.push_back(child->getDisplayName());
            row.push_back(child.get());
        }
        // This has to stop the test on a mismatch, as the loop below uses the row's index to read
        // the tags and centres of the table.
        ASSERT_EQ(frames, c.frames);
        const float gap = 15;
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i]->getTag(), c.tags[i]) << i;
            const float width = row[i]->getContentSize().width;
            // The button's position and the panel's box are compared without conversion, which
            // works only while the menu's space and that of the panel's parent coincide.
            const float offset = row[i]->getPositionX() - box.getMidX();
            // 15 points apart from the centre line (pair) or from the middle button (three).
            const float expected = c.centres[i] * width + (c.centres[i] < 0   ? -gap
                                                           : c.centres[i] > 0 ? gap
                                                                              : 0);
            EXPECT_NEAR(offset, expected, 0.01) << frames[i];
            // The bottom edges are compared, not the centres, so buttons of different heights
            // still have to stand on one line, 20 points above the panel's bottom.
            EXPECT_NEAR(row[i]->getBoundingBox().getMinY(), box.getMinY() + 20, 0.01) << frames[i];
        }
    }
}

}  // namespace
