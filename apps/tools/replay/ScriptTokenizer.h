#pragma once

#include <string>
#include <vector>

namespace replay {

/// Splits one script line into words. Words are separated by spaces or tabs; a word in double
/// quotes may hold spaces, and inside quotes \" stands for a quote and \\ for a backslash.
///
///     tap-label "Play now" 2   ->   tap-label | Play now | 2
class ScriptTokenizer {
public:
    /// False, with the reason in `error`, for an unterminated quote, an unknown escape or a
    /// quote that does not start or end a word.
    static bool split(const std::string& line, std::vector<std::string>& words, std::string& error);

private:
    static bool readQuoted(const std::string& line, std::size_t& pos, std::string& word,
                           std::string& error);
};

}  // namespace replay
