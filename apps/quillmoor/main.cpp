// The desktop game: an SDL window and sound device around the one GameApp.
//
//     quillmoor [--data-dir DIR] [--host-dir DIR] [--server URL] [--windowed | --fullscreen]
//               [--mute] [--verbose] [--frames N] [--version] [--help]
//
// --data-dir DIR keeps progress in DIR instead of $XDG_DATA_HOME/quillmoor (an empty or new DIR
// is a fresh profile). --host-dir DIR is the desktop sandbox host's own folder (its friends,
// store orders and the cloud copy of progress) instead of $XDG_STATE_HOME/quillmoor-sandbox; a
// fresh profile on the same host folder gets its progress back by signing in. --server URL
// plays online on the game's server (scripts/server.sh prints the URL), as does the setting
// "QUILL_ONLINE_SERVER"; without either the game stays on the sandbox, offline. --mute opens no
// sound device, so nothing plays this run and the player's sound setting stays as it is.
// --verbose, or QUILL_VERBOSE=1, also shows the developers' log lines. --frames N runs N
// frames and exits with 0 (smoke tests). The command line is read GNU style (apps/common):
// --data-dir=DIR as well as --data-dir DIR, and no operands. The asset pack is found through
// $QUILL_ASSET_ROOT, else <exe>/../share/quillmoor (<exe>/../share/games/quillmoor as packaged:
// an installed game, wherever its prefix), else the build tree's assets folder, else the folder
// the build was configured to install it to.
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "CommandLine.h"
#include "app/AssetRoot.h"
#include "app/CoachSettings.h"
#include "app/GameApp.h"
#include "app/LaunchGame.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/FontCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SteadyFrameClock.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/Platform.h"
#include "engine/service/SettingsStore.h"
#include "host/KXOnlineHost.h"
#include "host/KXSandboxHost.h"
#include "host/SandboxHostDir.h"
#include "screens/ScreenRegistry.h"
#include "social/KXSocialAPIController.h"

