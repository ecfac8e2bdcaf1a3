#pragma once

#include "engine/action/ScaleTo.h"

namespace engine {

/// Multiplies the scale by (sx, sy) over `duration`; the reverse divides it back.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float scale) {
        return create(duration, scale, scale);
    }
    static RefPtr<ScaleBy> create(float duration, float sx, float sy);

    RefPtr<Action> clone() const override { return create(duration_, byX_, byY_); }
    RefPtr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

}  // namespace engine
