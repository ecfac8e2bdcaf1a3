/*
 * Turns accumulated frame time into the progress value that update receives.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Testing isDone first keeps a zero duration away from the division; 0.5 s of 2 s gives 0.25.
    const double t = isDone() ? 1.0 : std::clamp(elapsed_ / duration_, 0.0, 1.0);
    update(static_cast<float>(t));
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kActionTimeEpsilon;
}

}  // namespace engine
