#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace quill {

/// An overlay a screen shows over itself, such as the shop or the unlock popup. The scene graph
/// owns it; the screen keeps this slot, which points at it while it shows and forgets it when it
/// goes, so the screen never reaches a freed overlay.
///
///     if (auto shop = KXShopeLayer::create(); shop && shopLayer_.show(this, shop, kShopZOrder))
///         shop->setDelegate(this);
///     ...
///     shopLayer_.remove();   // or forget() when the overlay removed itself
class OverlaySlot {
public:
    /// Adds `overlay` to `screen` at `z` and keeps it; false, adding nothing, when one already
    /// shows or there is none to show.
    bool show(engine::Node* screen, const engine::RefPtr<engine::Node>& overlay, int z) {
        if (node_ || !overlay) return false;
        screen->addChild(overlay.get(), z);
        node_ = overlay.get();
        return true;
    }
    /// Takes the overlay away with its actions and timers, and forgets it; nothing when none
    /// shows.
    void remove() {
        if (!node_) return;
        engine::Node* node = node_;
        node_ = nullptr;  // first: removing it may call back into the screen
        node->removeFromParentAndCleanup(true);
    }
    /// The overlay removed itself.
    void forget() { node_ = nullptr; }

    engine::Node* get() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

private:
    engine::Node* node_ = nullptr;
};

}  // namespace quill
