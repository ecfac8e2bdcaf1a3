#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionList.h"

namespace engine {

/// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Actions>
    static RefPtr<Spawn> create(const Actions&... actions) {
        detail::ActionList list;
        (detail::appendAction(list, actions), ...);
        return create(list);
    }
    static RefPtr<Spawn> create(const detail::ActionList& actions);

    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Spawn(const detail::ActionList& actions);
    detail::ActionList actions_;
    std::vector<bool> finished_;
};

}  // namespace engine
