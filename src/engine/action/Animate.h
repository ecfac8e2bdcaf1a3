/*
 * Declares an action that steps a sprite through frames over its duration and shares its Animation
 * with its clones.
 */
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"

namespace engine {

class Sprite;

/// Plays an Animation on a sprite; the reverse plays the frames backwards.
class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(const RefPtr<Animation>& animation);

    RefPtr<Action> clone() const override { return create(animation_); }
    RefPtr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const RefPtr<Animation>& getAnimation() const { return animation_; }

private:
    explicit Animate(const RefPtr<Animation>& animation);
    RefPtr<Animation> animation_;
    // Null before the start, after stop and when the target is not a sprite.
    Sprite* sprite_ = nullptr;
    // Taken anew at each start, for stop to restore.
    RefPtr<SpriteFrame> original_;
};

}  // namespace engine
