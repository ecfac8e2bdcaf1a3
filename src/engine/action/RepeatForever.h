#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace engine {

/// Runs `action` again and again; never done. Leftover time of a pass carries into the next,
/// so a cycle keeps its period at any frame rate.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(const RefPtr<FiniteTimeAction>& action);

    RefPtr<Action> clone() const override;
    RefPtr<RepeatForever> reverse() const;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

private:
    explicit RepeatForever(const RefPtr<FiniteTimeAction>& action) : inner_(action) {}
    RefPtr<FiniteTimeAction> inner_;
    double elapsed_ = 0;
};

}  // namespace engine
