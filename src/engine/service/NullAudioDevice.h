#pragma once

#include "engine/backend/AudioDevice.h"

namespace engine {

/// Plays nothing but keeps the state a caller can observe (is music playing, effect ids), so
/// headless runs take the same paths as real ones.
class NullAudioDevice : public AudioDevice {
public:
    void playMusic(const std::string&, bool) override { musicPlaying_ = true; }
    void stopMusic() override { musicPlaying_ = false; }
    bool isMusicPlaying() const override { return musicPlaying_; }
    unsigned playEffect(const std::string&, bool, float, float, float) override {
        return nextEffectId_++;
    }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}

private:
    bool musicPlaying_ = false;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
