/*
 * Holds the start and end scales of a two-axis interpolation. The members are protected because
 * ScaleBy shares the update and changes only how the end is found.
 */
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// Scales to (sx, sy) over `duration`, ending exactly there. Not reversible.
class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale) {
        return create(duration, scale, scale);
    }
    static RefPtr<ScaleTo> create(float duration, float sx, float sy);

    RefPtr<Action> clone() const override { return create(duration_, endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    // ScaleBy recomputes these at each start; here they stay as created.
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

}  // namespace engine
