/*
 * Lays actions end to end on one timeline and plays them in order. The constructor records when
 * each step begins; update turns t into seconds and walks current_ forward, starting, finishing
 * and stopping the steps it reaches. actions_, starts_ and started_ share one index, and
 * startWithTarget must run before update because it sizes started_.
 */
#include "engine/action/Sequence.h"

#include <algorithm>

namespace engine {

namespace {
float totalDuration(const detail::ActionList& actions) {
    double total = 0;
    for (const auto& a : actions) total += a->getDuration();
    return static_cast<float>(total);
}
}  // namespace

Sequence::Sequence(const detail::ActionList& actions)
    : ActionInterval(totalDuration(actions)), actions_(actions) {
    // Summed in double, so start times of long lists do not drift as float sums would.
    double start = 0;
    for (const auto& a : actions_) {
        starts_.push_back(start);
        start += a->getDuration();
    }
}

RefPtr<Sequence> Sequence::create(const detail::ActionList& actions) {
    return RefPtr<Sequence>(new Sequence(actions));
}

RefPtr<Action> Sequence::clone() const {
    detail::ActionList copies;
    for (const auto& a : actions_) copies.push_back(a->cloneFinite());
    return create(copies);
}

RefPtr<FiniteTimeAction> Sequence::reverse() const {
    detail::ActionList reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        auto r = (*it)->reverse();
        // One step without a reverse makes the whole sequence irreversible.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    started_.assign(actions_.size(), false);
    current_ = 0;
}

void Sequence::stop() {
    // At most the current step is running: update has stopped the earlier ones and has not started
    // the later ones.
    if (current_ < actions_.size() && started_[current_]) actions_[current_]->stop();
    current_ = actions_.size();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const double total = duration_;
    const double now = t >= 1 ? total : t * total;
    // Steps already passed are never replayed: easing that swings back holds the current step.
    for (; current_ < actions_.size(); ++current_) {
        auto& action = actions_[current_];
        const double start = starts_[current_];
        const double length = action->getDuration();
        if (now < start - kActionTimeEpsilon) break;
        if (!started_[current_]) {
            // Started only when reached, so a MoveTo, for example, reads the position the steps
            // before it left behind.
            action->startWithTarget(target_);
            started_[current_] = true;
        }
        // With steps of 1 s and 2 s at now = 1.5, the first is finished here and the loop goes on
        // to the second, which gets (1.5 - 1) / 2 = 0.25.
        if (length <= 0 || now >= start + length - kActionTimeEpsilon) {
            action->update(1);
            action->stop();
            continue;
        }
        // The max covers a now that lies up to the epsilon before start.
        action->update(static_cast<float>(std::max(0.0, (now - start) / length)));
        break;
    }
}

}  // namespace engine
