#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"

namespace quill {

/// The sandbox store's confirmation box, drawn over the running scene: a dimmed screen, the
/// question, which names the pack as the shop does ("Buy 10 diamonds for $0.99?"), and the
/// buttons "Buy" and "Cancel". It takes every touch and
/// the back key (a cancel) while it shows, as the store's own dialog does on a phone.
///
/// The answer comes once: a button, or kGone when the box leaves the running scene without
/// one (the scene was replaced). dismiss() takes it away without an answer.
class SandboxPurchaseBox : public engine::ColorLayer {
public:
    enum class Answer { kBuy, kCancel, kGone };
    using OnAnswer = std::function<void(Answer)>;

    static constexpr const char* kName = "sandbox.purchaseBox";
    static constexpr const char* kBuyLabel = "Buy";
    static constexpr const char* kCancelLabel = "Cancel";

    static engine::RefPtr<SandboxPurchaseBox> create(const std::string& productId,
                                                     OnAnswer onAnswer);

    /// The question the box asks about `productId`; a product of no pack is named by its id.
    static std::string question(const std::string& productId);

    /// Use create; public for createAndInit.
    SandboxPurchaseBox(std::string productId, OnAnswer onAnswer);
    bool init() override;
    void onExit() override;
    /// Leaves the scene without answering (the host that showed it is going).
    void dismiss();

private:
    void answer(Answer answer);

    std::string productId_;
    OnAnswer onAnswer_;
};

}  // namespace quill
