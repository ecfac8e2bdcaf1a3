#pragma once

#include "engine/backend/AudioDevice.h"

namespace engine {

/// Sound through the browser's Web Audio: the page decodes each sound file of the pack once
/// (MP3 included) and plays it, looped or not, with the effect's pitch, pan and gain. Browsers
/// let a page sound only after the player's first key or click; what starts before waits for
/// it (apps/web/quillmoor.js). Where the browser has no audio at all, nothing plays.
class WebAudioDevice : public AudioDevice {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void releaseMusic() override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

private:
    unsigned nextEffect_ = 1;
};

}  // namespace engine
