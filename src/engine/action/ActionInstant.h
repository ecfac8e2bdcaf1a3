/*
 * Base for actions without duration: one step calls update(1) and marks the action done, whatever
 * the frame time, and startWithTarget clears the mark for another run.
 */
#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace engine {

/// An action that happens in one step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(float) override {
        update(1);
        done_ = true;
    }
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool done_ = false;
};

}  // namespace engine
