#include "app/FocusOrder.h"

#include <algorithm>

namespace quill {

namespace {

bool canTakeFocus(const engine::MenuItem* item) {
    return item->isEnabled() && item->isVisible();
}

}  // namespace

engine::MenuItem* FocusOrder::step(const engine::MenuItem* from, int direction) const {
    const auto count = static_cast<long>(items_.size());
    if (count == 0) return nullptr;
    const auto found = std::find(items_.begin(), items_.end(), from);
    // From nowhere, forwards starts at the first item and backwards at the last.
    long at = found == items_.end() ? (direction > 0 ? -1 : count) : found - items_.begin();
    for (long tried = 0; tried < count; ++tried) {
        at = (at + direction + count) % count;
        if (canTakeFocus(items_[static_cast<std::size_t>(at)]))
            return items_[static_cast<std::size_t>(at)];
    }
    return nullptr;
}

}  // namespace quill
