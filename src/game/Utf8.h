#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

/// `c` as UTF-8; nothing for a value that is no code point.
std::string encodeUtf8(char32_t c);
/// The code point starting at byte `at` of `text`, and how many bytes it takes; {0, 1} for a
/// byte that starts no valid sequence and {0, 0} at or past the end.
struct DecodedChar {
    char32_t c = 0;
    std::size_t bytes = 0;
};
DecodedChar decodeUtf8(std::string_view text, std::size_t at);
/// The code points of `text`; a byte that starts no well-formed sequence (overlong forms and
/// surrogates included) is one U+FFFD.
std::u32string decodeUtf8(std::string_view text);
/// How many characters `text` holds: its bytes that are not a sequence's continuation.
std::size_t countUtf8Characters(std::string_view text);

}  // namespace quill
