#include "ReplayOptions.h"

#include <limits>
#include <vector>

#include "ScriptValue.h"

namespace replay {

namespace {

bool readValue(int argc, const char* const* argv, int& i, std::string& value, std::string& error) {
    if (i + 1 >= argc) {
        error = std::string(argv[i]) + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}

bool readEpoch(const std::string& word, long long& out, std::string& error) {
    const auto v = ScriptValue::integer(word);
    if (!v || *v < 0) {
        error = "--epoch needs whole seconds since 1970, got '" + word + "'";
        return false;
    }
    out = *v;
    return true;
}

bool readSeed(const std::string& word, std::uint32_t& out, std::string& error) {
    const auto v = ScriptValue::integer(word);
    if (!v || *v < 0 || *v > std::numeric_limits<std::uint32_t>::max()) {
        error = "--seed needs a whole number from 0 to 4294967295, got '" + word + "'";
        return false;
    }
    out = static_cast<std::uint32_t>(*v);
    return true;
}

}  // namespace

bool ReplayOptions::parse(int argc, const char* const* argv, ReplayOptions& out,
                          std::string& error) {
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (arg == "-h" || arg == "--help") {
            out.help = true;
            return true;
        }
        if (arg == "--window") {
            out.window = true;
            continue;
        }
        if (arg == "--live-input") {
            out.liveInput = true;
            continue;
        }
        if (arg == "--data" || arg == "--host" || arg == "--assets" || arg == "--epoch" ||
            arg == "--seed") {
            if (!readValue(argc, argv, i, value, error)) return false;
            if (arg == "--data") out.dataDir = value;
            if (arg == "--host") out.hostDir = value;
            if (arg == "--assets") out.assetRoot = value;
            if (arg == "--epoch" && !readEpoch(value, out.epoch, error)) return false;
            if (arg == "--seed" && !readSeed(value, out.seed, error)) return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            operands.push_back(arg);
        }
    }
    if (out.liveInput && !out.window) {
        error = "--live-input needs --window: only a real window has a keyboard and a pointer";
        return false;
    }
    if (operands.size() != 2) {
        error = "expected SCRIPT and OUTDIR";
        return false;
    }
    out.script = operands[0];
    out.outDir = operands[1];
    return true;
}

const char* ReplayOptions::usage() {
    return "usage: quillmoor-replay [--data DIR] [--host DIR] [--assets DIR] [--epoch SECONDS]\n"
           "                        [--seed N] [--window [--live-input]] SCRIPT OUTDIR\n"
           "Runs the game headless, one script line at a time, and writes log.txt, sounds.txt,\n"
           "platform.txt, host.txt (every host call and reply), screenshots, scene dumps and\n"
           "settings dumps into OUTDIR.\n"
           "  --data DIR       the game's writable folder (default: a fresh temporary one)\n"
           "  --host DIR       the sandbox host's folder: its friends, store orders and the\n"
           "                   cloud copy of progress (default: a fresh temporary one)\n"
           "  --assets DIR     the asset pack (default: $QUILL_ASSET_ROOT, else the build's)\n"
           "  --epoch SECONDS  the wall clock at start (default 1767225600)\n"
           "  --seed N         the random seed (default 1)\n"
           "  --window         play on a real window in real time, paced as the game is, and\n"
           "                   print what the run cost (measure-start/measure-stop spans)\n"
           "  --live-input     with --window: the window's own keyboard and mouse reach the\n"
           "                   game too, beside the script's input\n"
           "Exit status: 0 every line held, 1 an expectation failed or the game crashed, 2 a\n"
           "malformed script or command line. Script commands: docs/replay.md.\n";
}

}  // namespace replay
