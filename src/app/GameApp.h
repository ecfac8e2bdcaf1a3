#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/runtime/Application.h"

namespace engine {
class Window;
}

/// The application object the engine drives; exactly one exists for the life of the process.
/// On launch it fixes the 768 x 1024 portrait canvas, the asset search paths ("sd", "sounds")
/// and the 1/60 s frame interval, and shows the first scene; it marks the launch in the
/// settings store ("IS_FIRST_TIME") once the first frame is up. Going to the background stops the
/// frame loop; coming back restarts it with the same scene.
///
/// The platform either installs its window in the Director before launch (the desktop program
/// does) or installs a view factory that GameApp calls, with the name "My Game", when no window
/// exists. quill::launchGame (LaunchGame.h) does all of this for the desktop program and the
/// replay tool:
///
///     quill::launchGame(window.get());   // creates the one GameApp and launches it
///     director->mainLoop(frameClock);
class GameApp : public engine::Application {
public:
    /// Makes the view when the Director has none; its result is kept for the process.
    using ViewFactory = std::function<std::unique_ptr<engine::Window>(const std::string& name)>;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// Runs `task` at the start of the frame after the next one: called during launch, once the
    /// first frame is on screen. Start-up work the first picture does not need waits here, so
    /// the window shows the game as soon as it can.
    static void runAfterFirstFrame(std::function<void()> task);
    /// Appends path + "/sd", then path + "/sounds" behind the search paths set at launch.
    static void addSearchPathsForAndroid(const char* path);
    /// An empty factory restores the default, an in-memory (headless) view.
    static void setViewFactory(ViewFactory factory);

    /// The view's frame size in pixels, taken once at launch.
    static engine::Size screenSize;
    /// Becomes true when the host reports the expansion file; never reset.
    static bool isExpansionLoaded;

    static constexpr const char* kViewName = "My Game";
    static constexpr float kDesignWidth = 768;
    static constexpr float kDesignHeight = 1024;
    /// The size the art was drawn for.
    static constexpr float kResourceHeight = 1024;
};

/// Host callback: the downloaded expansion file is mounted at `path`. Logs
/// "Expansion has been loaded", sets GameApp::isExpansionLoaded and adds the expansion's
/// folders to the search paths. The host bridge calls it on the game's thread.
void expansionFileLoaded(const std::string& path);
