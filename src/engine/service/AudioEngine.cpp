/*
 * Turns play and stop requests into calls on a replaceable audio device. Each such request is
 * first written to the record, then its file name, if it has one, is resolved to a full path, and
 * only a path that was found reaches the device. The record therefore shows what was asked for,
 * not what was heard.
 */
#include "engine/service/AudioEngine.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/service/NullAudioDevice.h"

namespace engine {

namespace {

// Only settings other than the usual ones are written, so ordinary lines stay short.
std::string effectSettings(float pitch, float pan, float gain) {
    // Exact comparison is enough because the defaults are passed through unchanged. A gain of 0.5
    // alone still writes all three: " pitch 1.00 pan 0.00 gain 0.50".
    if (pitch == 1.0f && pan == 0.0f && gain == 1.0f) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, " pitch %.2f pan %.2f gain %.2f", pitch, pan, gain);
    return buf;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

// Starting with a silent device means device_ is never null, so the other methods use it
// unchecked.
AudioEngine::AudioEngine() : device_(std::make_unique<NullAudioDevice>()) {}

void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
    // The old device is silenced before the assignment destroys it.
    device_->stopAllEffects();
    device_->stopMusic();
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

std::string AudioEngine::resolve(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) log("AudioEngine: sound file not found: %s", file.c_str());
    return path;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record_.push_back("music play " + file + (loop ? " loop" : ""));
    const std::string path = resolve(file);
    // A missing file leaves the device untouched, so music already playing goes on.
    if (!path.empty()) device_->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record_.push_back(releaseData ? "music stop release" : "music stop");
    if (releaseData)
        device_->releaseMusic();
    else
        device_->stopMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return device_->isMusicPlaying();
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    record_.push_back("effect play " + file + (loop ? " loop" : "") +
                      effectSettings(pitch, pan, gain));
    const std::string path = resolve(file);
    // 0 doubles as the "nothing played" id, which stopEffect records but does not pass to the
    // device.
    return path.empty() ? 0 : device_->playEffect(path, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned id) {
    record_.push_back("effect stop " + std::to_string(id));
    if (id != 0) device_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    record_.push_back("effect stop all");
    device_->stopAllEffects();
}

}  // namespace engine
