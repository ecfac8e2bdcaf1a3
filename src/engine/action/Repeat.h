/*
 * Declares a timed action built from one inner action that is restarted for each pass, so its
 * duration is the inner duration times the count.
 */
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// Runs `action` `times` times in a row.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);

    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times);
    void finishPass();
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    // Closed passes. After a start, the inner action is running while this is below times_.
    unsigned done_ = 0;
};

}  // namespace engine
