/*
 * Reads the replay tool's command line into a ReplayOptions and holds its help text. parse() hands
 * a table of options to quill::parseCommandLine, whose callback stores each value, with
 * readEpoch() and readSeed() checking the two numeric ones. Rules that involve several options,
 * and the count of operands, are checked once the whole line has been read. The first problem
 * found ends the parse with false and a message in error.
 */
#include "ReplayOptions.h"

#include <limits>
#include <vector>

#include "CommandLine.h"

namespace replay {

namespace {

// Up to the last second of the year 9999, which any clock the game meets can show.
constexpr long long kLatestEpoch = 253402300799;

// On failure out is left untouched and error quotes the word as it was given.
bool readEpoch(const std::string& word, long long& out, std::string& error) {
    const auto v = quill::wholeNumber(word, 0, kLatestEpoch);
    if (!v) {
        error = "--epoch needs whole seconds since 1970, up to the end of 9999, got '" + word + "'";
        return false;
    }
    out = *v;
    return true;
}

// Like readEpoch(), this writes out only on success.
bool readSeed(const std::string& word, std::uint32_t& out, std::string& error) {
    const auto v = quill::wholeNumber(word, 0, std::numeric_limits<std::uint32_t>::max());
    if (!v) {
        error = "--seed needs a whole number from 0 to 4294967295, got '" + word + "'";
        return false;
    }
    // The upper bound given to wholeNumber makes this cast lossless: 4294967295 is kept as it is,
    // and 4294967296 has already been refused instead of wrapping to 0.
    out = static_cast<std::uint32_t>(*v);
    return true;
}

}  // namespace

// True does not always mean there is a script to run: with --help, script and outDir are not
// filled in, so the caller must look at help first. After false, out may already hold some of the
// options.
bool ReplayOptions::parse(int argc, const char* const* argv, ReplayOptions& out,
                          std::string& error) {
    // The second field says whether the option takes a value. A new option needs a row here and a
    // branch in the callback below; with the row alone, the callback would accept it and do
    // nothing.
    const std::vector<quill::CommandOption> table = {
        {"data", true},        {"host", true},      {"server", true},   {"assets", true},
        {"epoch", true},       {"seed", true},      {"window", false},  {"live-input", false},
        {"present-log", true}, {"terminal", false}, {"verbose", false}, {"help", false, 'h'},
    };
    std::vector<std::string> operands;
    const bool read = quill::parseCommandLine(
        argc, argv, table,
        [&](const std::string& option, const std::string& value, std::string& why) {
            // Names arrive here with their dashes, unlike in the table. A value stored twice keeps
            // the later one, and the folders, the server and the log path are taken as given,
            // without a check.
            if (option == "--data") out.dataDir = value;
            if (option == "--host") out.hostDir = value;
            if (option == "--server") out.server = value;
            if (option == "--assets") out.assetRoot = value;
            if (option == "--window") out.window = true;
            if (option == "--live-input") out.liveInput = true;
            if (option == "--terminal") out.terminal = true;
            if (option == "--verbose") out.verbose = true;
            if (option == "--present-log") out.presentLog = value;
            if (option == "--help") out.help = true;
            // These two can refuse their value, so their result is returned directly and the
            // reason travels back through why.
            if (option == "--epoch") return readEpoch(value, out.epoch, why);
            if (option == "--seed") return readSeed(value, out.seed, why);
            return true;
        },
        &operands, error);
    if (!read) return false;
    // Comes before the checks below so that --help works without SCRIPT and OUTDIR. A line that
    // could not be read has already failed above, even if it holds --help.
    if (out.help) return true;
    // Tested after all options are in, so their order does not matter: --live-input may stand
    // before --window.
    if (out.liveInput && !out.window) {
        error = "--live-input needs --window: only a real window has a keyboard and a pointer";
        return false;
    }
    if (out.verbose && !out.terminal) {
        error = "--verbose needs --terminal: without it the log goes to OUTDIR/log.txt only";
        return false;
    }
    if (!out.presentLog.empty() && !out.window) {
        error = "--present-log needs --window: a headless run presents nothing";
        return false;
    }
    // Both too few and too many are refused. With three or more operands the message names the
    // first surplus one, operands[2], which is read only when it exists.
    if (operands.size() != 2) {
        error = operands.size() < 2
                    ? "expected SCRIPT and OUTDIR"
                    : "expected SCRIPT and OUTDIR only, not also '" + operands[2] + "'";
        return false;
    }
    out.script = operands[0];
    out.outDir = operands[1];
    return true;
}
// One string literal, so the caller has nothing to free. The limits and defaults in it are typed
// by hand: a change to kLatestEpoch, the seed's range or a default has to be repeated here.
const char* ReplayOptions::usage() {
    return "usage: quillmoor-replay [--data DIR] [--host DIR] [--server URL] [--assets DIR]\n"
           "                        [--epoch SECONDS] [--seed N]\n"
           "                        [--window [--live-input] [--present-log FILE]]\n"
           "                        [--terminal [--verbose]] [--] SCRIPT OUTDIR\n"
           "Runs the game headless, one script line at a time, and writes log.txt, sounds.txt,\n"
           "platform.txt, host.txt (every host call and reply), screenshots, scene dumps and\n"
           "settings dumps into OUTDIR.\n"
           "  --data DIR       the game's writable folder (default: a fresh temporary one)\n"
           "  --host DIR       the sandbox host's folder: its friends, store orders and the\n"
           "                   cloud copy of progress (default: a fresh temporary one)\n"
           "  --server URL     the online host on the game's server at URL in place of the\n"
           "                   sandbox's friends, lives, results and cloud copy\n"
           "  --assets DIR     the asset pack (default: $QUILL_ASSET_ROOT, else the build's)\n"
           "  --epoch SECONDS  the wall clock at start, 0 to 253402300799 (default 1767225600)\n"
           "  --seed N         the random seed, 0 to 4294967295 (default 1)\n"
           "  --window         play on a real window in real time, paced as the game is, and\n"
           "                   print what the run cost (measure-start/measure-stop spans)\n"
           "  --live-input     with --window: the window's own keyboard and mouse reach the\n"
           "                   game too, beside the script's input\n"
           "  --present-log FILE  with --window: a line a present (its time on the monotonic\n"
           "                   clock, the frame's start, the window's typed characters so far)\n"
           "  --terminal       also show the log on standard error as the game does: the\n"
           "                   player's lines only\n"
           "  --verbose        with --terminal: the developers' lines too\n"
           "  -h, --help       show this and exit\n"
           "A value follows its option as the next word or after '=' (--seed=7); '--' ends the\n"
           "options, so a SCRIPT named with a leading dash can be given.\n"
           "Exit status: 0 every line held, 1 an expectation failed or the game crashed, 2 a\n"
           "malformed script or command line. Script commands: docs/replay.md.\n";
}

}  // namespace replay
