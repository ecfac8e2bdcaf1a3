/*
 * Puts a popup host on an otherwise empty layer and checks when it shows, refuses and closes its
 * shop and its purchase form. The two shop hooks append a word to one list, and each test compares
 * that whole list at its end, so a missing, repeated or misordered notice fails.
 */
#include <memory>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/scene/Layer.h"
#include "screens/PopupHost.h"
#include "screens/UnlockPopup.h"

namespace {

/// A bare screen owning a popup host, writing down what the host tells it about the shop.
class PopupHostTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto scene = engine::Scene::create();
        screen_ = engine::Layer::create();
        scene->addChild(screen_.get());
        h.runScene(scene);
        h.step();
        // The number comes back as the shop's local z-order in the first test.
        host_ = std::make_unique<quill::PopupHost>(screen_.get(), 77);
        host_->setShopHooks({[this] { told.push_back("opened"); },
                             [this](bool purchased) {
                                 told.push_back(purchased ? "closed, purchased" : "closed");
                             }});
    }
    void TearDown() override {
        // The scene goes first, with the shop that points at the host.
        h.director()->reset();
        screen_ = nullptr;
        host_.reset();
        ScreenFixture::TearDown();
    }

    engine::RefPtr<engine::Layer> screen_;
    std::unique_ptr<quill::PopupHost> host_;
    std::vector<std::string> told;
};

TEST_F(PopupHostTest, TheScreenHearsTheShopComeAndGoEveryWayItCan) {
    ASSERT_TRUE(host_->showShop());
    EXPECT_FALSE(host_->showShop()) << "one shop at a time";
    EXPECT_EQ(host_->getShop()->getLocalZOrder(), 77);
    // A failed purchase must also add nothing to the list; only the successful one below closes
    // the shop and reports "closed, purchased".
    host_->didPurchaseItemWithSuccess(false);
    EXPECT_TRUE(host_->isShopShowing()) << "a failed purchase leaves it open";
    host_->didPurchaseItemWithSuccess(true);
    EXPECT_EQ(shownShop(), nullptr);

    host_->showShop();
    host_->closeShop();  // the back key
    // The second close finds no shop and must stay silent: this round adds one "closed", not two.
    host_->closeShop();
    EXPECT_EQ(shownShop(), nullptr);

    host_->showShop();
    h.tap(shopBackButton());
    EXPECT_FALSE(host_->isShopShowing());
    EXPECT_EQ(shownShop(), nullptr);

    // Three shops came and went, so there are three pairs; the refused second showShop() left no
    // "opened" of its own.
    EXPECT_EQ(told, (std::vector<std::string>{"opened", "closed, purchased", "opened", "closed",
                                              "opened", "closed"}));
}

TEST_F(PopupHostTest, ThePurchaseFormsShopButtonOpensTheShopInItsPlace) {
    host_->showPurchaseForm(40, UnlockPopup::kCoinsKind);
    ASSERT_TRUE(host_->isPopupShowing());
    EXPECT_EQ(host_->getPopup()->getLocalZOrder(), UnlockPopup::kPurchaseZOrder);
    host_->popupCallback(UnlockPopup::kUnlock);
    EXPECT_TRUE(host_->isPopupShowing()) << "the form has no unlock";

    host_->popupCallback(UnlockPopup::kShop);
    EXPECT_FALSE(host_->isPopupShowing());
    EXPECT_TRUE(host_->isShopShowing());
    host_->showPurchaseForm(40, UnlockPopup::kCoinsKind);
    EXPECT_FALSE(host_->isPopupShowing()) << "never over the shop";
    EXPECT_EQ(told, std::vector<std::string>{"opened"});
    // Two callbacks were sent to the form but only one of them may sound.
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 1);
}

}  // namespace
