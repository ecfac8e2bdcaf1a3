#pragma once

#include <cstdint>
#include <string>

namespace replay {

/// The command line: quillmoor-replay [--data DIR] [--host DIR] [--server URL] [--assets DIR]
/// [--epoch SECONDS] [--seed N] [--window [--live-input] [--present-log FILE]]
/// [--terminal [--verbose]] [--] SCRIPT OUTDIR.
struct ReplayOptions {
    static constexpr long long kDefaultEpoch = 1767225600;  // 2026-01-01 00:00:00 UTC

    std::string script;
    std::string outDir;
    std::string dataDir;    // empty: a fresh temporary folder
    std::string hostDir;    // the sandbox host's folder; empty: a fresh temporary one
    std::string server;     // the online host's server; empty: the sandbox alone
    std::string assetRoot;  // empty: $QUILL_ASSET_ROOT, else the build tree's asset pack
    long long epoch = kDefaultEpoch;
    std::uint32_t seed = 1;
    // On a real window with the real clock, paced as the desktop program paces its frames,
    // so that what a script plays can be measured (docs/replay.md).
    bool window = false;
    // With --window: the real window's keyboard and pointer reach the game too.
    bool liveInput = false;
    // Standard error shows the log as the desktop game's terminal does: developers' lines only
    // with --verbose.
    bool terminal = false;
    bool verbose = false;
    // With --window: a line a present written here, for latency measurements (docs/replay.md).
    std::string presentLog;
    bool help = false;

    /// False with the reason in `error` for an unknown option, a missing or bad value, or a
    /// wrong number of operands.
    static bool parse(int argc, const char* const* argv, ReplayOptions& out, std::string& error);
    static const char* usage();
};

}  // namespace replay
