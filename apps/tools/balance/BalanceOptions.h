#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace balance {

/// Enough for a spread; more only slows the tool.
constexpr int kMaxSeeds = 1000;

/// The command line:
///     quillmoor-balance [--out FILE] [--summary FILE] [--assets DIR] [--seed N] [--seeds N]
///                       [--speeds FROM:TO:STEP] [--errors R,R...] [--stages LIST]
///                       [--levels LIST] [--characters LIST]
/// LIST is numbers and ranges from 1, as the game shows them: "1-7", "2,5", "1-3,12".
struct BalanceOptions {
    std::string out;         // the CSV; empty: standard output
    std::string assetRoot;   // empty: $QUILL_ASSET_ROOT, else the build tree's pack
    std::string summary;     // the spread across seeds; empty: none
    std::uint32_t seed = 1;  // the first seed; the others follow it
    int seeds = 10;
    std::vector<double> speeds;      // 10 to 80 WPM in steps of 5
    std::vector<double> errorRates;  // 0, 0.05 and 0.1
    std::vector<int> stages;         // indices from 0; all seven
    std::vector<int> levels;         // indices from 0; all twelve
    std::vector<int> characters;     // the story lines, 1 and 2
    bool help = false;

    /// False with the reason in `error` for an unknown option, a missing or bad value.
    static bool parse(int argc, const char* const* argv, BalanceOptions& out, std::string& error);
    static const char* usage();
};

}  // namespace balance
