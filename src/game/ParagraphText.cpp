/*
 * Picks one level's string out of the parsed story lines and splits it into words, giving an empty
 * list when the stage or level has no text.
 */
#include "game/ParagraphText.h"

#include <cstdio>
#include <sstream>

#include "engine/base/Log.h"

std::vector<std::string> paragraphWords(const engine::Value& root, int stage, int level,
                                        int character) {
    const engine::Value& story = root[character == 2 ? "Story Line 2" : "Story Line 1"];
    char stageKey[32];
    std::snprintf(stageKey, sizeof stageKey, "Stage %d", stage);
    const engine::Value& levels = story[stageKey];
    engine::logVerbose("Levels %ld", static_cast<long>(levels.size()));
    // The type and both bounds are checked before indexing, so a missing stage or a negative level
    // ends here.
    if (levels.getType() != engine::Value::Type::Vector || level < 0 ||
        static_cast<std::size_t>(level) >= levels.size()) {
        engine::log("KXGameLayer: no paragraph for stage %d level %d in ParagraphText.plist", stage,
                    level);
        return {};
    }
    std::istringstream text(levels[static_cast<std::size_t>(level)].asString());
    std::vector<std::string> words;
    // Only the space character splits, and two in a row yield an empty piece: "a  b" gives "a", ""
    // and "b", of which the middle one is dropped.
    for (std::string word; std::getline(text, word, ' ');)
        if (!word.empty()) words.push_back(word);
    if (words.empty())
        engine::log("KXGameLayer: the paragraph of stage %d level %d has no words", stage, level);
    return words;
}
