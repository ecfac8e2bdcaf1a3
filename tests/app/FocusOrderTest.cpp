/*
 * Checks keyboard focus in two forms: FocusOrder, which steps round a list of menu items past
 * those disabled or hidden, and the free functions readingOrder and moveFocus, which take
 * rectangles and answer with indices into the list given. Tables drive both, and their `what` text
 * names a failing case. Null and -1 mean no focus, both as a starting point and as a result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/FocusOrder.h"
#include "engine/scene/MenuItem.h"

namespace quill {
namespace {

TEST(FocusOrder, StepsRoundTheButtonsThatCanTakeIt) {
    // Holds the items for the whole test, since the order is handed raw pointers.
    std::vector<engine::RefPtr<engine::MenuItem>> held;
    FocusOrder order;
    for (int i = 0; i < 4; ++i) {
        held.push_back(engine::MenuItem::create());
        order.add(held.back().get());
    }
    held[1]->setEnabled(false);
    held[2]->setVisible(false);
    engine::MenuItem* const a = held[0].get();
    engine::MenuItem* const d = held[3].get();
    const auto outside = engine::MenuItem::create();

    // Each `got` is computed as the table is built, while items 0 and 3 can take focus, so the
    // disabling further down does not affect these rows.
    struct Case {
        const char* what;
        engine::MenuItem* got;
        engine::MenuItem* expected;
    } cases[] = {
        {"first", order.first(), a},
        {"next skips the disabled and the hidden", order.next(a), d},
        {"next wraps round", order.next(d), a},
        {"previous wraps round", order.previous(a), d},
        {"previous skips back", order.previous(d), a},
        {"backwards from nowhere: the last", order.previous(nullptr), d},
        {"from an item not in the order: the first", order.next(outside.get()), a},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

    // With item 0 off too, the step from d goes round the other three and ends on d itself.
    a->setEnabled(false);
    EXPECT_EQ(order.next(d), d) << "the only one left keeps it";
    d->setEnabled(false);
    EXPECT_EQ(order.first(), nullptr);
    EXPECT_EQ(FocusOrder{}.first(), nullptr);
}

// A level map's grid of three rows of four, under a top bar of a wide back button and a small
// one a little lower (still the same row), with a lone button under the grid's left half.
TEST(FocusOrder, KeysMoveByReadingOrderAndByRowsAndColumns) {
    std::vector<engine::Rect> places = {{20, 950, 200, 60}, {650, 940, 60, 60}};
    // Here y grows upwards: rows start at 600, 480 and 360, columns at 100, 250, 400 and 550, and
    // the tiles take indices 2 to 13.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            places.push_back({100.f + 150 * column, 600.f - 120 * row, 80, 80});
    places.push_back({200, 100, 120, 60});
    const int back = 0, coins = 1, lone = 14;
    auto tile = [](int row, int column) { return 2 + row * 4 + column; };

    EXPECT_EQ(readingOrder(places),
              (std::vector<int>{back, coins, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, lone}));

    // Up from tile(0, 3), centred at x 590, expects the small button centred at 680, not the wide
    // one at 120. Shift-tab from tile(1, 0), index 6, expects index 5, the end of the row above.
    struct Case {
        const char* what;
        int from;
        FocusMove move;
        int expected;
    } cases[] = {
        {"tab from none: the first", -1, FocusMove::kNext, back},
        {"shift-tab from none: the last", -1, FocusMove::kPrevious, lone},
        {"tab wraps round", lone, FocusMove::kNext, back},
        {"shift-tab goes back a row", tile(1, 0), FocusMove::kPrevious, tile(0, 3)},
        {"an arrow from none: the first", -1, FocusMove::kDown, back},
        {"right along a row", tile(1, 1), FocusMove::kRight, tile(1, 2)},
        {"left along a row", tile(1, 1), FocusMove::kLeft, tile(1, 0)},
        {"down a column", tile(0, 2), FocusMove::kDown, tile(1, 2)},
        {"up a column", tile(2, 3), FocusMove::kUp, tile(1, 3)},
        {"the row's end stays put", tile(1, 3), FocusMove::kRight, tile(1, 3)},
        {"the top row goes up to the bar above it", tile(0, 3), FocusMove::kUp, coins},
        {"down from the grid's foot to the lone button", tile(2, 1), FocusMove::kDown, lone},
        {"nothing below stays put", lone, FocusMove::kDown, lone},
        {"across the bar, though not level by centre", back, FocusMove::kRight, coins},
    };
    for (const Case& c : cases) EXPECT_EQ(moveFocus(places, c.from, c.move), c.expected) << c.what;
    EXPECT_EQ(moveFocus({}, -1, FocusMove::kNext), -1);
}

}  // namespace
}  // namespace quill
