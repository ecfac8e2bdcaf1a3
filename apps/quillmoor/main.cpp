// The desktop game: an SDL window and sound device around the one GameApp.
//
//     quillmoor [--frames N]
//
// --frames N runs N frames and exits with 0 (smoke tests). The asset pack is found through
// $QUILL_ASSET_ROOT, else the build tree's assets folder, else the installed data folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/AssetRoot.h"
#include "app/GameApp.h"
#include "app/LaunchGame.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SteadyFrameClock.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/Platform.h"

namespace {

struct Options {
    long long frames = 0;  // 0 = until the window closes
    bool valid = true;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            options.frames = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || options.frames <= 0) options.valid = false;
        } else {
            options.valid = false;
        }
    }
    return options;
}

std::filesystem::path executableDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path();
}

void runFrames(long long limit) {
    auto* director = engine::Director::getInstance();
    engine::SteadyFrameClock clock;
    if (limit == 0) {
        // A still screen is not redrawn, so an idle game costs next to no CPU.
        director->setSkipUnchangedFrames(true);
        director->mainLoop(clock);
        return;
    }
    for (long long frame = 0; !director->isEnded() && frame < limit; ++frame)
        director->stepFrame(
            static_cast<float>(clock.waitForNextFrame(director->getPacingInterval())));
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (!options.valid) {
        std::fprintf(stderr, "usage: %s [--frames N]\n", argv[0]);
        return 2;
    }
    const auto exeDir = executableDir(argv[0]);
    engine::FileUtils::getInstance()->setResourceRoot(
        quill::findAssetRoot((exeDir / "../../assets").string(), QUILL_INSTALLED_ASSETS));

    auto window = engine::SdlWindow::create("Quillmoor");
    if (!window) {
        engine::log("quillmoor: no window could be opened; nothing to show");
        return 1;
    }
    engine::AudioEngine::getInstance()->setDevice(std::make_unique<engine::SdlAudioDevice>());
    engine::Platform::setEndApplicationHandler([] { engine::Director::getInstance()->end(); });
    GameApp::setViewFactory(
        [](const std::string& name) { return engine::SdlWindow::create(name); });

    quill::launchGame(window.get());
    runFrames(options.frames);

    // Scenes and sounds go before the window and the device they draw and play on.
    engine::Director::getInstance()->reset();
    engine::AudioEngine::getInstance()->setDevice(nullptr);
    return 0;
}
