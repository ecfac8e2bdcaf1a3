/*
 * Describes a relative turn: the angle is fixed at creation, while the starting rotation is read
 * from the node at start. Being relative, it can be reversed by negating the angle alone.
 */
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// Turns by `degrees` (clockwise) over `duration`.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);

    RefPtr<Action> clone() const override { return create(duration_, angle_); }
    RefPtr<FiniteTimeAction> reverse() const override { return create(duration_, -angle_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), angle_(degrees) {}
    float angle_;
    float start_ = 0;
};

}  // namespace engine
