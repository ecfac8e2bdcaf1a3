#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// The classic bounce curve: reaches 1 early and settles with three shrinking bounces.
float bounceOutTime(float t);

/// Plays `action` through the bounce-out curve; the reverse is EaseBounceIn of the reverse.
class EaseBounceOut : public ActionInterval {
public:
    static RefPtr<EaseBounceOut> create(const RefPtr<FiniteTimeAction>& action);

    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit EaseBounceOut(const RefPtr<FiniteTimeAction>& action);
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
