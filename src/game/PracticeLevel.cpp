/*
 * Builds the practice paragraph from the stored misses and opens the practice screen with the
 * powerup list emptied.
 */
#include "game/PracticeLevel.h"

#include "app/KXZSessionController.h"
#include "app/Navigation.h"

namespace quill::practice {

std::vector<std::string> paragraph(const std::vector<KXDBController::WordMisses>& missed) {
    std::vector<std::string> out;
    // Without this return an empty list would make the modulo below divide by zero.
    if (missed.empty()) return out;
    // Wraps around the list: with 5 words, 24 places give the first four words five turns and the
    // last one four.
    for (std::size_t i = 0; static_cast<int>(out.size()) < kParagraphWords; ++i)
        out.push_back(missed[i % missed.size()].word);
    return out;
}

std::vector<std::string> storedParagraph() {
    return paragraph(KXDBController::sharedInstence()->getMostMissedWords(kWordsDrawn));
}

bool hasPracticeWords() {
    return !KXDBController::sharedInstence()->getMostMissedWords(1).empty();
}

}  // namespace quill::practice

void playPracticeLevel() {
    KXZSessionController::sharedInstence()->removeAllpowerUps();
    quill::Navigation::open(quill::screen::kPracticeLevel);
}
