#pragma once

#include "engine/action/Animation.h"
#include "engine/base/RefPtr.h"

/// Frame animations of the hurdle art: the cached frames prefix1.png .. prefixN.png, played
/// once per run. Frames missing from the frame cache are left out (with one log line per name), so
/// an animation of a missing atlas has no frames; callers skip running it then.
///
///     auto idle = KXAnimation::createAnimation("plant_idle_", 9, 0.2f);
///     if (!idle->getFrames().empty())
///         sprite->runAction(RepeatForever::create(Animate::create(idle)));
class KXAnimation {
public:
    static engine::RefPtr<engine::Animation> createAnimation(const char* prefix, int count,
                                                             float delay);
    /// Same as above; width and height are not used.
    static engine::RefPtr<engine::Animation> createAnimation(const char* prefix, int count,
                                                             float delay, float width,
                                                             float height);

    KXAnimation() = delete;
};
