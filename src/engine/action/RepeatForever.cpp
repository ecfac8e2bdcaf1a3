/*
 * Loops an inner action without end, driven by frame time through step rather than by a 0..1
 * progress. step adds dt to elapsed_, finishes and restarts the inner action for each full cycle,
 * then shows the remainder as progress within the current one.
 */
#include "engine/action/RepeatForever.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action) {
    if (!action) log("RepeatForever: no action to repeat");
    return RefPtr<RepeatForever>(new RepeatForever(action));
}

RefPtr<Action> RepeatForever::clone() const {
    return create(inner_ ? inner_->cloneFinite() : nullptr);
}

RefPtr<RepeatForever> RepeatForever::reverse() const {
    auto r = inner_ ? inner_->reverse() : nullptr;
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_) return;
    const double length = inner_->getDuration();
    if (length <= 0) {
        // An instant body runs once per frame, not in an endless loop.
        inner_->update(1);
        inner_->stop();
        inner_->startWithTarget(target_);
        return;
    }
    elapsed_ += dt;
    // The cap only matters after a stall of thousands of cycles; the phase is kept anyway.
    for (int passes = 0; elapsed_ >= length - kActionTimeEpsilon && target_; ++passes) {
        if (passes == 10000) {
            // Drops the remaining whole cycles without playing them and keeps only the position
            // within the cycle.
            elapsed_ = std::fmod(elapsed_, length);
            break;
        }
        inner_->update(1);
        inner_->stop();
        // Subtracting rather than zeroing keeps the overshoot: with a length of 1 s, 1.2 s elapsed
        // puts the next pass at 0.2.
        elapsed_ -= length;
        inner_->startWithTarget(target_);
    }
    // A pass may close up to the epsilon early, leaving elapsed_ slightly negative, hence the max.
    // The loop also ends on a null target_, so it is tested again here.
    if (target_) inner_->update(static_cast<float>(std::max(0.0, elapsed_) / length));
}

}  // namespace engine
