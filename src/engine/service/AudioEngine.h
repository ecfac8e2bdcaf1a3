#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/AudioDevice.h"

namespace engine {

/// The game's one door to sound: looping background music and overlapping effects. File names
/// are found through FileUtils' search paths. Every call is recorded, in order, as one text line
/// ("music play main theme.mp3 loop", "music stop", "effect play tapSound.mp3",
/// "effect stop all", ...) whether or not a sound could be played; tests and the replay tool
/// read the record. Plays through a NullAudioDevice until a device is set. Main thread only.
class AudioEngine {
public:
    static AudioEngine* getInstance();

    /// Replaces the device (null restores the silent one). The old device's sounds stop.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& getDevice() { return *device_; }

    void playBackgroundMusic(const std::string& file, bool loop);
    /// Stops the music; it stays loaded for a quick restart unless releaseData is true.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;

    /// Returns an effect id for stopEffect, or 0 when nothing could be played.
    /// pan runs from -1 (left) to 1 (right); gain from 0 to 1.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();

    const std::vector<std::string>& getRecord() const { return record_; }
    void clearRecord() { record_.clear(); }

private:
    AudioEngine();
    /// Full path of a sound file, or "" after logging that it is missing.
    std::string resolve(const std::string& file) const;

    std::unique_ptr<AudioDevice> device_;
    std::vector<std::string> record_;
};

}  // namespace engine
