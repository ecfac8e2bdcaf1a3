/*
 * Moves a node in a straight line from where it stands at start to a fixed point.
 */
#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Uses end_ itself at the end, so no rounding error remains.
    target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

}  // namespace engine
