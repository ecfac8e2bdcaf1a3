/*
 * Plays the word booster one tick at a time, with letter_ carrying the place in the word between
 * calls.
 */
#include "game/KXWordBooster.h"

#include "engine/scene/TextField.h"
#include "game/KXParagraph.h"

unsigned KXWordBooster::ticksFor(const KXParagraph& paragraph, int words) {
    unsigned ticks = 0;
    for (int i = 0; i < words; ++i) {
        const auto word = paragraph.getWordAtIndex(i);
        if (!word) break;
        ticks += static_cast<unsigned>(word->size()) + 1;
    }
    return ticks;
}

bool KXWordBooster::typeNextLetter(KXParagraph& paragraph, engine::TextField& field) {
    const auto word = paragraph.getCurrentWordText();
    if (!word) return false;
    if (letter_ < static_cast<int>(word->size())) {
        // For "cat" three calls show "c", "ca" and "cat" and a fourth submits, matching the size
        // plus one in ticksFor().
        field.setString(word->substr(0, static_cast<std::size_t>(++letter_)));
        return false;
    }
    field.setString("");
    letter_ = 0;
    return paragraph.checkForWord(word->c_str());
}
