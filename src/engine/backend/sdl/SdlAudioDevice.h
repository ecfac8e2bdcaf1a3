#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/backend/AudioDevice.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

/// SDL_mixer playback: one background music and up to kChannels overlapping effects. Music and
/// effect data stay loaded (cached by path) for the life of the device. When no sound device can
/// be opened it logs once and behaves as a silent device.
class SdlAudioDevice : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// False when running silent (no audio device).
    bool isOpen() const { return open_; }

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void releaseMusic() override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    /// Whether the effect with this id is still sounding.
    bool isEffectPlaying(unsigned id) const;

private:
    bool openMixer();
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);

    bool open_ = false;
    bool subsystemUp_ = false;  // SDL's audio subsystem, up even when no device opened
    bool silentMusicPlaying_ = false;
    unsigned silentNextId_ = 1;
    std::map<std::string, _Mix_Music*> musics_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<unsigned> channelIds_;  // effect id now playing on each channel (0 = none)
    unsigned nextId_ = 1;
};

}  // namespace engine
