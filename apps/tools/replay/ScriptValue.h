#pragma once

#include <optional>
#include <string>

namespace replay {

/// Reads the numbers and names scripts are made of; nullopt when a word is not one.
/// The whole word must be used: "1.5s" is not a number.
class ScriptValue {
public:
    /// Decimal real such as "3", "-2.5" or "0.25"; no exponents, no "nan" or "inf".
    static std::optional<double> real(const std::string& word);
    /// Decimal integer with an optional sign.
    static std::optional<long long> integer(const std::string& word);
    /// A file name to write under the output folder: letters, digits, '-', '_' and '.', not
    /// starting with '.'.
    static bool isPlainFileName(const std::string& word);
    /// `name` with `extension` (".png") appended unless it already ends in it, so "shot first"
    /// and "shot first.png" both write first.png.
    static std::string withExtension(const std::string& name, const std::string& extension);
    /// The key code of a key's name in scripts ("back", "tab", "shift-tab", "return", "space",
    /// "left", "right", "up", "down", "page-up", "page-down").
    static std::optional<int> keyCode(const std::string& name);
    /// Those names, comma-separated, for messages.
    static std::string keyNames();
};

}  // namespace replay
