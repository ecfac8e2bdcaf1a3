#pragma once

#include <optional>
#include <string>

#include "engine/service/Keymap.h"

namespace engine {

/// What the operating system does for Platform once the game runs on a desktop: the SDL
/// backend shows real message boxes and opens the system browser. Failures are logged by the
/// implementation, which knows why they happened.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    /// A modal box with one OK button; returns when it is dismissed.
    virtual void showMessageBox(const std::string& title, const std::string& message) = 0;
    /// Hands the URL to the system's URL handler as one argument; never through a shell.
    virtual void openURL(const std::string& url) = 0;
    /// The keymap the player's desktop uses (Keymap::fromSystem: the X server's, else the
    /// system's configuration); nothing when it cannot be read.
    virtual std::optional<Keymap> systemKeymap() { return Keymap::fromSystem(); }
};

}  // namespace engine
