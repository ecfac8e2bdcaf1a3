/*
 * Plays an inner action along the bounce curve run backwards, passing on start, stop and the bent
 * t. Without an inner action the duration is 0 and these calls do only the base work.
 */
#include "engine/action/EaseBounceIn.h"

#include "engine/action/EaseBounceOut.h"

namespace engine {

EaseBounceIn::EaseBounceIn(const RefPtr<FiniteTimeAction>& action)
    : ActionInterval(action ? action->getDuration() : 0), inner_(action) {}

RefPtr<EaseBounceIn> EaseBounceIn::create(const RefPtr<FiniteTimeAction>& action) {
    return RefPtr<EaseBounceIn>(new EaseBounceIn(action));
}

RefPtr<Action> EaseBounceIn::clone() const {
    return create(inner_ ? inner_->cloneFinite() : nullptr);
}

RefPtr<FiniteTimeAction> EaseBounceIn::reverse() const {
    auto r = inner_ ? inner_->reverse() : nullptr;
    // A null inner reverse is passed on, so an enclosing Sequence or Spawn gives up its reverse
    // too.
    return r ? EaseBounceOut::create(r) : nullptr;
}

void EaseBounceIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseBounceIn::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void EaseBounceIn::update(float t) {
    // Both ends are exact: t = 0 gives 1 - 1 = 0.
    if (inner_) inner_->update(t >= 1 ? 1.0f : 1.0f - bounceOutTime(1.0f - t));
}

}  // namespace engine
