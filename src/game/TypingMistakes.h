#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/KXDBController.h"

/// What a run's typing got wrong, for the coach's memory: every press counted against the key
/// that was expected (the word's next character, or the space once the word is complete), and
/// the words submitted wrong (each once, in the order first missed, with what was typed). A
/// press after the field already went wrong expects backspace, which is no character, so it
/// is not counted: one slip is one miss, not one per letter typed after it.
///
///     // Before the character goes in:
///     const bool right = mistakes.characterTyped(word, field->getString(), text);
///     if (!paragraph->checkForWord(typed)) mistakes.wordRefused(word, typed);
///     db->addKeyTallies(mistakes.keyTallies());
class TypingMistakes {
public:
    /// A press of `character` with `typed` in the field and `word` due; true when it was the
    /// key expected. A press on a field already wrong is counted nowhere, and is not right.
    bool characterTyped(std::string_view word, std::string_view typed, std::string_view character);
    void wordRefused(const std::string& expected, const std::string& typed);
    /// A word accepted; in practice one typed right with no miss first lowers its count.
    void wordAccepted(const std::string& word);

    struct Miss {
        std::string expected;
        std::string typed;  // the first wrong submission
    };
    const std::vector<Miss>& getMisses() const { return misses_; }
    /// The expected words missed, each once, in the order first missed.
    std::vector<std::string> missedWords() const;
    /// Presses and misses per expected character, by character.
    std::vector<KXDBController::KeyTally> keyTallies() const;
    /// What the run adds to the words' miss counts: one for each word missed; in practice, also
    /// minus one for each word typed right at the first try, so practised words leave the list.
    std::vector<KXDBController::WordMisses> wordMisses(bool practice) const;

private:
    std::vector<Miss> misses_;
    std::vector<std::string> cleanWords_;  // accepted without a miss, each once
    std::map<std::string, KXDBController::KeyTally> keys_;
};
