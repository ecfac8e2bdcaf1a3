#pragma once

#include <vector>

#include "engine/scene/MenuItem.h"

namespace quill {

/// The order in which the keyboard is to move through a screen's buttons: the screen adds
/// them as it builds them, in the order a player reads them. Nothing moves the focus yet; the
/// order is kept so the keyboard can come without each screen being taken apart again.
/// The items are the screen's own and live as long as it; the order does not hold them.
///
///     focus_.add(replay);
///     focus_.add(home);
///     focus_.next(focus_.first());   // home
class FocusOrder {
public:
    void add(engine::MenuItem* item) {
        if (item) items_.push_back(item);
    }
    const std::vector<engine::MenuItem*>& items() const { return items_; }

    /// The first item that can take the focus (enabled and shown); null when none can.
    engine::MenuItem* first() const { return next(nullptr); }
    /// The item after `from` that can take the focus, round to the start; the first one when
    /// `from` is null or not in the order; null when none can.
    engine::MenuItem* next(const engine::MenuItem* from) const { return step(from, 1); }
    /// The same, backwards: the last one from nowhere.
    engine::MenuItem* previous(const engine::MenuItem* from) const { return step(from, -1); }

private:
    engine::MenuItem* step(const engine::MenuItem* from, int direction) const;

    std::vector<engine::MenuItem*> items_;
};

}  // namespace quill
