#include "game/KXWordBooster.h"

#include <string_view>

#include "engine/scene/TextField.h"
#include "game/KXParagraph.h"
#include "game/Utf8.h"

namespace {

/// Bytes taken by the first `characters` characters of `word`: a prefix never splits a
/// character. A byte that starts no character counts as one, as the field shows it.
std::size_t prefixBytes(std::string_view word, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < characters && at < word.size(); ++i)
        at += quill::decodeUtf8(word, at).bytes;
    return at;
}

/// Characters in `word`, counted the way prefixBytes steps through them.
std::size_t characterCount(std::string_view word) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < word.size(); ++count) at += quill::decodeUtf8(word, at).bytes;
    return count;
}

}  // namespace

unsigned KXWordBooster::ticksFor(const KXParagraph& paragraph, int words) {
    unsigned ticks = 0;
    for (int i = 0; i < words; ++i) {
        const auto word = paragraph.getWordAtIndex(i);
        if (!word) break;
        ticks += static_cast<unsigned>(characterCount(*word)) + 1;
    }
    return ticks;
}

bool KXWordBooster::typeNextLetter(KXParagraph& paragraph, engine::TextField& field) {
    const auto word = paragraph.getCurrentWordText();
    if (!word) return false;
    if (static_cast<std::size_t>(letter_) < characterCount(*word)) {
        field.setString(word->substr(0, prefixBytes(*word, static_cast<std::size_t>(++letter_))));
        return false;
    }
    field.setString("");
    letter_ = 0;
    return paragraph.checkForWord(word->c_str());
}
