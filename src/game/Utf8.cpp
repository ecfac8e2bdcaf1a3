/*
 * Converts between code points and UTF-8 bytes, keeping no state. The whole-string decoder
 * advances by the byte count the single-character decoder returns, which is at least 1 inside the
 * text, so its loop ends even on malformed input. Counting looks at bytes without decoding them.
 */
#include "game/Utf8.h"

namespace quill {

std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c < 0xE000) return {};
        // 0x20AC splits into 2, 0x02 and 0x2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

DecodedChar decodeUtf8(std::string_view text, std::size_t at) {
    if (at >= text.size()) return {0, 0};
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) return {lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return {0, 1};
    }
    // Tested before the loop so that text[at + i] stays in range.
    if (at + length > text.size()) return {0, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {0, 1};
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length: the least value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so it is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return {0, 1};
    return {c, length};
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const DecodedChar d = decodeUtf8(text, at);
        // {0, 1} is also a real NUL byte.
        const bool valid = d.c != 0 || text[at] == '\0';
        // A cut-off E2 82 yields two U+FFFD, one per byte.
        out.push_back(valid ? d.c : char32_t(0xFFFD));
        at += d.bytes;
    }
    return out;
}

// Malformed text can count differently from its decoded length: a lone 0x80 counts 0 here but
// decodes to one U+FFFD.
std::size_t countUtf8Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace quill
