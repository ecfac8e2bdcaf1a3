#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/TypingMistakes.h"

namespace {

using Tally = KXDBController::KeyTally;
using Word = KXDBController::WordMisses;

/// Types `keys` into a field against `word`, one character at a time; '<' deletes one.
void type(TypingMistakes& m, const std::string& word, std::string& field, const std::string& keys) {
    for (char c : keys) {
        if (c == '<') {
            if (!field.empty()) field.pop_back();
            continue;
        }
        m.characterTyped(word, field, std::string(1, c));
        if (c != ' ') field += c;
    }
}

TEST(TypingMistakes, EachPressCountsAgainstTheKeyExpectedAndOneSlipIsOneMiss) {
    const struct {
        const char* word;
        const char* keys;
        std::vector<Tally> tallies;
    } cases[] = {
        {"the", "the ", {{" ", 1, 0}, {"e", 1, 0}, {"h", 1, 0}, {"t", 1, 0}}},
        // x for h; the letters typed after the slip expect backspace and count nothing.
        {"the", "txe<<he ", {{" ", 1, 0}, {"e", 1, 0}, {"h", 2, 1}, {"t", 1, 0}}},
        // A space before the word is complete is a miss of the next letter.
        {"on", "o n ", {{" ", 1, 0}, {"n", 2, 1}, {"o", 1, 0}}},
        // A letter after the complete word is a miss of the space.
        {"a", "ab< ", {{" ", 2, 1}, {"a", 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TypingMistakes m;
        std::string field;
        type(m, c.word, field, c.keys);
        EXPECT_EQ(m.keyTallies(), c.tallies);
    }
}

TEST(TypingMistakes, AMultiByteLetterIsOneKey) {
    TypingMistakes m;
    m.characterTyped("caf\xc3\xa9", "caf", "e");
    m.characterTyped("caf\xc3\xa9", "caf", "\xc3\xa9");
    EXPECT_EQ(m.keyTallies(), (std::vector<Tally>{{"\xc3\xa9", 2, 1}}));
}

TEST(TypingMistakes, MissedWordsComeOnceInOrderAndPracticeRetiresTheCleanOnes) {
    TypingMistakes m;
    m.wordAccepted("on");
    m.wordRefused("windy", "widny");
    m.wordRefused("windy", "windu");
    m.wordAccepted("windy");
    m.wordRefused("quill", "qill");
    m.wordAccepted("quill");
    m.wordAccepted("at");
    m.wordAccepted("on");
    EXPECT_EQ(m.missedWords(), (std::vector<std::string>{"windy", "quill"}));
    ASSERT_EQ(m.getMisses().size(), 2u);
    EXPECT_EQ(m.getMisses()[0].typed, "widny");
    EXPECT_EQ(m.wordMisses(false), (std::vector<Word>{{"windy", 1}, {"quill", 1}}));
    EXPECT_EQ(m.wordMisses(true),
              (std::vector<Word>{{"windy", 1}, {"quill", 1}, {"on", -1}, {"at", -1}}));
    // A word typed right once and missed later in the run is not clean.
    m.wordRefused("on", "no");
    EXPECT_EQ(m.wordMisses(true),
              (std::vector<Word>{{"windy", 1}, {"quill", 1}, {"on", 1}, {"at", -1}}));
}

}  // namespace
