#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionList.h"

namespace engine {

/// Runs its actions one after another. Zero-length steps all run in the frame they are
/// reached, each exactly once, in order.
class Sequence : public ActionInterval {
public:
    template <typename... Actions>
    static RefPtr<Sequence> create(const Actions&... actions) {
        detail::ActionList list;
        (detail::appendAction(list, actions), ...);
        return create(list);
    }
    static RefPtr<Sequence> create(const detail::ActionList& actions);

    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Sequence(const detail::ActionList& actions);
    detail::ActionList actions_;
    std::vector<double> starts_;
    std::vector<bool> started_;
    std::size_t current_ = 0;
};

}  // namespace engine
