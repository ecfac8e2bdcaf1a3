// quillmoor-replay: plays a script against the real game on the headless backend, or with
// --window on a real window in real time, measured.
//
//     quillmoor-replay [--data DIR] [--host DIR] [--assets DIR] [--epoch SECONDS] [--seed N]
//                      [--window [--live-input]] [--terminal [--verbose]] [--] SCRIPT OUTDIR
//
// Exit status 0 when every line ran and held, 1 when an expectation failed or the game crashed,
// 2 for a malformed script or command line. The format is described in docs/replay.md.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CrashGuard.h"
#include "HostScripting.h"
#include "ReplayOptions.h"
#include "ReplayRunner.h"
#include "ReplayScript.h"
#include "app/AssetRoot.h"
#include "app/CoachSettings.h"
#include "app/LaunchGame.h"
#include "app/Navigation.h"
#include "engine/runtime/SceneRegistry.h"
#include "screens/ScreenRegistry.h"

namespace {

constexpr int kMalformed = 2;
constexpr int kFailed = 1;

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    replay::ReplayOptions options;
    std::string error;
    if (!replay::ReplayOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "quillmoor-replay: %s\n%s", error.c_str(),
                     replay::ReplayOptions::usage());
        return kMalformed;
    }
    if (options.help) {
        std::fputs(replay::ReplayOptions::usage(), stdout);
        return 0;
    }
    std::string text;
    if (!readFile(options.script, text)) {
        std::fprintf(stderr, "quillmoor-replay: cannot read the script %s\n",
                     options.script.c_str());
        return kMalformed;
    }
    replay::ReplayScript script;
    replay::ReplayScript::Error bad;
    if (!replay::ReplayScript::parse(text, script, bad)) {
        std::fprintf(stderr, "quillmoor-replay: %s:%d: %s\n", options.script.c_str(), bad.line,
                     bad.reason.c_str());
        return kMalformed;
    }
    if (options.assetRoot.empty())
        options.assetRoot = quill::findAssetRoot({QUILL_REPLAY_ASSET_ROOT, QUILL_INSTALLED_ASSETS});

    replay::CrashGuard::install(options.script.c_str());
    replay::ReplayRunner runner(options);
    // Declared after the runner so that it ends first, while the engine still runs.
    replay::HostScripting hostScripting;
    // The same start-up as the desktop program, on the headless window the runner installed,
    // with the sandbox host on the run's host folder.
    if (!runner.start(
            [&] {
                hostScripting.install(runner.getHostDir(), options.server);
                registerScreens();
                // The coach starts off, as the replays before it were recorded; `coach on` is
                // the player's switch in the settings (the script checked the word).
                engine::SceneRegistry::getInstance()->registerCommand(
                    "coach", [](const std::vector<std::string>& args) {
                        quill::CoachSettings::setOn(args.at(0) == "on");
                        return std::string{};
                    });
                quill::Navigation::setFirstScreen(kOpeningScreen);
                quill::launchGame(nullptr);
            },
            error)) {
        std::fprintf(stderr, "quillmoor-replay: %s: start-up: %s\n", options.script.c_str(),
                     error.c_str());
        return kFailed;
    }
    return runner.run(script);
}
