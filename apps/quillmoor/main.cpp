// The desktop game: an SDL window and sound device around the one GameApp.
//
//     quillmoor [--data-dir DIR] [--host-dir DIR] [--verbose] [--frames N]
//
// --data-dir DIR keeps progress in DIR instead of $XDG_DATA_HOME/quillmoor (an empty or new DIR
// is a fresh profile). --host-dir DIR is the desktop sandbox host's own folder (its friends,
// store orders and the cloud copy of progress) instead of $XDG_DATA_HOME/quillmoor-sandbox; a
// fresh profile on the same host folder gets its progress back by signing in. --verbose, or
// QUILL_VERBOSE=1, also shows the developers' log lines.
// --frames N runs N frames and exits with 0 (smoke tests). The asset pack is found through
// $QUILL_ASSET_ROOT, else the build tree's assets folder, else the installed data folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/AssetRoot.h"
#include "app/CoachSettings.h"
#include "app/GameApp.h"
#include "app/LaunchGame.h"
#include "app/Navigation.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SteadyFrameClock.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/Platform.h"
#include "host/KXSandboxHost.h"
#include "screens/ScreenRegistry.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr const char* kUsage =
    "usage: quillmoor [--data-dir DIR] [--host-dir DIR] [--verbose] [--frames N]\n"
    "  --data-dir DIR  keep progress in DIR (default $XDG_DATA_HOME/quillmoor)\n"
    "  --host-dir DIR  the sandbox host's friends, orders and cloud copy of progress\n"
    "                  (default $XDG_DATA_HOME/quillmoor-sandbox)\n"
    "  --verbose       also show the developers' log lines (or set QUILL_VERBOSE=1)\n"
    "  --frames N      run N frames, then exit\n"
    "  --help          show this and exit\n";

struct Options {
    long long frames = 0;  // 0 = until the window closes
    std::string dataDir;
    std::string hostDir;  // empty: defaultHostDir()
    bool verbose = false;
    bool help = false;
    std::string error;  // set when the command line cannot be used
};

Options parseOptions(int argc, char** argv) {
    Options options;
    const char* env = std::getenv("QUILL_VERBOSE");
    options.verbose = env && *env && std::string(env) != "0";
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--frames" || arg == "--data-dir" || arg == "--host-dir";
        if (takesValue && i + 1 >= argc) {
            options.error = arg + " needs a value";
        } else if (arg == "--frames") {
            char* end = nullptr;
            options.frames = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || options.frames <= 0)
                options.error = "--frames takes a whole number above 0";
        } else if (arg == "--data-dir") {
            options.dataDir = argv[++i];
            if (options.dataDir.empty()) options.error = "--data-dir needs a folder";
        } else if (arg == "--host-dir") {
            options.hostDir = argv[++i];
            if (options.hostDir.empty()) options.error = "--host-dir needs a folder";
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            options.error = "unknown option " + arg;
        }
    }
    return options;
}

// SDL would otherwise fall back to a driver that shows nothing, or wait on a display server
// that is not there. A driver named in SDL_VIDEODRIVER (tests use "dummy") is the user's call.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

/// Points the writable folder at `dir`, creating it; false (with the reason in `why`) when it
/// cannot be used.
bool useDataDir(const std::string& dir, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        why = ec ? ec.message() : "not a folder";
        return false;
    }
    engine::FileUtils::getInstance()->setWritablePath(std::filesystem::absolute(dir).string());
    return true;
}

// Beside the game's own data folder, never inside it, so a fresh profile keeps the host's.
std::string defaultHostDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (std::filesystem::path(xdg) / "quillmoor-sandbox").string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "./quillmoor-sandbox";
    return (std::filesystem::path(home) / ".local/share/quillmoor-sandbox").string();
}

/// The host's folder made absolute and created; false (with why) when it cannot be used.
bool useHostDir(std::string& dir, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        why = ec ? ec.message() : "not a folder";
        return false;
    }
    dir = std::filesystem::absolute(dir).string();
    return true;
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
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "quillmoor: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }
    engine::logbuffer::setVerbose(options.verbose);
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "quillmoor: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "the game needs a desktop session\n");
        return 1;
    }
    if (std::string why; !options.dataDir.empty() && !useDataDir(options.dataDir, why)) {
        std::fprintf(stderr, "quillmoor: cannot use %s for progress: %s\n", options.dataDir.c_str(),
                     why.c_str());
        return 1;
    }
    // The default folder is made when the host first writes to it, so a run that never asks
    // the host leaves nothing behind.
    std::string hostDir = options.hostDir.empty() ? defaultHostDir() : options.hostDir;
    if (std::string why; !options.hostDir.empty() && !useHostDir(hostDir, why)) {
        std::fprintf(stderr, "quillmoor: cannot use %s for the sandbox host: %s\n", hostDir.c_str(),
                     why.c_str());
        return 1;
    }
    const auto exeDir = executableDir(argv[0]);
    engine::FileUtils::getInstance()->setResourceRoot(
        quill::findAssetRoot((exeDir / "../../assets").string(), QUILL_INSTALLED_ASSETS));

    // Text, pictures and the platform's boxes and browser come from SDL, like the window.
    engine::installSdlServices();
    // The window logs why it could not open; one line is all a player needs.
    auto window = engine::SdlWindow::create("Quillmoor");
    if (!window) return 1;
    engine::AudioEngine::getInstance()->setDevice(std::make_unique<engine::SdlAudioDevice>());
    engine::Platform::setEndApplicationHandler([] { engine::Director::getInstance()->end(); });
    GameApp::setViewFactory(
        [](const std::string& name) { return engine::SdlWindow::create(name); });

    // The desktop stands in for the phone's host: sign-in, friends, the store, the cloud copy.
    auto* social = KXSocialAPIController::getSharedInstance();
    social->setHost(std::make_unique<KXSandboxHost>(hostDir));
    registerScreens();
    quill::Navigation::setFirstScreen(kOpeningScreen);
    quill::CoachSettings::setDefaultOn(true);  // the desktop's keyboard coach, unless switched off
    quill::launchGame(window.get());
    runFrames(options.frames);

    // The host takes what it shows off the scenes; scenes and sounds go before the window
    // and the device they draw and play on.
    social->setHost(nullptr);
    engine::Director::getInstance()->reset();
    engine::AudioEngine::getInstance()->setDevice(nullptr);
    return 0;
}
