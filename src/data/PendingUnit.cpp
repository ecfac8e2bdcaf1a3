/*
 * Packs a unit's number and its named writes into one line of text and unpacks it again, with
 * helpers for number lists and hex. Pairs are separated by ';' and split at their first '='.
 * Nothing is escaped, so a name may hold neither character and a value no ';'; hex text contains
 * neither.
 */
#include "data/PendingUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/RecordString.h"

namespace quill::pending {

namespace {

// Reserved: decode takes a pair of this name as the unit number, not as a write.
constexpr std::string_view kUnitField = "UNIT";

}  // namespace

// Unit 7 with one write A of 3 becomes "UNIT=7;A=3".
std::string encode(int unit, const std::vector<Write>& writes) {
    std::string out = std::string(kUnitField) + "=" + std::to_string(unit);
    for (const auto& [name, value] : writes) out += ";" + name + "=" + value;
    return out;
}

Decoded decode(std::string_view text) {
    Decoded d;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            // Decoding never fails as a whole: a pair without '=' is set aside for the caller, and
            // empty pairs vanish.
            if (!pair.empty()) d.ignored.emplace_back(pair);
        } else if (pair.substr(0, eq) == kUnitField) {
            d.unit = std::max(quill::records::leadingInt(pair.substr(eq + 1)), 0);
        } else {
            d.writes.emplace_back(std::string(pair.substr(0, eq)),
                                  std::string(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return d;
}

std::optional<std::vector<double>> numbers(std::string_view text, std::size_t count) {
    std::vector<double> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        // strtod needs a terminated string, which a view does not promise.
        const std::string part(text.substr(start, end - start));
        char* stop = nullptr;
        const double value = std::strtod(part.c_str(), &stop);
        // The empty test is needed because strtod would read "" as 0. So "1,,2" and "3x" both fail
        // the whole list.
        if (part.empty() || *stop != '\0' || !std::isfinite(value) || std::fabs(value) > 1e15)
            return std::nullopt;
        out.push_back(value);
        start = end + 1;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

std::string toHex(std::string_view text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, since a negative char would index before the table.
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view hex) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    // Accepts only what toHex writes for non-empty text: whole pairs, lower case.
    if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

}  // namespace quill::pending
