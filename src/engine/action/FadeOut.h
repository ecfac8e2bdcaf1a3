#pragma once

#include "engine/action/FadeTo.h"

namespace engine {

/// Fades to transparent; the reverse is FadeIn.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration) { return RefPtr<FadeOut>(new FadeOut(duration)); }
    RefPtr<Action> clone() const override { return create(duration_); }
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

}  // namespace engine
