#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quill {

/// One option a program takes: `--name`, also `-s` when `shortName` is set, with a value
/// (`--name VALUE`, `--name=VALUE`) or without.
struct CommandOption {
    const char* name;  // without the dashes
    bool takesValue = false;
    char shortName = 0;
};

/// Called for each option in the order given, with its long spelling ("--seed", also for -h
/// given as "--help") and its value ("" for an option without one). False, with `error` set,
/// when the value cannot be used.
using OptionHandler =
    std::function<bool(const std::string& option, const std::string& value, std::string& error)>;

/// Reads the command line with getopt_long, GNU style: options and operands in any order,
/// `--name=VALUE` or `--name VALUE`, an unambiguous abbreviation of a long name, and `--` to
/// end the options (what follows is operands, even when it starts with a dash). Operands go to
/// `operands` in order; a program that takes none passes nullptr and any is refused. False
/// with one line in `error`: "unknown option --x", "--x needs a value", "--x takes no value",
/// "--x is ambiguous (--xa, --xb)", "unexpected argument 'x'", or the handler's.
bool parseCommandLine(int argc, const char* const* argv, const std::vector<CommandOption>& options,
                      const OptionHandler& onOption, std::vector<std::string>* operands,
                      std::string& error);

/// `text` as a whole number in decimal from `min` to `max`; nothing for anything else
/// (a sign but for a leading '-', spaces, a fraction, a number too large for the range).
std::optional<long long> wholeNumber(const std::string& text, long long min, long long max);

}  // namespace quill
