#include <gtest/gtest.h>

#include <vector>

#include "app/FocusOrder.h"
#include "engine/scene/MenuItem.h"

namespace quill {
namespace {

TEST(FocusOrder, StepsRoundTheButtonsThatCanTakeIt) {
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

    a->setEnabled(false);
    EXPECT_EQ(order.next(d), d) << "the only one left keeps it";
    d->setEnabled(false);
    EXPECT_EQ(order.first(), nullptr);
    EXPECT_EQ(FocusOrder{}.first(), nullptr);
}

}  // namespace
}  // namespace quill
