#pragma once

#include <cstddef>
#include <string>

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
    /// What the player's keyboard types on the thirty letter-area keys, unshifted, named by
    /// where they sit on a US keyboard: the rows Q..P, A..; and Z../ (see kLetterKeyCount).
    /// One code point per key, 0 for a key that types no character. Empty when the system
    /// cannot say, which is also the answer of services that do not know keyboards.
    virtual std::u32string keyboardLetterKeys() { return {}; }

    /// Three rows of ten keys.
    static constexpr std::size_t kLetterKeyCount = 30;
};

}  // namespace engine
