/*
 * Builds the unlock popup in one of its forms, answers its buttons, and opens and closes the shop
 * over the same screen. Showing a form stores what its unlock button buys in unlock_; a button's
 * tag then comes back through popupCallback, which runs that action, closes the popup or goes on
 * to the shop. Closing the shop ends in shopGone, which tells the screen's closed hook whether a
 * purchase ended it.
 */
#include "screens/PopupHost.h"

#include <utility>

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Ledger.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "data/NumberText.h"
#include "screens/KXShopeLayer.h"
#include "screens/UnlockPopup.h"

namespace quill {

namespace {

KXDBController* db() {
    return KXDBController::sharedInstence();
}

}  // namespace

void PopupHost::showLivesForm() {
    // Checked before building: the slot would refuse a second popup anyway, but only after the
    // form had been made for nothing.
    if (popup_) return;
    show(UnlockPopup::createLivesForm(db()->getUserDiamonds(),
                                      [this](int tag) { popupCallback(tag); }),
         UnlockPopup::kLivesZOrder, [this] { buyLife(); });
}

void PopupHost::showStageForm(int stars, std::function<void()> unlock) {
    if (popup_) return;
    show(UnlockPopup::createStageForm(stars, db()->getUserDiamonds(),
                                      [this](int tag) { popupCallback(tag); }),
         UnlockPopup::kStageZOrder, std::move(unlock));
}

void PopupHost::showPurchaseForm(int amount, int kind) {
    if (popup_ || shop_) return;
    show(UnlockPopup::createPurchaseForm(amount, kind, [this](int tag) { popupCallback(tag); }),
         UnlockPopup::kPurchaseZOrder, nullptr);
}

void PopupHost::show(const engine::RefPtr<engine::Node>& popup, int z,
                     std::function<void()> unlock) {
    // unlock_ changes only when the slot took the popup, so a refused one leaves the action of the
    // popup already showing untouched.
    if (popup_.show(screen_, popup, z)) unlock_ = std::move(unlock);
}

void PopupHost::popupCallback(int tag) {
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case UnlockPopup::kCancel:
            sound->playBackSound();
            closePopup();
            break;
        case UnlockPopup::kUnlock:
            if (!unlock_) break;  // a form without the button
            sound->playTapSound();
            // Must run before closePopup, which empties unlock_; calling an empty std::function
            // throws.
            unlock_();
            closePopup();
            break;
        case UnlockPopup::kShop:
            sound->playTapSound();
            closePopup();
            showShop();
            break;
        case UnlockPopup::kAskFriends:
            sound->playTapSound();
            closePopup();
            Navigation::open(screen::kFriends, kFriendsAskForLives);
            break;
        default:
            break;
    }
}

void PopupHost::buyLife() {
    // The ledger checks again: the diamonds may have changed since the popup was built, and
    // the refill may have filled the lives meanwhile (a full stock takes no bought life).
    if (Ledger::buyLife())
        showToast("Bought a life for " + groupedNumber(Ledger::kLifePrice) + " diamonds.");
}

// `stage` counts from 0 and is shown from 1, so stage 4 reads "Stage 5"; the price comes from the
// stars the stage needs.
void confirmStageUnlocked(int stage) {
    showToast(formatted("Stage %d", stage + 1) + " opened for " +
              groupedNumber(Ledger::stagePrice(Ledger::stageStars(stage))) + " diamonds.");
}

void PopupHost::closePopup() {
    unlock_ = nullptr;
    popup_.remove();
}

bool PopupHost::showShop() {
    if (!KXShopeLayer::openIn(shop_, screen_, this, shopZ_)) return false;
    if (hooks_.opened) hooks_.opened();
    return true;
}

void PopupHost::closeShop() {
    if (!shop_) return;
    shop_.remove();
    shopGone(false);
}

void PopupHost::didPurchaseItemWithSuccess(bool success) {
    if (!success) return;
    shop_.remove();
    shopGone(true);
}

void PopupHost::didCancelShop() {
    // Only the pointer is dropped, not the node: a shop that reports its own cancel takes itself
    // away, whereas after a purchase the host removes it.
    shop_.forget();
    shopGone(false);
}

void PopupHost::shopGone(bool purchased) {
    if (hooks_.closed) hooks_.closed(purchased);
}

}  // namespace quill
