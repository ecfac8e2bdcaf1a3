#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// The bounce curve played backwards in time: three growing bounces, then the leap to 1.
class EaseBounceIn : public ActionInterval {
public:
    static RefPtr<EaseBounceIn> create(const RefPtr<FiniteTimeAction>& action);

    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit EaseBounceIn(const RefPtr<FiniteTimeAction>& action);
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
