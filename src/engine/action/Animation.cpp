/*
 * Creates animations through the private constructor, so callers get them already held in a
 * RefPtr.
 */
#include "engine/action/Animation.h"

namespace engine {

RefPtr<Animation> Animation::create(const std::vector<RefPtr<SpriteFrame>>& frames,
                                    float delayPerUnit, unsigned loops) {
    return RefPtr<Animation>(new Animation(frames, delayPerUnit, loops));
}

}  // namespace engine
