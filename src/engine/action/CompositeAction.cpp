/*
 * Plays several actions under one clock. The constructor works out when each part begins,
 * startWithTarget resets the states, and update turns t into seconds and moves parts from Waiting
 * through Running to Done. startWithTarget must come before update or stop, because it sizes
 * state_.
 */
#include "engine/action/CompositeAction.h"

#include <algorithm>

namespace engine {

namespace {

// Parts of 1, 0.5 and 2 s give 3.5 s in turn and 2 s together.
float durationOf(const detail::ActionList& parts, CompositeAction::Order order) {
    double total = 0;
    float longest = 0;
    for (const auto& a : parts) {
        total += a->getDuration();
        longest = std::max(longest, a->getDuration());
    }
    return order == CompositeAction::Order::InTurn ? static_cast<float>(total) : longest;
}

}  // namespace

CompositeAction::CompositeAction(const detail::ActionList& parts, Order order)
    : ActionInterval(durationOf(parts, order)), parts_(parts), order_(order) {
    double start = 0;
    for (const auto& a : parts_) {
        starts_.push_back(start);
        if (order_ == Order::InTurn) start += a->getDuration();
    }
}

RefPtr<FiniteTimeAction> CompositeAction::make(const detail::ActionList& parts, Order order) {
    if (order == Order::InTurn) return CompositeActionWith<Order::InTurn>::create(parts);
    return CompositeActionWith<Order::Together>::create(parts);
}

RefPtr<Action> CompositeAction::clone() const {
    detail::ActionList copies;
    // Parts hold their own running state, so a copy that may run alongside needs its own clones.
    for (const auto& a : parts_) copies.push_back(a->cloneFinite());
    return make(copies, order_);
}

RefPtr<FiniteTimeAction> CompositeAction::reverse() const {
    detail::ActionList reversed;
    for (const auto& a : parts_) {
        auto r = a->reverse();
        // One part without a reverse leaves the whole without one, so callers can get null.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    if (order_ == Order::InTurn) std::reverse(reversed.begin(), reversed.end());
    return make(reversed, order_);
}

void CompositeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    state_.assign(parts_.size(), Part::Waiting);
    if (order_ == Order::InTurn) return;  // each part starts when it is reached
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        parts_[i]->startWithTarget(target);
        state_[i] = Part::Running;
    }
}

void CompositeAction::stop() {
    // Waiting parts were never started and Done ones have already been stopped, so both are passed
    // over.
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (state_[i] == Part::Running) parts_[i]->stop();
    state_.assign(parts_.size(), Part::Done);
    ActionInterval::stop();
}

void CompositeAction::finish(std::size_t i) {
    // The end state is shown first, because stop clears the part's target.
    parts_[i]->update(1);
    parts_[i]->stop();
    state_[i] = Part::Done;
}

void CompositeAction::update(float t) {
    const double now = t >= 1 ? duration_ : static_cast<double>(t) * duration_;
    // Parts of 1, 0 and 2 s at t = 0.5: now is 1.5, so the first two finish, if they had not
    // already, and the third shows 0.25.
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (state_[i] == Part::Done) continue;
        const double start = starts_[i];
        const double length = parts_[i]->getDuration();
        if (now < start - kActionTimeEpsilon) break;  // in turn: this part and the rest wait
        if (state_[i] == Part::Waiting) {
            parts_[i]->startWithTarget(target_);
            state_[i] = Part::Running;
        }
        if (length <= 0 || now >= start + length - kActionTimeEpsilon) {
            finish(i);
            continue;
        }
        // A part may begin up to the tolerance early, which would make its progress slightly
        // negative without the max.
        parts_[i]->update(static_cast<float>(std::max(0.0, (now - start) / length)));
        if (order_ == Order::InTurn) break;  // the parts after it have not begun
    }
}

}  // namespace engine
