/*
 * Plays a list of actions side by side on one node. All are started together; update gives each
 * its own progress from the shared time and stops it when its own length is over. finished_ runs
 * parallel to actions_ and keeps an action from being updated or stopped again after its end.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

namespace engine {

namespace {
float longest(const detail::ActionList& actions) {
    float d = 0;
    for (const auto& a : actions) d = std::max(d, a->getDuration());
    return d;
}
}  // namespace

Spawn::Spawn(const detail::ActionList& actions)
    : ActionInterval(longest(actions)), actions_(actions) {}

RefPtr<Spawn> Spawn::create(const detail::ActionList& actions) {
    return RefPtr<Spawn>(new Spawn(actions));
}

RefPtr<Action> Spawn::clone() const {
    detail::ActionList copies;
    for (const auto& a : actions_) copies.push_back(a->cloneFinite());
    return create(copies);
}

RefPtr<FiniteTimeAction> Spawn::reverse() const {
    detail::ActionList reversed;
    for (const auto& a : actions_) {
        // A single action without a reverse makes the whole group irreversible.
        auto r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    // Makes a second stop, or an update after it, skip the actions.
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = t >= 1 ? duration_ : static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        const double length = actions_[i]->getDuration();
        // With lengths of 1 s and 2 s at t = 0.75, now is 1.5: the first gets 1 and is stopped,
        // the second gets 0.75. Testing length <= 0 first also keeps instant actions out of the
        // division.
        const bool done = length <= 0 || now >= length - kActionTimeEpsilon;
        actions_[i]->update(done ? 1.0f : static_cast<float>(now / length));
        if (done) {
            actions_[i]->stop();
            finished_[i] = true;
        }
    }
}

}  // namespace engine
