/*
 * Interpolates both scale axes of a node from the values found at start to the end values.
 */
#include "engine/action/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // Sets the end values directly, since start + (end - start) * 1 may miss them by a rounding
    // error.
    if (t >= 1) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

}  // namespace engine
