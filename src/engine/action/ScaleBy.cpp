/*
 * Turns scale factors into end scales at start and leaves the interpolation to ScaleTo.
 */
#include "engine/action/ScaleBy.h"

namespace engine {

RefPtr<ScaleBy> ScaleBy::create(float duration, float sx, float sy) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, sx, sy));
}

RefPtr<FiniteTimeAction> ScaleBy::reverse() const {
    // A factor of 2 reverses to 0.5; 0 has no inverse and stays 0.
    return create(duration_, byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first: it reads startX_ and startY_, used below.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

}  // namespace engine
