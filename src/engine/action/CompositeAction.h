#pragma once

#include <cstdint>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionList.h"

namespace engine {

/// Several actions played as one, in turn (Sequence) or together (Spawn). In turn, each part
/// starts when the one before it ends and zero-length parts all run in the frame they are
/// reached, each exactly once, in order; the whole lasts the sum of the parts, and its
/// reverse plays the parts' reverses last to first. Together, every part starts with the
/// whole, which lasts as long as the longest part; the reverse plays their reverses together.
/// A part played to its end is never played again, so easing that swings back holds.
class CompositeAction : public ActionInterval {
public:
    enum class Order { InTurn, Together };

    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    CompositeAction(const detail::ActionList& parts, Order order);

private:
    enum class Part : std::uint8_t { Waiting, Running, Done };

    static RefPtr<FiniteTimeAction> make(const detail::ActionList& parts, Order order);
    void finish(std::size_t i);

    detail::ActionList parts_;
    std::vector<double> starts_;  // seconds into the whole at which each part begins
    std::vector<Part> state_;
    Order order_;
};

/// A CompositeAction whose order is part of its type (Sequence, Spawn). create() takes
/// RefPtrs, raw pointers and a trailing nullptr, or a ready list.
template <CompositeAction::Order kOrder>
class CompositeActionWith : public CompositeAction {
public:
    template <typename... Actions>
    static RefPtr<CompositeActionWith> create(const Actions&... actions) {
        detail::ActionList list;
        (detail::appendAction(list, actions), ...);
        return create(list);
    }
    static RefPtr<CompositeActionWith> create(const detail::ActionList& actions) {
        return RefPtr<CompositeActionWith>(new CompositeActionWith(actions));
    }

private:
    explicit CompositeActionWith(const detail::ActionList& actions)
        : CompositeAction(actions, kOrder) {}
};

}  // namespace engine
