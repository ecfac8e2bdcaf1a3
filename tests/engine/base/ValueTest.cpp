/*
 * Checks that a missing key, an index past the end or a value of the wrong kind gives an empty
 * value that can itself be looked into, and that copies are independent.
 */
#include <gtest/gtest.h>

#include "engine/base/Value.h"

namespace engine {
namespace {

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

}  // namespace
}  // namespace engine
