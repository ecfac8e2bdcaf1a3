#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resource/Plist.h"

namespace {

constexpr int kStoryLines = 2;
constexpr int kStages = 7;
constexpr std::size_t kLevels = 12;

std::vector<std::string> splitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Letters only, so a short word with punctuation attached ("it,") never counts toward the
// hurdles a level has to place: the stricter count also satisfies the game's byte-length rule.
int countLongWords(const std::vector<std::string>& words) {
    return static_cast<int>(std::count_if(words.begin(), words.end(), [](const std::string& w) {
        return std::count_if(w.begin(), w.end(), [](unsigned char c) {
                   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
               }) > 3;
    }));
}

bool isPrintableAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c >= 0x20 && c <= 0x7e; });
}

}  // namespace

// Every level reads its paragraph by character, stage and level, and asks for
// 1 + stage + min(level, 9) hurdles on words longer than three characters; a paragraph that
// falls short silently makes its level easier, and a stray tab or double space makes a word
// the player cannot type.
TEST(ParagraphText, EveryLevelHasATypeableParagraphLongEnoughForItsHurdles) {
    const engine::Value root =
        engine::plist::readFile(QUILL_SOURCE_DIR "/assets/ParagraphText.plist");
    ASSERT_EQ(root.getType(), engine::Value::Type::Map) << "ParagraphText.plist did not load";

    for (int story = 1; story <= kStoryLines; ++story) {
        const engine::Value& storyLine = root["Story Line " + std::to_string(story)];
        ASSERT_EQ(storyLine.getType(), engine::Value::Type::Map) << "Story Line " << story;

        for (int stage = 0; stage < kStages; ++stage) {
            const std::string stageName =
                "Story Line " + std::to_string(story) + ", Stage " + std::to_string(stage);
            const engine::Value& levels = storyLine["Stage " + std::to_string(stage)];
            ASSERT_EQ(levels.getType(), engine::Value::Type::Vector) << stageName;
            ASSERT_EQ(levels.size(), kLevels) << stageName;

            std::size_t previousWordCount = 0;
            for (std::size_t level = 0; level < kLevels; ++level) {
                SCOPED_TRACE(stageName + ", level " + std::to_string(level));
                const engine::Value& entry = levels[level];
                ASSERT_EQ(entry.getType(), engine::Value::Type::String);
                const std::string text = entry.asString();
                ASSERT_FALSE(text.empty());

                EXPECT_TRUE(isPrintableAscii(text)) << text;
                EXPECT_NE(text.front(), ' ') << text;
                EXPECT_NE(text.back(), ' ') << text;
                EXPECT_EQ(text.find("  "), std::string::npos) << text;

                const std::vector<std::string> words = splitAtSpaces(text);
                EXPECT_GT(words.size(), previousWordCount) << "word counts must rise with level";
                previousWordCount = words.size();

                const int needed = 1 + stage + std::min(static_cast<int>(level), 9);
                EXPECT_GE(countLongWords(words), needed) << text;
            }
        }
    }
}
