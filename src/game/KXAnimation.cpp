/*
 * Builds an animation from numbered frames in the sprite frame cache. Both overloads end in the
 * same loop, and a set kept for the whole run stops a missing name from being logged twice.
 */
#include "game/KXAnimation.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"

namespace {

/// Every hurdle asks for the same frames; a missing one is worth one line, not one per hurdle.
void reportMissing(const std::string& name) {
    static std::unordered_set<std::string> reported;
    // insert tells in second whether the name is new, so the check and the recording are one step.
    if (reported.insert(name).second)
        engine::log("KXAnimation: frame %s is missing; left out", name.c_str());
}

}  // namespace

engine::RefPtr<engine::Animation> KXAnimation::createAnimation(const char* prefix, int count,
                                                               float delay) {
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    // With a count of 3 and number 2 missing, frames 1 and 3 play back to back. A count of 0 or
    // less gives no frames.
    for (int n = 1; n <= count; ++n) {
        char name[200];
        std::snprintf(name, sizeof name, "%s%d.png", prefix ? prefix : "", n);
        if (auto frame = cache->getSpriteFrameByName(name))
            frames.push_back(frame);
        else
            reportMissing(name);
    }
    return engine::Animation::create(frames, delay, 1);
}

engine::RefPtr<engine::Animation> KXAnimation::createAnimation(const char* prefix, int count,
                                                               float delay, float width,
                                                               float height) {
    (void)width;
    (void)height;
    return createAnimation(prefix, count, delay);
}
