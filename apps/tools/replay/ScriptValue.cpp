/*
 * Reads single script words as numbers, file names or key names, without keeping any state.
 * Numbers pass two stages: isDecimal settles which spellings are allowed, then std::from_chars
 * converts and catches overflow. Key names come from one table that serves both the lookup and the
 * list shown in messages.
 */
#include "ScriptValue.h"

#include <cctype>
#include <charconv>

#include "engine/backend/InputEvent.h"

namespace replay {

namespace {
// Needs at least one digit, so \"\", \"-\" and \".\" fail, as do \"1e5\", \"inf\" and a second
// point.
bool isDecimal(const std::string& word, bool allowPoint) {
    std::size_t i = (!word.empty() && (word[0] == '-' || word[0] == '+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < word.size(); ++i) {
        const char c = word[i];
        // The cast matters because isdigit is undefined for negative char values, which non-ASCII
        // bytes can be.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && allowPoint && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// std::from_chars accepts a leading '-' but not a '+'.
const char* skipPlus(const std::string& word) {
    return word.c_str() + (!word.empty() && word[0] == '+' ? 1 : 0);
}
}  // namespace

std::optional<double> ScriptValue::real(const std::string& word) {
    if (!isDecimal(word, true)) return std::nullopt;
    double value = 0;
    const char* end = word.c_str() + word.size();
    const auto [ptr, ec] = std::from_chars(skipPlus(word), end, value);
    // A number too large for the type sets `ec`, so it counts as no number.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::optional<long long> ScriptValue::integer(const std::string& word) {
    if (!isDecimal(word, false)) return std::nullopt;
    long long value = 0;
    const char* end = word.c_str() + word.size();
    const auto [ptr, ec] = std::from_chars(skipPlus(word), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

bool ScriptValue::isPlainFileName(const std::string& word) {
    // Refusing a leading '.' rules out \"..\", and the loop refuses slashes, so the name stays
    // inside its folder.
    if (word.empty() || word[0] == '.') return false;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    return true;
}

std::string ScriptValue::withExtension(const std::string& name, const std::string& extension) {
    // The name must be longer than the extension: \".txt\" alone becomes \".txt.txt\".
    if (name.size() > extension.size() && name.ends_with(extension)) return name;
    return name + extension;
}

namespace {

struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey kKeys[] = {
    {"back", engine::kKeyCodeBack},          {"tab", engine::kKeyCodeTab},
    {"shift-tab", engine::kKeyCodeBackTab},  {"return", engine::kKeyCodeReturn},
    {"space", engine::kKeyCodeSpace},        {"left", engine::kKeyCodeLeft},
    {"right", engine::kKeyCodeRight},        {"up", engine::kKeyCodeUp},
    {"down", engine::kKeyCodeDown},          {"page-up", engine::kKeyCodePageUp},
    {"page-down", engine::kKeyCodePageDown},
};

}  // namespace

std::optional<int> ScriptValue::keyCode(const std::string& name) {
    for (const NamedKey& key : kKeys)
        if (name == key.name) return key.code;
    return std::nullopt;
}

std::string ScriptValue::keyNames() {
    std::string names;
    for (const NamedKey& key : kKeys) names += (names.empty() ? "" : ", ") + std::string(key.name);
    return names;
}

}  // namespace replay
