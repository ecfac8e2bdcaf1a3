#include "engine/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"

namespace engine {

namespace {

Uint8 panVolume(float side) {
    return static_cast<Uint8>(std::lround(255 * std::clamp(side, 0.f, 1.f)));
}

// ALSA prints its own lines for every device it cannot open, before SDL reports the failure in
// one. Its messages go to the verbose log instead. SDL loads ALSA at run time, so it is looked
// up the same way and the game does not link it.
void alsaMessage(const char* file, int line, const char* function, int err, const char* format,
                 ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logVerbose("ALSA %s:%d (%s) %s (error %d)", file ? file : "?", line, function ? function : "?",
               text, err);
}

void quietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
        if (!alsa) return true;
        auto* set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&alsaMessage);
        return true;  // the library stays loaded: the handler must outlive every ALSA call
    }();
    (void)done;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() {
    open_ = openMixer();
    if (!open_) return;
    Mix_AllocateChannels(kChannels);
    channelIds_.assign(kChannels, 0);
}

bool SdlAudioDevice::openMixer() {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("SdlAudioDevice: no audio (%s); sound is off", SDL_GetError());
        return false;
    }
    subsystemUp_ = true;
    Mix_Init(MIX_INIT_MP3);
    // 44.1 kHz first; some devices only take 22.05 kHz.
    for (int rate : {44100, 22050}) {
        if (Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, 2, 2048) == 0) return true;
    }
    log("SdlAudioDevice: cannot open an audio device (%s); sound is off", Mix_GetError());
    Mix_Quit();
    // The subsystem stays up until the device goes: quitting it now would wait for SDL's
    // device-watching thread to wake from its sleep, and hold up the first frame by as much.
    return false;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!subsystemUp_) return;
    if (!open_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, m] : musics_) Mix_FreeMusic(m);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

_Mix_Music* SdlAudioDevice::music(const std::string& path) {
    if (auto it = musics_.find(path); it != musics_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        log("SdlAudioDevice: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    musics_[path] = m;
    return m;
}

Mix_Chunk* SdlAudioDevice::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        log("SdlAudioDevice: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

void SdlAudioDevice::playMusic(const std::string& path, bool loop) {
    if (!open_) {
        silentMusicPlaying_ = true;
        return;
    }
    if (Mix_Music* m = music(path); m && Mix_PlayMusic(m, loop ? -1 : 0) != 0)
        log("SdlAudioDevice: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlAudioDevice::stopMusic() {
    silentMusicPlaying_ = false;
    // Halting keeps the Mix_Music cached, so the next play of the theme starts at once.
    if (open_) Mix_HaltMusic();
}

bool SdlAudioDevice::isMusicPlaying() const {
    return open_ ? Mix_PlayingMusic() != 0 : silentMusicPlaying_;
}

void SdlAudioDevice::releaseMusic() {
    stopMusic();
    for (auto& [path, m] : musics_) Mix_FreeMusic(m);
    musics_.clear();
}

unsigned SdlAudioDevice::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) {
    // SDL_mixer cannot change pitch; the game only ever asks for 1.0, so other values play
    // at normal pitch rather than not at all.
    (void)pitch;
    if (!open_) return silentNextId_++;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= int(channelIds_.size())) {
        log("SdlAudioDevice: cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(gain, 0.f, 1.f))));
    Mix_SetPanning(channel, panVolume(1 - pan), panVolume(1 + pan));
    channelIds_[channel] = nextId_;
    return nextId_++;
}

void SdlAudioDevice::stopEffect(unsigned id) {
    if (!open_ || id == 0) return;
    // A channel reused by a later effect carries the later id, so a stale id stops nothing.
    auto it = std::find(channelIds_.begin(), channelIds_.end(), id);
    if (it == channelIds_.end()) return;
    const int channel = static_cast<int>(it - channelIds_.begin());
    *it = 0;
    if (Mix_Playing(channel)) Mix_HaltChannel(channel);
}

bool SdlAudioDevice::isEffectPlaying(unsigned id) const {
    if (!open_ || id == 0) return false;
    auto it = std::find(channelIds_.begin(), channelIds_.end(), id);
    return it != channelIds_.end() && Mix_Playing(int(it - channelIds_.begin())) != 0;
}

void SdlAudioDevice::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

}  // namespace engine
