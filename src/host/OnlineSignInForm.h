#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"

namespace engine {
class Label;
class TextField;
}  // namespace engine

namespace quill {

/// The online host's sign-in form, drawn over the running scene as the sandbox draws its
/// store box: a user name, a password (shown as bullets) and the buttons "Sign in", "Make
/// account" and "Cancel". A touch on a field takes the keyboard there. It takes every touch and
/// the back key (a cancel) while it shows.
///
/// Each button press is an entry; the form stays until the host dismisses it, so a refused
/// sign-in can show its message (setMessage) and the player try again.
class OnlineSignInForm : public engine::ColorLayer {
public:
    struct Entry {
        std::string name;
        std::string password;
        bool create = false;
        bool cancelled = false;
    };
    using OnEntry = std::function<void(const Entry&)>;

    static constexpr const char* kName = "online.signInForm";
    static constexpr const char* kSignInLabel = "Sign in";
    static constexpr const char* kCreateLabel = "Make account";
    static constexpr const char* kCancelLabel = "Cancel";

    static engine::RefPtr<OnlineSignInForm> create(OnEntry onEntry);

    /// Use create; public for createAndInit.
    explicit OnlineSignInForm(OnEntry onEntry);
    ~OnlineSignInForm() override;
    bool init() override;
    void onExit() override;

    /// The line under the fields: why the last try was refused.
    void setMessage(const std::string& message);
    /// Fills the fields as the player would type them (tests, scripts).
    void fill(const std::string& name, const std::string& password);
    /// Presses a button as the player would.
    void press(bool create);
    /// Leaves the scene without another entry.
    void dismiss();

private:
    void enter(bool create, bool cancelled);

    OnEntry onEntry_;
    engine::TextField* name_ = nullptr;
    engine::TextField* password_ = nullptr;
    engine::Label* message_ = nullptr;
};

}  // namespace quill
