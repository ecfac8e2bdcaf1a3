#pragma once

#include "engine/action/Action.h"

namespace engine {

/// An action with a known length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    /// The action played backwards; null (and a log line) when it cannot be reversed.
    virtual RefPtr<FiniteTimeAction> reverse() const;
    RefPtr<FiniteTimeAction> cloneFinite() const;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    float duration_;
};

}  // namespace engine
