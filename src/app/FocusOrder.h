#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/MenuItem.h"

namespace quill {

/// Where a key sends the keyboard's focus: Tab and Shift+Tab through the reading order, the
/// arrows to the nearest button that way.
enum class FocusMove { kNext, kPrevious, kLeft, kRight, kUp, kDown };

/// The indices of `places` (buttons' bounds in design space) in reading order: rows from the
/// top down, each from left to right. A place whose centre lies within the height of a row's
/// first place joins that row.
std::vector<int> readingOrder(const std::vector<engine::Rect>& places);

/// The index `move` takes the focus to from `from` (an index of `places`, or -1 for none).
/// Tab and Shift+Tab wrap round the reading order; from none they go to its first and last.
/// An arrow goes to the nearest place whose centre lies that way, a place level with it
/// (overlapping it across the way) counting as nearer than one askew, which must lie more that
/// way than across (so a grid moves by rows and columns); it stays put when none does, and
/// from none it goes to the first. -1 when there are no places.
///
///     moveFocus({{0, 0, 50, 50}, {100, 0, 50, 50}}, 0, FocusMove::kRight)   // 1
int moveFocus(const std::vector<engine::Rect>& places, int from, FocusMove move);

/// The order in which a screen lists its buttons as it builds them, in the order a player
/// reads them, for tests that check what a screen offers. The keyboard itself walks the
/// buttons it finds shown in reading order (KeyboardFocus.h), so a screen never has to list
/// them. The items are the screen's own and live as long as it; the order does not hold them.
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
