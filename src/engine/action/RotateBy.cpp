/*
 * Turns a node by a fixed angle, counted from its rotation at start.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Computed from start_ rather than from the current rotation, so rounding errors do not pile
    // up over the frames.
    if (target_) target_->setRotation(t >= 1 ? start_ + angle_ : start_ + angle_ * t);
}

}  // namespace engine
