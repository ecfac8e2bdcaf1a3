#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

/// Receives the host's replies to what a screen asked for. Every callback has an empty default;
/// a screen overrides the ones it needs. The callbacks arrive with the host layer.
class KXSocialAPIDelegate {
public:
    virtual ~KXSocialAPIDelegate() = default;
};

/// The one door between the screens and the host layer. For now it carries only the calls the
/// level makes without waiting for a reply; each is recorded (and logged) as a host call line,
/// "vibrateForTime 1", "updateDataOnParse" or "showAdd", which tests and the replay tool read.
///
///     KXSocialAPIController::getSharedInstance()->vibrateForTime(1);
///
/// Main thread only.
class KXSocialAPIController : public engine::Ref {
public:
    static KXSocialAPIController* getSharedInstance();
    /// Tests: drops the instance and its record.
    static void purgeSharedInstance();

    /// Host vibration for `seconds` seconds.
    void vibrateForTime(int seconds);
    /// Asks the host to refresh the cloud copy of the player's progress.
    void updateDataOnParse();
    /// Asks the host for an interstitial advert.
    void showAdd();

    /// The screen that gets the next host reply; not owned.
    void setDelegate(KXSocialAPIDelegate* delegate) { delegate_ = delegate; }
    KXSocialAPIDelegate* getDelegate() const { return delegate_; }
    /// A screen being torn down calls this, so a late reply reaches nobody.
    void nullifyDelegate() { delegate_ = nullptr; }

    /// Host calls made so far, oldest first.
    const std::vector<std::string>& getHostCalls() const { return hostCalls_; }
    void clearHostCalls() { hostCalls_.clear(); }

protected:
    KXSocialAPIController() = default;
    ~KXSocialAPIController() override = default;

private:
    template <typename T, typename... Args>
    friend engine::RefPtr<T> engine::makeRef(Args&&... args);

    void record(std::string call);

    std::vector<std::string> hostCalls_;
    KXSocialAPIDelegate* delegate_ = nullptr;
};
