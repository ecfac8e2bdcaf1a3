/*
 * Defines the bounce curve and an action that feeds an inner action through it. Start and stop are
 * passed on, and the inner action receives the curve's value in place of t.
 */
#include "engine/action/EaseBounceOut.h"

#include "engine/action/EaseBounceIn.h"

namespace engine {

// The shifts put the low points of the later arcs at 0.75, 0.9375 and 0.984375, so the dips below
// 1 shrink to a quarter each time.
float bounceOutTime(float t) {
    if (t >= 1) return 1;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        // At t = 1.5/2.75 the shifted t is 0 and the result is 0.75, the deepest dip.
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

EaseBounceOut::EaseBounceOut(const RefPtr<FiniteTimeAction>& action)
    : ActionInterval(action ? action->getDuration() : 0), inner_(action) {}

RefPtr<EaseBounceOut> EaseBounceOut::create(const RefPtr<FiniteTimeAction>& action) {
    return RefPtr<EaseBounceOut>(new EaseBounceOut(action));
}

RefPtr<Action> EaseBounceOut::clone() const {
    return create(inner_ ? inner_->cloneFinite() : nullptr);
}

RefPtr<FiniteTimeAction> EaseBounceOut::reverse() const {
    auto r = inner_ ? inner_->reverse() : nullptr;
    return r ? EaseBounceIn::create(r) : nullptr;
}

void EaseBounceOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseBounceOut::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void EaseBounceOut::update(float t) {
    if (inner_) inner_->update(bounceOutTime(t));
}

}  // namespace engine