namespace {

constexpr const char* kUsageLine =
    "usage: quillmoor [--data-dir DIR] [--host-dir DIR] [--server URL]\n"
    "                 [--windowed | --fullscreen] [--mute] [--verbose] [--frames N] [--version] "
    "[--help]\n";

constexpr const char* kHelp =
    "Quillmoor, a typing game: type each word of the paragraph before the time runs out.\n"
    "\n"
    "  --data-dir DIR  keep progress and settings in DIR (an empty DIR is a fresh profile)\n"
    "  --host-dir DIR  keep the sandbox host's friends, orders and cloud copy of progress\n"
    "                  in DIR\n"
    "  --server URL    play online on the game's server at URL (friends, lives and\n"
    "                  results between players); without it the sandbox plays offline\n"
    "  --windowed      play in a window\n"
    "  --fullscreen    fill the screen\n"
    "  --mute          no music or sound effects this run (the sound setting is kept)\n"
    "  --verbose       also show the developers' log lines (or set QUILL_VERBOSE=1)\n"
    "  --frames N      run N frames (1 to 5184000, a day's worth), then exit\n"
    "  --version       show the version and exit\n"
    "  -h, --help      show this and exit\n"
    "A value follows its option as the next word or after '=' (--data-dir=DIR).\n"
    "\n"
    "Keys in the game:\n"
    "  F11                  switch between a window and full screen\n"
    "  Escape               pause the level, or go back a screen\n"
    "  Tab, Shift+Tab       move the focus ring over a screen's buttons\n"
    "  arrow keys           move it up, down, left or right\n"
    "  Return, Space        press the button it is on (or put a card away)\n"
    "  Page Up, Page Down   turn the stage pages (the arrows too, from a stage)\n"
    "\n"
    "Where things live:\n"
    "  progress and settings  $XDG_DATA_HOME/quillmoor, else ~/.local/share/quillmoor\n"
    "  sandbox host's state   $XDG_STATE_HOME/quillmoor-sandbox,\n"
    "                         else ~/.local/state/quillmoor-sandbox\n"
    "  the asset pack         <the game's folder>/" QUILL_PACK_FROM_GAMEDIR
    "\n"
    "                         (or $QUILL_ASSET_ROOT)\n";

enum class Screen { Unchanged, Windowed, Fullscreen };

// The server to play online on when --server names none.
constexpr const char* kServerSetting = "QUILL_ONLINE_SERVER";

struct Options {
    long long frames = 0;  // 0 = until the window closes
    std::string dataDir;
    std::string hostDir;  // empty: quill::defaultSandboxHostDir()
    std::string server;   // empty: the setting's, else the sandbox
    Screen screen = Screen::Unchanged;
    bool mute = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    std::string error;  // set when the command line cannot be used
};

// A day of frames at the game's 60 a second: more than any smoke test, and no overflow.
constexpr long long kMostFrames = 5184000;

Options parseOptions(int argc, char** argv) {
    Options options;
    const char* env = std::getenv("QUILL_VERBOSE");
    options.verbose = env && *env && std::string(env) != "0";
    const std::vector<quill::CommandOption> table = {
        {"data-dir", true},   {"host-dir", true}, {"server", true},
        {"windowed"},         {"fullscreen"},     {"mute"},
        {"verbose"},          {"frames", true},   {"version"},
        {"help", false, 'h'},
    };
    // The game takes no operands: a plain word is refused, not taken as an option.
    quill::parseCommandLine(
        argc, argv, table,
        [&](const std::string& arg, const std::string& value, std::string& error) {
            if (arg == "--frames") {
                const auto frames = quill::wholeNumber(value, 1, kMostFrames);
                if (!frames)
                    error = "--frames takes a whole number from 1 to 5184000, got '" + value + "'";
                options.frames = frames.value_or(0);
            } else if (arg == "--data-dir" || arg == "--host-dir") {
                (arg == "--data-dir" ? options.dataDir : options.hostDir) = value;
                if (value.empty()) error = arg + " needs a folder";
            } else if (arg == "--server") {
                options.server = value;
                if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
                    error = "--server takes an http:// or https:// URL, got '" + value + "'";
            } else if (arg == "--windowed" || arg == "--fullscreen") {
                // The last one given wins, as with most desktop programs.
                options.screen = arg == "--fullscreen" ? Screen::Fullscreen : Screen::Windowed;
            } else if (arg == "--mute") {
                options.mute = true;
            } else if (arg == "--verbose") {
                options.verbose = true;
            } else if (arg == "--help") {
                options.help = true;
            } else {
                options.version = true;
            }
            return error.empty();
        },
        nullptr, options.error);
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

/// Without --data-dir, why the default folder for progress cannot be used, said as one line
/// naming the variable it comes from and the way out; empty when it can be used. Unchecked, a
/// run would play on saving nothing and say so in many lines.
std::string defaultDataDirProblem() {
    const std::string xdg = engine::FileUtils::xdgHome("XDG_DATA_HOME");
    const char* variable = xdg.empty() ? "HOME" : "XDG_DATA_HOME";
    const char* home = xdg.empty() ? std::getenv("HOME") : xdg.c_str();
    const char* wayOut = "; give the game a folder for progress with --data-dir DIR";
    if (!home || !*home) return std::string("quillmoor: HOME is not set") + wayOut;
    const std::string base = home;
    std::string why;
    // A data home that is not there yet is made, as it would be; a home that is not is no home.
    std::error_code ec;
    const bool exists = std::filesystem::exists(base, ec);
    if (exists ? !std::filesystem::is_directory(base, ec) : xdg.empty()) {
        why = exists ? "not a folder" : "no such folder";
    } else {
        // The folder FileUtils picks, made here so that its own complaints never come.
        const std::string dir = base + (xdg.empty() ? "/.local/share/quillmoor" : "/quillmoor");
        std::filesystem::create_directories(dir, ec);
        // access() also sees a read-only mount, which file modes do not show to root.
        if (ec)
            why = ec.message();
        else if (::access(dir.c_str(), W_OK) != 0)
            why = std::error_code(errno, std::generic_category()).message();
    }
    if (why.empty()) return "";
    return std::string("quillmoor: ") + variable + " (" + base + ") cannot hold progress (" + why +
           ")" + wayOut;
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

// The window opens at the size the player last left it (fitted to the screen if that has
// shrunk since); the first start fits the screen.
constexpr const char* kWindowWidthKey = "WINDOW_WIDTH";
constexpr const char* kWindowHeightKey = "WINDOW_HEIGHT";

engine::SdlWindow::Options rememberedWindow() {
    auto* settings = engine::SettingsStore::getInstance();
    engine::SdlWindow::Options options;
    options.width = settings->getIntegerForKey(kWindowWidthKey, 0);
    options.height = settings->getIntegerForKey(kWindowHeightKey, 0);
    return options;
}

void rememberWindow(const engine::SdlWindow& window) {
    const engine::Size size = window.getWindowedSize();
    auto* settings = engine::SettingsStore::getInstance();
    if (size.width <= 0 || size.height <= 0) return;
    if (settings->getIntegerForKey(kWindowWidthKey, 0) == int(size.width) &&
        settings->getIntegerForKey(kWindowHeightKey, 0) == int(size.height))
        return;
    settings->beginTransaction();
    settings->setIntegerForKey(kWindowWidthKey, int(size.width));
    settings->setIntegerForKey(kWindowHeightKey, int(size.height));
    settings->commitTransaction();
}

// Milliseconds since the kernel started this process, so loading the program and its libraries
// counts too; -1 when /proc cannot say. The kernel keeps the start in clock ticks.
long long msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // The command name (field 2) may hold spaces; the fields after its ')' are plain numbers.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    timespec now{};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const long long nowMs = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
    return nowMs - static_cast<long long>(startTicks * 1000 / ticksPerSecond);
}

void runFrames(long long limit) {
    auto* director = engine::Director::getInstance();
    // A still screen is not redrawn, so an idle game costs next to no CPU.
    if (limit == 0) director->setSkipUnchangedFrames(true);
    // The first frame at once rather than a frame interval after the clock starts; on its own,
    // so the time it took to show can be told.
    engine::SteadyFrameClock clock;
    director->stepFrame(0);
    engine::logVerbose("first frame shown after %lld ms", msSinceProcessStart());
    if (limit == 0) {
        director->mainLoop(clock);
        return;
    }
    for (long long frame = 1; !director->isEnded() && frame < limit; ++frame)
        director->stepFrame(static_cast<float>(director->waitForNextFrame(clock)));
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "quillmoor: %s\n%sTry 'quillmoor --help' for more.\n",
                     options.error.c_str(), kUsageLine);
        return 2;
    }
    if (options.help) {
        std::printf("%s\n%s", kUsageLine, kHelp);
        return 0;
    }
    if (options.version) {
        std::printf("quillmoor %s\n", QUILL_VERSION);
        return 0;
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
    if (options.dataDir.empty()) {
        if (const std::string problem = defaultDataDirProblem(); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
    }
    // The default folder is made when the host first writes to it, so a run that never asks
    // the host leaves nothing behind.
    std::string hostDir =
        options.hostDir.empty() ? quill::defaultSandboxHostDir() : options.hostDir;
    if (std::string why; !options.hostDir.empty() && !useHostDir(hostDir, why)) {
        std::fprintf(stderr, "quillmoor: cannot use %s for the sandbox host: %s\n", hostDir.c_str(),
                     why.c_str());
        return 1;
    }
    // Beside the program first, so an installed game finds its own pack whatever the prefix;
    // a game run from the build tree (apps/quillmoor/) has none there and finds the tree's.
    const auto exeDir = executableDir(argv[0]);
    const std::string assets =
        quill::findAssetRoot({(exeDir / QUILL_PACK_FROM_GAMEDIR).string(),
                              (exeDir / "../../assets").string(), QUILL_INSTALLED_ASSETS});
    engine::FileUtils::getInstance()->setResourceRoot(assets);
    engine::logVerbose("quillmoor: the asset pack is in %s", assets.c_str());

    // Text, pictures and the platform's boxes and browser come from SDL, like the window.
    engine::installSdlServices();
    // The window logs why it could not open; one line is all a player needs.
    auto windowOptions = rememberedWindow();
    // The menu entry's id, so the desktop ties the window to the entry and its icon.
    windowOptions.appId = "com.quillmoor.Quillmoor";
    windowOptions.iconFile = assets + "/sd/windowIcon.png";
    auto window = engine::SdlWindow::create("Quillmoor", windowOptions);
    if (!window) return 1;
    if (options.screen != Screen::Unchanged)
        window->setFullscreen(options.screen == Screen::Fullscreen);
    // Muted, the engine keeps its silent device: nothing plays, and the stored sound setting
    // (which the settings panel shows and changes) is left as the player chose it.
    if (!options.mute)
        engine::AudioEngine::getInstance()->setDevice(std::make_unique<engine::SdlAudioDevice>());
    engine::Platform::setEndApplicationHandler([] { engine::Director::getInstance()->end(); });
    GameApp::setViewFactory(
        [](const std::string& name) { return engine::SdlWindow::create(name); });

    // The desktop stands in for the phone's host: sign-in, friends, the store, the cloud copy.
    auto* social = KXSocialAPIController::getSharedInstance();
    if (options.server.empty())
        social->setHost(std::make_unique<KXSandboxHost>(hostDir));
    else
        social->setHost(std::make_unique<KXOnlineHost>(options.server, hostDir));
    registerScreens();
    quill::Navigation::setFirstScreen(kOpeningScreen);
    quill::CoachSettings::setDefaultOn(true);  // the desktop's keyboard coach, unless switched off
    quill::launchGame(window.get());
    // The setting is read once the game has opened its store; the sandbox answered nothing yet.
    if (const std::string server =
            engine::SettingsStore::getInstance()->getStringForKey(kServerSetting);
        options.server.empty() && !server.empty())
        social->setHost(std::make_unique<KXOnlineHost>(server, hostDir));
    // Which files the house fonts are (a packaged pack's are links to the system's fonts), and
    // a missing one said at start rather than at the first label.
    for (auto font : {quill::HouseFont::kDisplay, quill::HouseFont::kText})
        engine::FontCache::getInstance()->resolve(quill::houseFontFile(font));
    runFrames(options.frames);
    // A save the disk refused while playing is tried once more; failing that, the settings
    // store keeps it for the next start.
    KXDBController::sharedInstence()->saveUnsavedProgress();

    // The host takes what it shows off the scenes; scenes and sounds go before the window
    // and the device they draw and play on.
    social->setHost(nullptr);
    rememberWindow(*window);
    engine::Director::getInstance()->reset();
    engine::AudioEngine::getInstance()->setDevice(nullptr);
    return 0;
}
