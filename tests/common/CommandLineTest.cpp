/*
 * Tests the shared command line parser and its whole number reader. A fixed option table is parsed
 * through one helper, which records what the callback receives and then the operands, so a whole
 * reading can be compared as a list of strings. Accepted forms are checked by that list, refused
 * ones by the exact error line. The number reader is tested apart, with text and limits as input.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

using quill::CommandOption;

// Two options whose names share a start, so abbreviations can be told apart or not.
const std::vector<CommandOption> kOptions = {
    {"data-dir", true}, {"data-log", true}, {"mute"}, {"help", false, 'h'}, {"frames", true}};

/// What was read, as one line per option ("--data-dir=x") and one per operand ("x").
struct Reading {
    bool ok = false;
    std::vector<std::string> seen;
    std::string error;
};

// Passing false hands the parser a null operand list, which is how a caller says it takes none; a
// stray word is then an error instead of an operand.
Reading read(std::vector<const char*> args, bool takesOperands = true) {
    args.insert(args.begin(), "program");
    Reading r;
    std::vector<std::string> operands;
    r.ok = quill::parseCommandLine(
        static_cast<int>(args.size()), args.data(), kOptions,
        [&](const std::string& option, const std::string& value, std::string& error) {
            // Stands in for a caller that rejects a value: returning false makes the parse fail,
            // and the text set here must come out unchanged as the reported error.
            if (option == "--frames" && value == "bad") {
                error = "--frames takes a number";
                return false;
            }
            // The callback gets the full long name however the option was typed, so -h and --he
            // are both recorded as --help=. An option without a value records an empty one.
            r.seen.push_back(option + "=" + value);
            return true;
        },
        takesOperands ? &operands : nullptr, r.error);
    // Operands are added after the parse, so they follow the options even when typed first: a
    // --mute b reads as --mute=, a, b. Order is kept within each group, not between the two.
    for (const std::string& o : operands) r.seen.push_back(o);
    return r;
}

TEST(CommandLine, ReadsTheGnuFormsInOrder) {
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> seen;  // options in the order given, then operands
    };
    // A double dash ends the options and is dropped itself, so --mute after it is an operand. A
    // single dash is an operand too.
    const Case cases[] = {
        {{}, {}},
        {{"--data-dir", "d", "--mute"}, {"--data-dir=d", "--mute="}},
        {{"--data-dir=d"}, {"--data-dir=d"}},
        {{"--data-dir="}, {"--data-dir="}},
        {{"--data-dir=a=b"}, {"--data-dir=a=b"}},
        {{"--data-dir", "--mute"}, {"--data-dir=--mute"}},  // a value may start with dashes
        {{"-h"}, {"--help="}},
        {{"--he"}, {"--help="}},  // an abbreviation that fits one option
        {{"--frames", "5", "--frames=6"}, {"--frames=5", "--frames=6"}},
        {{"a", "--mute", "b"}, {"--mute=", "a", "b"}},
        {{"--", "--mute", "-h"}, {"--mute", "-h"}},
        {{"a", "--", "-"}, {"a", "-"}},
        {{"-"}, {"-"}},
    };
    for (const Case& c : cases) {
        const Reading r = read(c.args);
        // The empty command line is one of the cases, and calling front() on an empty vector is
        // undefined.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.seen, c.seen);
    }
    // Read twice: the second command line starts afresh.
    EXPECT_EQ(read({"--mute"}).seen, std::vector<std::string>{"--mute="});
}

TEST(CommandLine, SaysWhatIsWrongInOneLine) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
        bool takesOperands = true;
    };
    // The error names the part at fault: in -hx the h is a known flag, so -x is reported. An
    // abbreviation that fits two options lists both, and control characters are shown as \x and
    // two hex digits.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--mute", "-hx"}, "unknown option -x"},
        {{"--data"}, "--data is ambiguous (--data-dir, --data-log)"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--mute", "--frames"}, "--frames needs a value"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--frames", "bad"}, "--frames takes a number"},
        {{"stray"}, "unexpected argument 'stray'", false},
        {{"--", "--mute"}, "unexpected argument '--mute'", false},
        // A control character in the word would break the line or reach the terminal.
        {{"--data\n"}, "unknown option --data\\x0a"},
        {{"--dat\x1b[2J"}, "unknown option --dat\\x1b[2J"},
        {{"-\t"}, "unknown option -\\x09"},
        {{"a\rb"}, "unexpected argument 'a\\x0db'", false},
    };
    for (const Case& c : cases) {
        const Reading r = read(c.args, c.takesOperands);
        EXPECT_FALSE(r.ok) << c.error;
        EXPECT_EQ(r.error, c.error);
    }
}

// Both limits are inclusive, so 10 passes for 0 to 10 and 11 does not. The whole text must be the
// number: a leading space or plus sign, which strtoll would accept, gives no value.
TEST(CommandLine, WholeNumbersStayInTheirRange) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    struct Case {
        const char* text;
        long long min, max;
        std::optional<long long> value;
    };
    // The twenty-digit case is larger than a long long can hold; it must give no value rather than
    // be clamped to kMax, which would pass as in range.
    const Case cases[] = {
        {"0", 0, 10, 0},
        {"10", 0, 10, 10},
        {"11", 0, 10, std::nullopt},
        {"-3", -5, 5, -3},
        {"-1", 0, 10, std::nullopt},
        {"4294967295", 0, 4294967295, 4294967295},
        {"4294967296", 0, 4294967295, std::nullopt},
        {"99999999999999999999", 0, kMax, std::nullopt},
        {"", 0, 10, std::nullopt},
        {"-", 0, 10, std::nullopt},
        {"+5", 0, 10, std::nullopt},
        {" 5", 0, 10, std::nullopt},
        {"5x", 0, 10, std::nullopt},
        {"1.5", 0, 10, std::nullopt},
        {"1e3", 0, 10000, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quill::wholeNumber(c.text, c.min, c.max), c.value) << '"' << c.text << '"';
}

}  // namespace
