#include <gtest/gtest.h>

#include "engine/base/AffineTransform.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"

namespace engine {
namespace {

struct Counted : Ref {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

TEST(RefPtr, LastReferenceDeletesTheObject) {
    int deaths = 0;
    {
        RefPtr<Counted> a = makeRef<Counted>(&deaths);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        a.reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(AffineTransform, RotationIsClockwiseAndInverseUndoesIt) {
    const auto r = AffineTransform::rotation(90);
    const Vec2 p = r.apply(Vec2{0, 1});
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    const auto t = AffineTransform::translation(10, 20).concat(AffineTransform::scaling(2, 3)).concat(r);
    const Vec2 back = t.inverse().apply(t.apply(Vec2{5, -7}));
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, -7, 1e-4);
}

TEST(Value, LookupsOfMissingOrWrongKindsAreEmpty) {
    ValueMap m{{"a", Value(ValueVector{Value(1), Value("two")})}, {"n", Value(2.5)}};
    const Value v(m);
    EXPECT_EQ(v["a"][1].asString(), "two");
    EXPECT_EQ(v["a"][7].getType(), Value::Type::Null);
    EXPECT_EQ(v["missing"]["deeper"].asInt(), 0);
    EXPECT_EQ(v["n"].asInt(), 2);
    EXPECT_TRUE(v["n"][0].isNull());
    Value copy = v;
    copy.asValueMap()["n"] = Value(9);
    EXPECT_EQ(v["n"].asDouble(), 2.5);  // copies do not share edits
}

TEST(Log, VerboseLinesAreKeptButShownOnlyWhenAskedFor) {
    logbuffer::clear();
    for (const bool verbose : {false, true}) {
        logbuffer::setVerbose(verbose);
        testing::internal::CaptureStderr();
        log("a problem");
        logVerbose("a detail");
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("a problem"), std::string::npos);
        EXPECT_EQ(shown.find("a detail") != std::string::npos, verbose);
    }
    logbuffer::setVerbose(false);
    EXPECT_EQ(logbuffer::lines().size(), 4u);
}

}  // namespace
}  // namespace engine
