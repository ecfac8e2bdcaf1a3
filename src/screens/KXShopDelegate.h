#pragma once

/// What the shop overlay tells whoever opened it: a screen's popup host (quill::PopupHost), or
/// a test's opener. Both operations do nothing by default; an opener overrides what it needs.
/// The shop holds its delegate without owning it.
class KXShopDelegate {
public:
    virtual ~KXShopDelegate() = default;
    /// The host reported a purchase; `success` tells whether it went through and was credited
    /// (the coins or diamonds are stored by then). On a success the opener removes the shop;
    /// on a failure the shop stays open.
    virtual void didPurchaseItemWithSuccess(bool success) { (void)success; }
    /// The player closed the shop with its back button; the shop has already removed itself.
    virtual void didCancelShop() {}
};
