#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// Waits. A zero-length delay still takes one frame when it starts a sequence, which is how
/// a chain of steps yields to the renderer between them.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration) {
        return RefPtr<DelayTime>(new DelayTime(duration));
    }
    RefPtr<Action> clone() const override { return create(duration_); }
    RefPtr<FiniteTimeAction> reverse() const override { return create(duration_); }

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
