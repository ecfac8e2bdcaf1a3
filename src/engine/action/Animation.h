#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// Frames shown one after another, `delayPerUnit` seconds each, `loops` times per run.
class Animation : public Ref {
public:
    static RefPtr<Animation> create(const std::vector<RefPtr<SpriteFrame>>& frames,
                                    float delayPerUnit, unsigned loops = 1);
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, unsigned loops = 1) {
        return create(frames, delayPerUnit, loops);
    }

    void addSpriteFrame(const RefPtr<SpriteFrame>& frame) { frames_.push_back(frame); }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float delay) { delay_ = delay; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    /// Whether the sprite gets its frame from before the animation back when it ends.
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    /// Length of one loop in seconds.
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    Animation(const std::vector<RefPtr<SpriteFrame>>& frames, float delay, unsigned loops)
        : frames_(frames), delay_(delay), loops_(loops) {}
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_;
    unsigned loops_;
    bool restore_ = false;
};

}  // namespace engine
