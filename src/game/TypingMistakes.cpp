/*
 * Counts each press against the one character that should come next, and sorts a run's words into
 * missed and clean. characterTyped fills the key tallies, wordRefused and wordAccepted fill the
 * two word lists, and the remaining methods build their results from these without changing them.
 * Nothing here empties the lists, so one object stands for one run.
 */
#include "game/TypingMistakes.h"

#include <algorithm>

namespace {

/// The bytes of the UTF-8 character starting at `at` (1 for a stray byte, so text that is
/// not UTF-8 still moves on).
std::size_t characterBytes(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the text is shortened: E2 82 as the last two bytes gives 2,
    // not 3.
    n = std::min(n, text.size() - at);
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

bool TypingMistakes::characterTyped(std::string_view word, std::string_view typed,
                                    std::string_view character) {
    // A field equal to the whole word passes this test, and the space is then expected.
    if (character.empty() || !word.starts_with(typed)) return false;
    const std::string expected =
        typed.size() == word.size()
            ? std::string(" ")
            : std::string(word.substr(typed.size(), characterBytes(word, typed.size())));
    auto& tally = keys_[expected];
    tally.key = expected;
    ++tally.typed;
    if (character == expected) return true;
    ++tally.missed;
    return false;
}

void TypingMistakes::wordRefused(const std::string& expected, const std::string& typed) {
    if (expected.empty()) return;
    const bool known = std::any_of(misses_.begin(), misses_.end(),
                                   [&](const Miss& m) { return m.expected == expected; });
    // Only the first wrong submission is kept as `typed`.
    if (!known) misses_.push_back({expected, typed});
}

void TypingMistakes::wordAccepted(const std::string& word) {
    const bool missed = std::any_of(misses_.begin(), misses_.end(),
                                    [&](const Miss& m) { return m.expected == word; });
    if (!missed && std::find(cleanWords_.begin(), cleanWords_.end(), word) == cleanWords_.end())
        cleanWords_.push_back(word);
}

std::vector<std::string> TypingMistakes::missedWords() const {
    std::vector<std::string> out;
    for (const Miss& m : misses_) out.push_back(m.expected);
    return out;
}

std::vector<KXDBController::KeyTally> TypingMistakes::keyTallies() const {
    std::vector<KXDBController::KeyTally> out;
    for (const auto& [key, tally] : keys_) out.push_back(tally);
    return out;
}

std::vector<KXDBController::WordMisses> TypingMistakes::wordMisses(bool practice) const {
    std::vector<KXDBController::WordMisses> out;
    for (const Miss& m : misses_) out.push_back({m.expected, 1});
    // A word accepted clean and refused later adds just its +1 above; without the check it would
    // add -1 too and cancel out.
    if (practice)
        for (const std::string& word : cleanWords_)
            // A word missed later in the run is no longer clean.
            if (std::none_of(misses_.begin(), misses_.end(),
                             [&](const Miss& m) { return m.expected == word; }))
                out.push_back({word, -1});
    return out;
}
