#pragma once

#include <string>

namespace engine {

/// Plays decoded sound files. SDL_mixer on desktop; the headless device plays nothing and
/// the AudioEngine above it records every call.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual void playMusic(const std::string& path, bool loop) = 0;
    /// Stops the music but keeps it loaded so it can start again quickly.
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    /// Stops the music and frees what stopMusic keeps loaded.
    virtual void releaseMusic() { stopMusic(); }
    /// Returns an effect id (> 0), or 0 when the effect could not be played.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
};

}  // namespace engine
