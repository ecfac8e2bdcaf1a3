/*
 * Runs the overlays of a screen whose player is out of lives: the popup hands a button tag to
 * unlockPopupCallback, which closes it and then buys a life, opens the shop or leaves for the
 * friends screen. Each overlay has its own slot, and a filled slot is what marks it as showing.
 * The shop answers through the two delegate methods.
 */
#include "screens/KXLivesPopupHost.h"

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Navigation.h"
#include "data/KXDBController.h"
#include "data/ProgressUnit.h"
#include "engine/runtime/Director.h"
#include "screens/KXShopeLayer.h"
#include "screens/UnlockPopup.h"

void KXLivesPopupHost::presentUnlockPopup() {
    if (popupLayer_) return;
    auto popup = UnlockPopup::createLivesForm(KXDBController::sharedInstence()->getUserDiamonds(),
                                              [this](int tag) { unlockPopupCallback(tag); });
    popupLayer_.show(this, popup, UnlockPopup::kLivesZOrder);
}

void KXLivesPopupHost::unlockPopupCallback(int tag) {
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case UnlockPopup::kCancel:
            sound->playBackSound();
            removeUnlockPopup();
            break;
        case UnlockPopup::kUnlock: {
            sound->playTapSound();
            auto* db = KXDBController::sharedInstence();
            // Checked again: the diamonds may have changed since the popup was built, and the
            // refill may have filled the lives meanwhile (a full stock takes no bought life).
            const int diamonds = db->getUserDiamonds();
            if (diamonds >= UnlockPopup::kLifePrice &&
                db->getUserLives() < KXZSessionController::kMaxLives) {
                // Lives to the end of this block, so it spans both the diamond and the life
                // update. With 7 diamonds and a price of 5, 2 are left and one life is added.
                const quill::ProgressUnit unit;
                db->updateDiamonds(diamonds - UnlockPopup::kLifePrice);
                db->updateLives(db->getUserLives() + 1);
            }
            removeUnlockPopup();
            break;
        }
        case UnlockPopup::kShop:
            sound->playTapSound();
            // Emptying the popup's slot first lets presentUnlockPopup open a new one later.
            removeUnlockPopup();
            presentShopLayer();
            break;
        case UnlockPopup::kAskFriends:
            sound->playTapSound();
            removeUnlockPopup();
            quill::Navigation::open(quill::screen::kFriends, kFriendsAskForLives);
            break;
        default:
            break;
    }
}

void KXLivesPopupHost::presentShopLayer() {
    KXShopeLayer::openIn(shopLayer_, this, this, kShopZOrder);
}

void KXLivesPopupHost::didPurchaseItemWithSuccess(bool success) {
    // After a failed purchase the shop stays open.
    if (success) removeShopLayer();
}

void KXLivesPopupHost::didCancelShop() {
    // Only clears the slot; the removal is not done from here.
    shopLayer_.forget();
}

void KXLivesPopupHost::removeUnlockPopup() {
    popupLayer_.remove();
}

void KXLivesPopupHost::removeShopLayer() {
    shopLayer_.remove();
}
