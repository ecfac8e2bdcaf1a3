#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace engine {

/// Tolerance on accumulated frame time: frames of 1/60 s never sum to a round number exactly.
inline constexpr double kActionTimeEpsilon = 1e-6;

/// An action spread over its duration. Time is accumulated in double precision; the step that
/// reaches the duration shows t = 1 exactly.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    double elapsed_ = 0;
};

}  // namespace engine
