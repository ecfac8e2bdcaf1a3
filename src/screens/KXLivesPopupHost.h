#pragma once

#include "engine/scene/Layer.h"
#include "screens/KXShopDelegate.h"
#include "screens/OverlaySlot.h"

/// What the level map and the level end screen share: both open the unlock popup in its lives
/// form when the player has no life left to play with, and the shop overlay from it. The popup
/// and the shop are children of the screen (the scene graph owns them); the screen keeps raw
/// pointers to them while they show and forgets them when they go.
class KXLivesPopupHost : public engine::Layer, public KXShopDelegate {
public:
    /// Shows the lives form over the screen (z-order 999), unless it is already showing.
    void presentUnlockPopup();
    /// The popup's buttons: 0 closes it, 1 buys a life for 5 diamonds, 2 opens the shop,
    /// 3 leaves for the friends screen to ask for lives.
    void unlockPopupCallback(int tag);
    /// Shows the shop overlay (z-order 999) with this screen as its delegate.
    void presentShopLayer();

    void didPurchaseItemWithSuccess(bool success) override;
    void didCancelShop() override;

    bool isUnlockPopupShowing() const { return static_cast<bool>(popupLayer_); }
    bool isShopShowing() const { return static_cast<bool>(shopLayer_); }

    static constexpr int kShopZOrder = 999;
    /// The friends screen's scene type that asks friends for lives.
    static constexpr int kFriendsAskForLives = 0;

protected:
    void removeUnlockPopup();
    /// Removes the shop overlay (with clean-up) and forgets it.
    void removeShopLayer();

    quill::OverlaySlot popupLayer_;
    quill::OverlaySlot shopLayer_;
};
