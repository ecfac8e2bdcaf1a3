/*
 * Cuts a line into words in a single left-to-right pass, with one position shared between the
 * plain-word loop and the quoted-word reader, each leaving it just past what it consumed.
 */
#include "ScriptTokenizer.h"

namespace replay {

namespace {
bool isBlank(char c) {
    // Counting '\r' as blank keeps a Windows line ending from sticking to the last word.
    return c == ' ' || c == '\t' || c == '\r';
}
}  // namespace

bool ScriptTokenizer::split(const std::string& line, std::vector<std::string>& words,
                            std::string& error) {
    words.clear();
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (isBlank(line[pos])) {
            ++pos;
            continue;
        }
        std::string word;
        if (line[pos] == '"') {
            if (!readQuoted(line, pos, word, error)) return false;
        } else {
            while (pos < line.size() && !isBlank(line[pos])) {
                if (line[pos] == '"') {
                    error = "stray quote inside " + line.substr(0, pos + 1);
                    return false;
                }
                word += line[pos++];
            }
        }
        // An empty pair of quotes reaches this point too and gives an empty word.
        words.push_back(std::move(word));
    }
    return true;
}

bool ScriptTokenizer::readQuoted(const std::string& line, std::size_t& pos, std::string& word,
                                 std::string& error) {
    const std::size_t start = pos++;
    while (pos < line.size() && line[pos] != '"') {
        if (line[pos] == '\\') {
            // The '\0' marks a backslash that ends the line, reported below as an unterminated
            // quote.
            const char next = pos + 1 < line.size() ? line[pos + 1] : '\0';
            if (next != '"' && next != '\\') {
                error = next ? std::string("unknown escape \\") + next
                             : std::string("unterminated quote");
                return false;
            }
            // Stepping over the backslash lets the append below take the escaped character, so an
            // escaped quote never reaches the loop condition as a closing one.
            pos += 1;
        }
        word += line[pos++];
    }
    if (pos >= line.size()) {
        error = "unterminated quote starting at column " + std::to_string(start + 1);
        return false;
    }
    ++pos;  // the closing quote
    if (pos < line.size() && !isBlank(line[pos])) {
        error = "text right after a closing quote at column " + std::to_string(pos + 1);
        return false;
    }
    return true;
}

}  // namespace replay
