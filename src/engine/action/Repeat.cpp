/*
 * Maps one 0..1 progress onto several passes of an inner action. startWithTarget opens the first
 * pass; update closes the passes that are over through finishPass and gives the remainder to the
 * open one. done_ counts closed passes, and so tells whether the inner action is running.
 */
#include "engine/action/Repeat.h"

#include <algorithm>

namespace engine {

// Without an action times_ becomes 0, which lets the other methods use inner_ unchecked.
Repeat::Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times)
    : ActionInterval(action ? action->getDuration() * static_cast<float>(times) : 0),
      inner_(action),
      times_(action ? times : 0) {}

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    return RefPtr<Repeat>(new Repeat(action, times));
}

RefPtr<Action> Repeat::clone() const {
    return create(inner_ ? inner_->cloneFinite() : nullptr, times_);
}

RefPtr<FiniteTimeAction> Repeat::reverse() const {
    auto r = inner_ ? inner_->reverse() : nullptr;
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (done_ < times_) inner_->stop();
    // Marks all passes closed, so a second stop or a late update leaves the inner action alone.
    done_ = times_;
    ActionInterval::stop();
}

void Repeat::finishPass() {
    inner_->update(1);
    inner_->stop();
    if (++done_ < times_) inner_->startWithTarget(target_);
}

void Repeat::update(float t) {
    if (done_ >= times_) return;
    const double length = inner_->getDuration();
    if (length <= 0) {
        if (t >= 1)
            while (done_ < times_) finishPass();
        return;
    }
    // With times_ = 3 and t = 0.5, passes is 1.5: one pass is closed and the next gets 0.5.
    // Dividing the epsilon by length turns it from seconds into passes.
    const double passes = t >= 1 ? times_ : static_cast<double>(t) * times_;
    while (done_ < times_ && passes >= done_ + 1 - kActionTimeEpsilon / length) finishPass();
    if (done_ < times_) inner_->update(static_cast<float>(std::max(0.0, passes - done_)));
}

}  // namespace engine
