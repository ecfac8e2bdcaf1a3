#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The text of a pending unit: the database half of a progress unit, kept in the settings store
/// between its two commits (KXDBController::kPendingKey). "UNIT=<n>;NAME=value;...": the unit's
/// number first, then its writes in order. Pure, so any text a damaged store hands back can be
/// fuzzed; KXDBController makes the writes.
namespace quill::pending {

using Write = std::pair<std::string, std::string>;

struct Decoded {
    int unit = 0;  // none: a key written before units were numbered
    std::vector<Write> writes;
    /// Parts that are no write (no '='), as they stood.
    std::vector<std::string> ignored;
};

/// Names hold no ';' or '=' and values no ';' (keys and words travel in hexadecimal).
std::string encode(int unit, const std::vector<Write>& writes);
/// Never fails: a unit number out of range reads as held to 0..INT_MAX.
Decoded decode(std::string_view text);

/// Comma-separated numbers, every one whole and finite with magnitude at most 1e15, exactly
/// `count` of them, or nothing.
std::optional<std::vector<double>> numbers(std::string_view text, std::size_t count);

/// Any bytes as lower-case hexadecimal, and back; nothing for text that is not such.
std::string toHex(std::string_view text);
std::optional<std::string> fromHex(std::string_view hex);

}  // namespace quill::pending
