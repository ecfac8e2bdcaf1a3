#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "screens/KXShopDelegate.h"
#include "screens/OverlaySlot.h"

namespace quill {

/// The unlock popup and the shop overlay a screen shows over itself, hosted in one place. The
/// screen owns one as a member (as it would an OverlaySlot), names itself and the shop's
/// z-order, and shows the popup's form it uses; the popup's buttons are answered here, and the
/// host is the shop's delegate. Both overlays are children of the screen (the scene graph owns
/// them); the host points at each only while it shows, so the screen never reaches a freed one.
///
///     quill::PopupHost popups_{this, kShopZOrder};
///     ...
///     popups_.setShopHooks({[this] { topMenu_->setEnabled(false); },
///                           [this](bool purchased) { topMenu_->setEnabled(true); }});
///     popups_.showLivesForm();
///
/// The popup's buttons, whatever the form: kCancel plays the back sound and closes it; kShop
/// closes it and opens the shop; kUnlock closes it after doing what the form buys; kAskFriends
/// closes it and leaves for the friends screen to ask for lives. All but kCancel play the tap
/// sound first. The shop closes on a purchase that went through, on its own back button and on
/// closeShop(); a failed purchase leaves it open.
class PopupHost : public KXShopDelegate {
public:
    /// What the screen does as the shop comes and goes (either may be empty): `opened` once it
    /// shows, `closed` once it has gone, told whether a purchase closed it.
    struct ShopHooks {
        std::function<void()> opened;
        std::function<void(bool purchased)> closed;
    };

    /// Overlays go on `screen`, which owns this host; the shop at z-order `shopZ`.
    PopupHost(engine::Node* screen, int shopZ) : screen_(screen), shopZ_(shopZ) {}
    PopupHost(const PopupHost&) = delete;
    PopupHost& operator=(const PopupHost&) = delete;

    void setShopHooks(ShopHooks hooks) { hooks_ = std::move(hooks); }

    /// The lives form (the level map and the level end, when no life is left): unlock buys a
    /// life for UnlockPopup::kLifePrice diamonds, unless the diamonds or a full stock no longer
    /// allow it when touched. Nothing while a popup shows.
    void showLivesForm();
    /// The stage form for a stage needing `stars` stars (the stage selection): unlock calls
    /// `unlock`, which opens the stage. Nothing while a popup shows.
    void showStageForm(int stars, std::function<void()> unlock);
    /// The purchase form for `amount` diamonds (UnlockPopup::kDiamondsKind) or coins
    /// (kCoinsKind) (the upgrades): its only way on is the shop. Nothing while the popup or the
    /// shop shows.
    void showPurchaseForm(int amount, int kind);
    /// The popup's buttons, by UnlockPopup tag.
    void popupCallback(int tag);
    /// Takes the popup away; nothing when none shows.
    void closePopup();

    /// Opens the shop over the screen; false when it already shows or none could be built.
    bool showShop();
    /// Takes the shop away (the back key); nothing when none shows.
    void closeShop();

    void didPurchaseItemWithSuccess(bool success) override;
    void didCancelShop() override;

    bool isPopupShowing() const { return static_cast<bool>(popup_); }
    bool isShopShowing() const { return static_cast<bool>(shop_); }
    engine::Node* getPopup() const { return popup_.get(); }
    engine::Node* getShop() const { return shop_.get(); }

    /// The friends screen's scene type that asks friends for lives.
    static constexpr int kFriendsAskForLives = 0;

private:
    void show(const engine::RefPtr<engine::Node>& popup, int z, std::function<void()> unlock);
    void buyLife();
    void shopGone(bool purchased);

    engine::Node* screen_;
    int shopZ_;
    ShopHooks hooks_;
    OverlaySlot popup_;
    OverlaySlot shop_;
    // What the popup showing buys with its unlock button.
    std::function<void()> unlock_;
};

/// Tells the player, in a toast, that `stage` has been opened with diamonds (whichever screen
/// opened it).
void confirmStageUnlocked(int stage);

}  // namespace quill
