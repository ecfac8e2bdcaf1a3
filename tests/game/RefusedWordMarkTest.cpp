#include <gtest/gtest.h>

#include "game/RefusedWordMark.h"

namespace {

TEST(RefusedWordMark, MarksTheFirstWholeCharacterThatDiffers) {
    const struct {
        const char* expected;
        const char* typed;
        std::size_t marked;
    } cases[] = {
        {"the", "thx", 2},
        {"the", "xhe", 0},
        {"The", "the", 0},          // letter case counts
        {"the", "", 0},             // an empty submission: the start
        {"the", "th", 2},           // a correct but short start: where "e" belongs
        {"the", "thee", 3},         // one too many: the extra letter
        {"end.", "end", 3},         // the missing full stop
        {"café", "cafe", 3},        // é typed without its accent
        {"cafe", "café", 3},        // and the other way
        {"naïve", "naïev", 3},      // counted in characters after a two-byte one
        {"Über", "über", 0},        // same length, other bytes
        {"€uro", "€ur", 3},         // a short start after a three-byte character
        {"été", "e\xCC\x81té", 0},  // e and a combining accent is not é
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusedWordMark::firstWrongCharacter(c.expected, c.typed), c.marked)
            << '"' << c.expected << "\" typed \"" << c.typed << '"';
}

}  // namespace
