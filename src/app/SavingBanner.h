#pragma once

#include <string>

#include "data/KXDBController.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
}

/// A strip along the top edge that tells the player, on every screen, that progress cannot be
/// saved, why, and where. It reads the database's savingProblem() once a second and goes as
/// soon as a save succeeds again. Like the session it is one node that every screen adopts
/// (KXZSessionController::addToScene takes it along), drawn above the screen's content.
///
/// Main thread only.
class SavingBanner : public engine::Node {
public:
    static SavingBanner* sharedInstance();
    /// Tests: drops the instance (stopping its timer).
    static void purgeSharedInstance();

    bool init() override;

    /// The banner's words for `problem`, naming its folder.
    static std::string message(const KXDBController::SavingProblem& problem);

    /// Makes the banner a child of `layer`, above its content, with its timer running.
    void addToScene(engine::Node* layer);
    /// Shows or hides the banner as the database's state now says.
    void refresh();
    /// What the banner says; empty while it is hidden.
    const std::string& shownText() const { return shown_; }

    static constexpr int kTag = 7310;
    static constexpr int kZOrder = 100000;
    static constexpr float kHeight = 32;
    static constexpr const char* kPollKey = "savingBannerPoll";

protected:
    SavingBanner() = default;
    ~SavingBanner() override = default;

private:
    template <typename T, typename... Args>
    friend engine::RefPtr<T> engine::createAndInit(Args&&... args);

    engine::Label* text_ = nullptr;
    std::string shown_;
};
