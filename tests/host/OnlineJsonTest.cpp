/*
 * Feeds JSON text to parse and checks the Value tree it yields, then sends a built tree through
 * write and back. Malformed text must give a result that tests false. The round trip compares text
 * with text, so two trees are never compared directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/OnlineJson.h"

namespace {

using quill::json::parse;
using quill::json::Value;
using quill::json::write;

TEST(OnlineJson, ReadsTheServersAnswersAndRefusesWhatIsNotJson) {
    const auto v = parse(
        R"( {"result":{"ids":["a1","b2"],"found":true,"wpm":61.5,"name":"J\u00fcrgen \ud83e\udd8a"},)"
        R"("code":null} )");
    ASSERT_TRUE(v);
    const Value& r = (*v)["result"];
    EXPECT_EQ(r["ids"].strings(), (std::vector<std::string>{"a1", "b2"}));
    EXPECT_TRUE(r["found"].boolean);
    EXPECT_EQ(r["wpm"].number, 61.5);
    EXPECT_EQ(r["name"].text, "Jürgen \xF0\x9F\xA6\x8A");
    // A missing key reads as a null Value that can itself be indexed, so chained lookups need no
    // check between steps.
    EXPECT_EQ(r["missing"]["deeper"].kind, Value::kNull);

    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "\"open", "{\"a\":1} x", "nul",
                            "\"tab\there\"", "\"\\ud800x\""})
        EXPECT_FALSE(parse(bad)) << bad;
    // The brackets balance, so only the depth of 100 can be the reason for refusal.
    EXPECT_FALSE(parse(std::string(100, '[') + std::string(100, ']'))) << "nested too deep";
}

TEST(OnlineJson, WritesWhatItReadsBackWithControlCharactersEscaped) {
    const Value v =
        Value::object({{"copy", Value::object({{"levels", Value::string("3,1,4.50;0")}})},
                       {"name", Value::string("a\"b\\c\nd\x01")},
                       {"stage", Value::num(2)},
                       {"ids", Value::array({Value::string("x")})}});
    const std::string text = write(v);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto back = parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(write(*back), text);
    EXPECT_EQ((*back)["name"].text, "a\"b\\c\nd\x01");
    EXPECT_EQ(write(Value::num(2)), "2");
}

}  // namespace
