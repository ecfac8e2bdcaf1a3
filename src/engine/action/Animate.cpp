/*
 * Shows an Animation's frames on a sprite by mapping progress to a frame index. startWithTarget
 * finds the sprite and remembers its current frame, update picks the frame for t, and stop may put
 * the remembered one back. Without an animation or a sprite, update does nothing.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
float durationOf(const RefPtr<Animation>& a) {
    // Zero loops count as one; 4 frames of 0.1 s looped twice last 0.8 s.
    return a ? a->getDuration() * static_cast<float>(std::max(1u, a->getLoops())) : 0;
}
}  // namespace

Animate::Animate(const RefPtr<Animation>& animation)
    : ActionInterval(durationOf(animation)), animation_(animation) {}

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation) {
    if (!animation) log("Animate: no animation given");
    return RefPtr<Animate>(new Animate(animation));
}

RefPtr<FiniteTimeAction> Animate::reverse() const {
    if (!animation_) return create(nullptr);
    std::vector<RefPtr<SpriteFrame>> frames(animation_->getFrames().rbegin(),
                                            animation_->getFrames().rend());
    auto reversed =
        Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    // Animation::create takes no restore flag, so it has to be carried over separately.
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) log("Animate: target is not a sprite; nothing to animate");
    original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
}

void Animate::stop() {
    if (sprite_ && animation_ && animation_->getRestoreOriginalFrame())
        sprite_->setSpriteFrame(original_);
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_ || !animation_ || animation_->getFrames().empty()) return;
    const auto& frames = animation_->getFrames();
    const auto count = frames.size();
    // At t = 1 the last frame holds; the wrap below would jump back to the first.
    std::size_t index = count - 1;
    if (t < 1) {
        const double loops = std::max(1u, animation_->getLoops());
        double within = static_cast<double>(t) * loops;
        within -= std::floor(within);
        // With 3 frames and 2 loops, t = 0.75 is 1.5 loops, so 0.5 into the second one, which
        // gives index 1.
        index = std::min(count - 1, static_cast<std::size_t>(within * static_cast<double>(count)));
    }
    if (sprite_->getSpriteFrame().get() != frames[index].get())
        sprite_->setSpriteFrame(frames[index]);
}

}  // namespace engine
