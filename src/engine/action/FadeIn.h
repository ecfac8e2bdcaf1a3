#pragma once

#include "engine/action/FadeTo.h"

namespace engine {

/// Fades to full opacity; the reverse is FadeOut.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration) { return RefPtr<FadeIn>(new FadeIn(duration)); }
    RefPtr<Action> clone() const override { return create(duration_); }
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

}  // namespace engine
