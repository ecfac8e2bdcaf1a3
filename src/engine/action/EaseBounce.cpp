/*
 * Drives an inner action with a t bent along a bounce curve, so the inner action alone changes the
 * node. The base starts first and stops last, which keeps the inner action's run inside its own.
 */
#include "engine/action/EaseBounce.h"

namespace engine {

// Four parabolas of equal steepness: at t = 1/2.75 the first two both give 1, so the curve has no
// jump there.
float bounceOutTime(float t) {
    if (t >= 1) return 1;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseBounce::EaseBounce(const RefPtr<FiniteTimeAction>& action, Curve curve)
    : ActionInterval(action ? action->getDuration() : 0), inner_(action), curve_(curve) {}

void EaseBounce::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseBounce::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void EaseBounce::update(float t) {
    if (!inner_) return;
    if (curve_ == Curve::Out) {
        inner_->update(bounceOutTime(t));
        return;
    }
    // At t = 0 this is 1 - bounceOutTime(1) = 0, an exact start.
    inner_->update(t >= 1 ? 1.0f : 1.0f - bounceOutTime(1.0f - t));
}

}  // namespace engine
