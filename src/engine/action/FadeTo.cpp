/*
 * Interpolates a node's opacity from the value found at start to a fixed end value.
 */
#include "engine/action/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setOpacity(to_);
        return;
    }
    // Worked out in float because the difference may be negative: from 255 to 0 at t = 0.5 gives
    // 127.5, which rounds to 128.
    const float value = from_ + (static_cast<float>(to_) - from_) * t;
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

}  // namespace engine
