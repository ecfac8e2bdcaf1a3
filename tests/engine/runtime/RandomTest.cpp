/*
 * Checks that equal seeds give equal sequences, that forks repeat too, and that drawn values keep
 * to their ranges.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/runtime/SeededRandom.h"

namespace engine {
namespace {

TEST(Random, SeededSequencesRepeatAndForksAreIndependent) {
    SeededRandom a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next(), b.next());
    // Both parents fork, so they stay comparable below even if forking itself advances the parent.
    auto forkA = a.fork();
    auto forkB = b.fork();
    EXPECT_EQ(forkA->next(), forkB->next());
    // Drawing from a fork does not move the parent.
    for (int i = 0; i < 10; ++i) forkA->next();
    EXPECT_EQ(a.next(), b.next());

    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int v = a.nextInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
        const float f = a.nextFloat01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    // Both bounds are included: -2, -1, 0, 1 and 2 must each turn up within 1000 draws.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(a.nextInt(3, 3), 3);
}

}  // namespace
}  // namespace engine
