/*
 * Checks the conversion between the game's UTF-8 and Java's UTF-16, first on the two functions
 * alone and then through real Java strings in the VM. Malformed input is never refused: the bad
 * parts become U+FFFD and the caller is told through a flag. The VM tests add what the plain
 * functions cannot show, namely that a repair writes one log line and that a Java null stays
 * distinct from an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "JniFixture.h"
#include "social/jni/JniStrings.h"

namespace quill::testing {
namespace {

using quill::jni::utf16ToUtf8;
using quill::jni::utf8ToUtf16;

// U+1F98A, the fox, outside the BMP: four bytes in UTF-8, a surrogate pair in UTF-16.
constexpr const char* kFox = "🦊";
constexpr const char16_t* kFox16 = u"\xD83E\xDD8A";
constexpr char16_t kBad = 0xFFFD;

// One U+FFFD replaces the longest run that could still have begun a valid sequence. E2 82 before
// "-" is such a run and gives one, whereas E0 cannot be followed by 80, so E0 80 AF gives three.
// The byte that breaks a sequence is read afresh, which is why é survives after a stray C3.
TEST(JniStrings, Utf8BecomesUtf16WithEachBadSubpartReplacedOnce) {
    const struct {
        const char* name;
        // A std::string built with an explicit length, so the U+0000 row keeps all three
        // characters instead of ending at the zero.
        std::string utf8;
        std::u16string utf16;
        bool repaired;
    } cases[] = {
        {"ASCII", "sb-1,sb-2", u"sb-1,sb-2", false},
        {"accents", "Renée Jürgen", u"Ren\u00E9e J\u00FCrgen", false},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC", false},
        {"emoji as a surrogate pair", std::string("Mika ") + kFox,
         u"Mika " + std::u16string(kFox16), false},
        {"the largest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", false},
        {"U+0000 is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3), false},
        {"empty", "", u"", false},
        {"stray continuation byte", "a\x80z", {u'a', kBad, u'z'}, true},
        {"overlong two-byte slash", "\xC0\xAF", {kBad, kBad}, true},
        {"overlong three-byte form", "\xE0\x80\xAF", {kBad, kBad, kBad}, true},
        {"encoded surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}, true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}, true},
        {"byte never used", "\xFF", {kBad}, true},
        {"emoji cut short at the end", "x\xF0\x9F\xA6", {u'x', kBad}, true},
        {"sequence cut short by ASCII", "\xE2\x82-", {kBad, u'-'}, true},
        {"lead byte after a lead byte", "\xC3é", {kBad, u'\u00E9'}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so the function must write the flag in
        // both outcomes.
        bool repaired = !c.repaired;
        EXPECT_EQ(utf8ToUtf16(c.utf8, &repaired), c.utf16);
        EXPECT_EQ(repaired, c.repaired);
        // Repaired text cannot make the round trip: a stray 80 would come back as EF BF BD.
        if (!c.repaired) {
            EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << "the way back";
        }
    }
}

TEST(JniStrings, Utf16BecomesUtf8WithLoneSurrogatesReplaced) {
    const std::string bad = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        // Some literals are split before "a" because it is a hex digit and would otherwise be read
        // as part of the \x escape.
        std::u16string utf16;
        std::string utf8;
        bool repaired;
    } cases[] = {
        {"pair joined", kFox16, kFox, false},
        {"U+FFFD itself is no repair", u"\uFFFD", bad, false},
        {"lone high surrogate at the end", u"ab\xD83E", "ab" + bad, true},
        {"lone high surrogate before ASCII",
         u"\xD83E"
         u"a",
         bad + "a", true},
        {"lone low surrogate",
         u"\xDD8A"
         u"a",
         bad + "a", true},
        {"pair in the wrong order", u"\xDD8A\xD83E", bad + bad, true},
        {"high, then a whole pair", u"\xD83E\xD83E\xDD8A", bad + kFox, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool repaired = !c.repaired;
        EXPECT_EQ(utf16ToUtf8(c.utf16, &repaired), c.utf8);
        EXPECT_EQ(repaired, c.repaired);
    }
}

using JniStringsInJava = JniTest;

// JNI's own UTF functions use a modified UTF-8 without four-byte forms, so the fox arriving as one
// code point is the case to watch.
TEST_F(JniStringsInJava, GameTextReachesJavaAsItsCodePoints) {
    EXPECT_EQ(gameTextInJava(std::string("Inès ") + kFox), R"("In\u{E8}s \u{1F98A}")");
    EXPECT_EQ(gameTextInJava(""), R"("")");
    EXPECT_TRUE(logLines().empty());

    EXPECT_EQ(gameTextInJava("a\xFFz"), R"("a\u{FFFD}z")");
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(JniStringsInJava, JavaTextReachesTheGameAsUtf8) {
    EXPECT_EQ(javaTextInGame(R"(S\u{F8}ren \u{1F98A})"), std::string("Søren ") + kFox);
    EXPECT_EQ(javaTextInGame(""), std::string());
    EXPECT_EQ(javaTextInGame("null"), std::nullopt);
    EXPECT_TRUE(logLines().empty());

    // Java strings may hold a lone surrogate, which has no UTF-8 form, so it is replaced and
    // logged once.
    EXPECT_EQ(javaTextInGame(R"(a\u{D83E}b)"), "a\uFFFDb");
    EXPECT_EQ(logLines().size(), 1u);
}

}  // namespace
}  // namespace quill::testing
