// quillmoor-balance: how fair the levels are. A simulated typist plays every chosen level at
// each speed and error rate through the game's own code, with no window, once for each seed,
// and the tool writes one CSV row per run and, when asked, the spread of the speed each level
// needs across the seeds (see BalanceTable.h); plot_balance.py turns them into charts.
//
//     quillmoor-balance [--out FILE] [--summary FILE] [--assets DIR] [--seed N] [--seeds N]
//                       [--speeds FROM:TO:STEP] [--errors R,R...] [--stages LIST]
//                       [--levels LIST] [--characters LIST]
//
// Exit status 0 when every run was written, 1 when the pack or the output cannot be used,
// 2 for a bad command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "BalanceOptions.h"
#include "BalanceTable.h"
#include "LevelPlay.h"
#include "app/AssetRoot.h"
#include "app/GameApp.h"
#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/Plist.h"
#include "engine/runtime/Director.h"
#include "game/ParagraphText.h"

namespace {

namespace fs = std::filesystem;

/// The game's stores in a scratch folder for the run, removed afterwards: the tool reads the
/// renew times a fresh player has and must not touch anyone's progress.
class ScratchProfile {
public:
    ScratchProfile() {
        std::string pattern = (fs::temp_directory_path() / "quill-balance-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchProfile() {
        KXZSessionController::purgeSharedInstence();
        KXDBController::purgeSharedInstence();
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchProfile(const ScratchProfile&) = delete;
    ScratchProfile& operator=(const ScratchProfile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    balance::BalanceOptions options;
    std::string error;
    if (!balance::BalanceOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "quillmoor-balance: %s\n%s", error.c_str(),
                     balance::BalanceOptions::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(balance::BalanceOptions::usage(), stdout);
        return 0;
    }
    const char* verbose = std::getenv("QUILL_VERBOSE");
    engine::logbuffer::setEcho(verbose && *verbose && std::string(verbose) != "0");

    ScratchProfile profile;
    if (profile.path().empty()) {
        std::fprintf(stderr, "quillmoor-balance: cannot make a scratch folder\n");
        return 1;
    }
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(profile.path());
    files->setResourceRoot(
        options.assetRoot.empty()
            ? quill::findAssetRoot({QUILL_BALANCE_ASSET_ROOT, QUILL_INSTALLED_ASSETS})
            : options.assetRoot);
    files->setSearchPaths({"sd", "sounds"});
    // Words are measured as the level draws them: hurdles are as wide as their words, and a
    // remover's tool takes longer over a wide one.
    engine::installSdlServices();
    auto* director = engine::Director::getInstance();
    director->setContentScaleFactor(GameApp::kResourceHeight / GameApp::kDesignHeight);
    director->setDesignResolutionSize(GameApp::kDesignWidth, GameApp::kDesignHeight);

    const engine::Value paragraphs = engine::plist::readFile("ParagraphText.plist");
    if (paragraphs.isNull()) {
        std::fprintf(stderr, "quillmoor-balance: no ParagraphText.plist in the pack at %s\n",
                     files->getResourceRoot().c_str());
        return 1;
    }

    std::ofstream file;
    if (!options.out.empty()) {
        file.open(options.out, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "quillmoor-balance: cannot write %s\n", options.out.c_str());
            return 1;
        }
    }
    std::ostream& out = options.out.empty() ? std::cout : file;
    balance::writeHeader(out);
    std::ofstream summary;
    if (!options.summary.empty()) {
        summary.open(options.summary, std::ios::binary | std::ios::trunc);
        if (!summary) {
            std::fprintf(stderr, "quillmoor-balance: cannot write %s\n", options.summary.c_str());
            return 1;
        }
        balance::writeSummaryHeader(summary);
    }

    const auto started = std::chrono::steady_clock::now();
    long runs = 0, levels = 0;
    for (int character : options.characters) {
        for (int stage : options.stages) {
            for (int level : options.levels) {
                const auto words = paragraphWords(paragraphs, stage, level, character);
                if (words.empty()) continue;  // said in the log; the other levels still run
                ++levels;
                for (double rate : options.errorRates) {
                    // Per seed, the stars each speed earned.
                    std::vector<std::vector<std::pair<double, int>>> earned(
                        static_cast<std::size_t>(options.seeds));
                    balance::LevelOutcome shape;
                    for (double wpm : options.speeds) {
                        const balance::Typist typist{wpm, rate};
                        for (int i = 0; i < options.seeds; ++i) {
                            const std::uint32_t seed = options.seed + static_cast<std::uint32_t>(i);
                            shape = balance::playLevel(words, stage, level, typist, seed);
                            balance::writeRow(out, character, typist, shape, seed);
                            earned[static_cast<std::size_t>(i)].emplace_back(wpm, shape.stars);
                            ++runs;
                        }
                    }
                    if (!summary.is_open()) continue;
                    for (int stars = 1; stars <= 3; ++stars) {
                        std::vector<std::optional<double>> needed;
                        for (const auto& seedRuns : earned)
                            needed.push_back(balance::neededSpeed(seedRuns, stars));
                        balance::writeSummaryRow(summary, character, shape, rate, stars,
                                                 balance::spreadOf(needed));
                    }
                }
                engine::logbuffer::clear();  // nobody reads it; it would only grow
            }
        }
    }
    out.flush();
    if (summary.is_open()) summary.flush();
    if (!out || (summary.is_open() && !summary)) {
        std::fprintf(stderr, "quillmoor-balance: writing the CSV failed\n");
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "quillmoor-balance: %ld runs of %ld levels in %.1f s\n", runs, levels,
                 seconds);
    return 0;
}
