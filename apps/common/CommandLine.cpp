#include "CommandLine.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>

namespace quill {

namespace {

// getopt_long answers with these for the long options, far from any short option's letter.
constexpr int kLongBase = 0x100;

std::string spelling(const CommandOption& option) {
    return std::string("--") + option.name;
}

/// `word` as an error line may show it: a control character (a line break, an escape) would end
/// the line or reach the terminal, so it is written as \xNN.
std::string shown(const std::string& word) {
    std::string out;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        static const char kHex[] = "0123456789abcdef";
        out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    }
    return out;
}

/// What an option the table does not hold is called: "--name" of "--name=value", or the
/// abbreviation's matches when it fits more than one.
std::string unknownOption(const std::string& word, const std::vector<CommandOption>& options) {
    const std::string given = word.substr(0, word.find('='));
    std::string matches;
    int count = 0;
    for (const CommandOption& option : options) {
        if (spelling(option).rfind(given, 0) != 0) continue;
        matches += (count++ ? ", " : "") + spelling(option);
    }
    if (given.size() > 2 && count > 1) return shown(given) + " is ambiguous (" + matches + ")";
    return "unknown option " + shown(given);
}

}  // namespace

bool parseCommandLine(int argc, const char* const* argv, const std::vector<CommandOption>& options,
                      const OptionHandler& onOption, std::vector<std::string>* operands,
                      std::string& error) {
    // getopt_long may write to what it is given; it gets copies.
    std::vector<std::string> words(argv, argv + argc);
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);

    // "-": operands come back in place (code 1), whatever POSIXLY_CORRECT says; ":": a missing
    // value is told apart from an unknown option.
    std::string shorts = "-:";
    std::vector<option> longs;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const CommandOption& o = options[i];
        longs.push_back({o.name, o.takesValue ? required_argument : no_argument, nullptr,
                         kLongBase + static_cast<int>(i)});
        if (o.shortName) shorts += std::string(1, o.shortName) + (o.takesValue ? ":" : "");
    }
    longs.push_back({nullptr, 0, nullptr, 0});
    const auto byShortName = [&](int letter) -> const CommandOption* {
        for (const CommandOption& o : options)
            if (o.shortName && o.shortName == letter) return &o;
        return nullptr;
    };
    const auto named = [&](int code) {
        if (code >= kLongBase) return spelling(options[static_cast<std::size_t>(code - kLongBase)]);
        return "-" + shown(std::string(1, static_cast<char>(code)));
    };
    const auto operand = [&](const char* word) {
        if (operands) {
            operands->push_back(word);
            return true;
        }
        error = "unexpected argument '" + shown(word) + "'";
        return false;
    };

    // 0 starts getopt afresh, so a second command line (the tests) is read from its start.
    optind = 0;
    opterr = 0;
    for (int code;
         (code = getopt_long(argc, args.data(), shorts.c_str(), longs.data(), nullptr)) != -1;) {
        if (code == 1) {
            if (!operand(optarg)) return false;
        } else if (code == ':') {
            error = named(optopt) + " needs a value";
            return false;
        } else if (code == '?') {
            if (optopt >= kLongBase)
                error = named(optopt) + " takes no value";
            else if (optopt)
                error = "unknown option -" + shown(std::string(1, static_cast<char>(optopt)));
            else
                error = unknownOption(args[optind - 1], options);
            return false;
        } else {
            const CommandOption* o = code >= kLongBase
                                         ? &options[static_cast<std::size_t>(code - kLongBase)]
                                         : byShortName(code);
            if (!o) {
                error = "unknown option " + named(code);
                return false;
            }
            if (!onOption(spelling(*o), optarg ? optarg : "", error)) return false;
        }
    }
    // After "--".
    for (int i = optind; i < argc; ++i)
        if (!operand(args[static_cast<std::size_t>(i)])) return false;
    return true;
}

std::optional<long long> wholeNumber(const std::string& text, long long min, long long max) {
    const std::size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
    if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos)
        return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace quill
