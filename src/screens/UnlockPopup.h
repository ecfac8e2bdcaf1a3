#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Ledger.h"
#include "engine/scene/ColorLayer.h"

/// The dialog that tells the player something costs more than they have and offers the ways to
/// get it. Every form shares one layout: a dimming layer over the visible screen holding the
/// panel "unlockPopupBg.png", a cancel button in its top-right corner, two lines of text under
/// its top edge and a bottom row that starts with a back button. The screen's popup host
/// (quill::PopupHost) adds the dimming layer (each form has its own z-order) and keeps a raw
/// pointer to it while it shows; removing the layer removes the whole popup.
///
///     auto popup = UnlockPopup::createLivesForm(diamonds, [this](int tag) {
///     unlockPopupCallback(tag); }); addChild(popup.get(), UnlockPopup::kLivesZOrder);
namespace UnlockPopup {

/// Tags handed to the host's callback. Cancel and back both carry kCancel.
enum Tag { kCancel = 0, kUnlock = 1, kShop = 2, kAskFriends = 3 };

/// One button of the bottom row after the back button; `x` is its centre, measured from the
/// panel's centre, given the button's own width.
struct RowButton {
    std::string frame;
    int tag;
    std::function<float(float ownWidth)> x;
};

struct Form {
    std::string line1;
    std::string line2;
    /// The back button's centre, from the panel's centre, given the back button's width.
    std::function<float(float backWidth)> backX;
    std::vector<RowButton> buttons;
};

/// Builds a popup of `form`; each button calls `callback` with its tag.
engine::RefPtr<engine::ColorLayer> create(const Form& form, std::function<void(int)> callback);

/// The lives form: unlock (or, with fewer than kLifePrice diamonds, shop) in the middle and ask
/// friends on the right.
engine::RefPtr<engine::ColorLayer> createLivesForm(int diamonds, std::function<void(int)> callback);

/// The stage form for a stage that needs `stars` stars, or twice as many diamonds: back and
/// unlock (or, with fewer diamonds than that, shop) as a pair around the panel's centre.
engine::RefPtr<engine::ColorLayer> createStageForm(int stars, int diamonds,
                                                   std::function<void(int)> callback);
/// What the upgrades screen shows when the player has too few diamonds (kDiamondsKind) or
/// coins (kCoinsKind) for a row costing `amount`: the amount, back and shop.
engine::RefPtr<engine::ColorLayer> createPurchaseForm(int amount, int kind,
                                                      std::function<void(int)> callback);
inline constexpr int kDiamondsKind = 1;
inline constexpr int kCoinsKind = 2;

/// What a stage needing `stars` stars costs in diamonds: the ledger's price.
constexpr int stagePrice(int stars) {
    return quill::Ledger::stagePrice(stars);
}

inline constexpr int kLivesZOrder = 999;
inline constexpr int kStageZOrder = 20;
inline constexpr int kPurchaseZOrder = 2000;
inline constexpr int kLifePrice = quill::Ledger::kLifePrice;
inline constexpr const char* kAtlas = "UnlockPopup.plist";
inline constexpr const char* kFont = "QuillFont_2.TTF";
inline constexpr float kFontSize = 35;

}  // namespace UnlockPopup
