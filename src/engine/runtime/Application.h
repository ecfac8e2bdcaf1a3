#pragma once

namespace engine {

/// The game's application object. The one live instance receives the launch and the
/// background/foreground events; the Director forwards the window's app events to it.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The most recently constructed application still alive, or null.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() { return true; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
