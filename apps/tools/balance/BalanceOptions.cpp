/*
 * Turns the command line into a filled BalanceOptions, or into one error message naming the option
 * and the text it was given. The defaults go in first, then quill::parseCommandLine hands each
 * option to a callback that passes the value to the reader for its format. The readers share one
 * contract: true with the result in `out`, or false with the reason in `error`. List readers
 * replace what was there, so a list given by the user stands instead of the default and is not
 * added to it.
 */
#include "BalanceOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "CommandLine.h"
#include "data/GameShape.h"

namespace balance {

namespace {

// Accepts a word only when the whole of it is one finite number. `out` may be overwritten even
// when the result is false, so callers use it only after a true.
bool readNumber(const std::string& word, double& out) {
    // strtod on an empty word converts nothing but leaves `end` on the terminator, which would
    // pass the test below as 0.
    if (word.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    // Trailing text such as "5x" leaves `end` before the terminator; isfinite turns away the words
    // "inf" and "nan", which strtod accepts.
    return *end == '\0' && errno == 0 && std::isfinite(out);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields no part after a final separator. Adding the empty one makes "1," two parts,
    // so the number readers reject it instead of ignoring the comma.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

/// "1-7", "2,5", "1-3,12" of numbers from 1 to `count` into indices from 0, in order given.
bool readList(const std::string& flag, const std::string& text, int count, std::vector<int>& out,
              std::string& error) {
    out.clear();
    for (const std::string& part : split(text, ',')) {
        // Splits at the first dash: "-3" has an empty left side and "1-2-3" leaves "2-3" on the
        // right, and readNumber refuses both.
        const auto dash = part.find('-');
        double first = 0, last = 0;
        const bool ok = dash == std::string::npos
                            ? readNumber(part, first) && readNumber(part, last)
                            : readNumber(part.substr(0, dash), first) &&
                                  readNumber(part.substr(dash + 1), last);
        // Numbers are read as doubles, so fractions are refused here, and the range is checked
        // before the casts to int below.
        if (!ok || first != std::floor(first) || last != std::floor(last) || first < 1 ||
            last > count || first > last) {
            error = flag + " takes numbers from 1 to " + std::to_string(count) +
                    " and ranges like 1-3, got '" + text + "'";
            return false;
        }
        // Shifts to indices from 0: "1-3,12" gives 0, 1, 2, 11. Repeats are kept, so "2,2" gives 1
        // twice.
        for (int n = static_cast<int>(first); n <= static_cast<int>(last); ++n)
            out.push_back(n - 1);
    }
    // Reached only for empty text, since each part either adds a number or fails above.
    if (out.empty()) {
        error = flag + " needs at least one number";
        return false;
    }
    return true;
}

bool readSpeeds(const std::string& text, std::vector<double>& out, std::string& error) {
    const std::vector<std::string> parts = split(text, ':');
    double from = 0, to = 0, step = 0;
    // The order matters: the count of parts is checked before they are indexed, and the step is
    // known to be positive before it divides. The last test bounds the length of the list.
    if (parts.size() != 3 || !readNumber(parts[0], from) || !readNumber(parts[1], to) ||
        !readNumber(parts[2], step) || from <= 0 || to < from || step <= 0 ||
        (to - from) / step > 10000) {
        error = "--speeds takes FROM:TO:STEP in words a minute above 0, got '" + text + "'";
        return false;
    }
    // Cleared only after validation, so a bad value leaves the earlier speeds in place.
    out.clear();
    // Counted in steps, so 0.1 steps do not drift past TO.
    const auto steps = static_cast<long>(std::floor((to - from) / step + 1e-9));
    for (long i = 0; i <= steps; ++i) out.push_back(from + static_cast<double>(i) * step);
    return true;
}

bool readRates(const std::string& text, std::vector<double>& out, std::string& error) {
    out.clear();
    for (const std::string& part : split(text, ',')) {
        double rate = 0;
        if (!readNumber(part, rate) || rate < 0 || rate >= 1) {
            error = "--errors takes chances from 0 up to (not including) 1, got '" + text + "'";
            return false;
        }
        out.push_back(rate);
    }
    return true;
}

bool readSeed(const std::string& text, std::uint32_t& out, std::string& error) {
    const auto seed = quill::wholeNumber(text, 0, std::numeric_limits<std::uint32_t>::max());
    if (!seed) {
        error = "--seed needs a whole number from 0 to 4294967295, got '" + text + "'";
        return false;
    }
    out = static_cast<std::uint32_t>(*seed);
    return true;
}

bool readSeedCount(const std::string& text, int& out, std::string& error) {
    // The upper limit also keeps the count within an int for the cast below.
    const auto count = quill::wholeNumber(text, 1, kMaxSeeds);
    if (!count) {
        error = "--seeds needs a whole number from 1 to " + std::to_string(kMaxSeeds) + ", got '" +
                text + "'";
        return false;
    }
    out = static_cast<int>(*count);
    return true;
}

}  // namespace

bool BalanceOptions::parse(int argc, const char* const* argv, BalanceOptions& out,
                           std::string& error) {
    // These literals go through the same readers as user input, so defaults and options get the
    // same conversion to indices.
    readSpeeds("10:80:5", out.speeds, error);
    out.errorRates = {0, 0.05, 0.1};
    readList("--stages", "1-7", kStageCount, out.stages, error);
    readList("--levels", "1-12", kLevelsPerStage, out.levels, error);
    out.characters = {1, 2};
    const std::vector<quill::CommandOption> table = {
        {"out", true},    {"summary", true},    {"assets", true},     {"seed", true},
        {"seeds", true},  {"speeds", true},     {"errors", true},     {"stages", true},
        {"levels", true}, {"characters", true}, {"help", false, 'h'},
    };
    // The tool takes no operands: everything it reads is named.
    return quill::parseCommandLine(
        argc, argv, table,
        [&](const std::string& arg, const std::string& value, std::string& why) {
            if (arg == "--help") out.help = true;
            if (arg == "--out") out.out = value;
            if (arg == "--summary") out.summary = value;
            if (arg == "--assets") out.assetRoot = value;
            // These four cannot fail. Help only sets a flag, and printing the usage is left to the
            // caller.
            if (arg == "--help" || arg == "--out" || arg == "--summary" || arg == "--assets")
                return true;
            if (arg == "--seed") return readSeed(value, out.seed, why);
            if (arg == "--seeds") return readSeedCount(value, out.seeds, why);
            if (arg == "--speeds") return readSpeeds(value, out.speeds, why);
            if (arg == "--errors") return readRates(value, out.errorRates, why);
            if (arg == "--stages") return readList(arg, value, kStageCount, out.stages, why);
            if (arg == "--levels") return readList(arg, value, kLevelsPerStage, out.levels, why);
            // The last option in the table, --characters, has no test of its own. A new table
            // entry needs its branch above this point, or its value would be read as a character
            // list.
            std::vector<int> characters;
            if (!readList(arg, value, 2, characters, why)) return false;
            out.characters.clear();
            // Characters are stored as 1 and 2, unlike stages and levels, so the shift made by
            // readList is undone.
            for (int index : characters) out.characters.push_back(index + 1);
            return true;
        },
        nullptr, error);
}

// The defaults quoted here are plain text: keep them in step with parse() and the initialisers in
// the struct.
const char* BalanceOptions::usage() {
    return "usage: quillmoor-balance [--out FILE] [--summary FILE] [--assets DIR] [--seed N]\n"
           "                         [--seeds N] [--speeds FROM:TO:STEP] [--errors R,R...]\n"
           "                         [--stages LIST] [--levels LIST] [--characters LIST]\n"
           "Plays every chosen level with a simulated typist at each speed and error rate,\n"
           "through the game's own paragraph, hurdles, schedule and score, once for each seed,\n"
           "and writes one CSV row per level, speed, error rate and seed.\n"
           "  --out FILE         the CSV (default: standard output)\n"
           "  --summary FILE     the speed each level needs for one, two and three stars:\n"
           "                     median, 10th and 90th percentile across the seeds\n"
           "  --assets DIR       the asset pack (default: $QUILL_ASSET_ROOT, else the build's)\n"
           "  --seed N           the first seed of the hurdle placement and the typist's slips\n"
           "                     (default 1)\n"
           "  --seeds N          how many seeds from the first, one after another (default 10)\n"
           "  --speeds F:T:S     typing speeds in words a minute of five keys (default 10:80:5)\n"
           "  --errors R,...     chances that a word is mistyped (default 0,0.05,0.1)\n"
           "  --stages LIST      stages from 1, e.g. 1-7 or 2,5 (default all)\n"
           "  --levels LIST      levels from 1 (default 1-12)\n"
           "  --characters LIST  story lines: 1 the first character's, 2 the second's (default "
           "1,2)\n"
           "  -h, --help         show this and exit\n"
           "A value follows its option as the next word or after '=' (--seed=7).\n";
}

}  // namespace balance
