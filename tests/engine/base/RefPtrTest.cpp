/*
 * Follows one object's reference count through two smart pointers.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
namespace {

struct Counted : Ref {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    // Points outside the object, so the count can still be read after deletion.
    int* deaths_;
};

TEST(RefPtr, LastReferenceDeletesTheObject) {
    int deaths = 0;
    {
        RefPtr<Counted> a = makeRef<Counted>(&deaths);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // The count falls to 1 here; b keeps the object until the block ends.
        a.reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace engine
