#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/PlatformServices.h"

namespace engine {

/// What the game asks of the operating system: message boxes, the system browser, ending the
/// application. Every request is also recorded as a line ("message Title|Text",
/// "openURL http://...", "endApplication") for tests and the replay tool. Headless (the default
/// until a real window opens) only records, so tests never pop dialogs or start browsers.
/// On desktop the requests go to the services the backend installed (installSdlServices).
/// Main thread only.
class Platform {
public:
    /// Headless: record only. Desktop: also show the box / open the browser through the
    /// installed services.
    static void setHeadless(bool headless);
    static bool isHeadless();
    /// The desktop side of message boxes and URLs; null leaves only the record.
    static void setServices(std::unique_ptr<PlatformServices> services);

    /// A modal message box with one OK button (blocks until dismissed on desktop).
    static void showMessageBox(const std::string& title, const std::string& message);
    /// Hands the URL to the system's URL handler as one argument; never through a shell.
    static void openURL(const std::string& url);

    /// The installed services' answer (PlatformServices::systemKeymap) on the desktop;
    /// nothing when headless, so tests and replays see the same keyboard on any machine.
    static std::optional<Keymap> systemKeymap();

    /// Set by whoever runs the main loop (the Director or the app); it ends the loop.
    static void setEndApplicationHandler(std::function<void()> handler);
    /// Records the request and calls the handler, if one is set.
    static void endApplication();

    static const std::vector<std::string>& getRecord();
    static void clearRecord();
};

}  // namespace engine
