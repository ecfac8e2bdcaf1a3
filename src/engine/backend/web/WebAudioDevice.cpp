/*
 * Forwards each call to the page's Module.quillAudio object, which is also asked whether music is
 * playing. The only state on this side is the counter that numbers effects.
 */
#include "engine/backend/web/WebAudioDevice.h"

#include <emscripten.h>

namespace engine {

void WebAudioDevice::playMusic(const std::string& path, bool loop) {
    EM_ASM({ Module.quillAudio.playMusic(UTF8ToString($0), !!$1); }, path.c_str(), loop);
}

void WebAudioDevice::stopMusic() {
    EM_ASM({ Module.quillAudio.stopMusic(false); });
}

bool WebAudioDevice::isMusicPlaying() const {
    return EM_ASM_INT({ return Module.quillAudio.musicPlaying() ? 1 : 0; }) != 0;
}

void WebAudioDevice::releaseMusic() {
    // The same page call as stopMusic, but with true as its argument.
    EM_ASM({ Module.quillAudio.stopMusic(true); });
}

unsigned WebAudioDevice::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) {
    // The number is used up even if the page refuses the effect: when 5 is refused the caller gets
    // 0, and the next effect is 6.
    const unsigned id = nextEffect_++;
    const int played =
        EM_ASM_INT({ return Module.quillAudio.playEffect($0, UTF8ToString($1), !!$2, $3, $4, $5); },
                   id, path.c_str(), loop, pitch, pan, gain);
    return played ? id : 0;
}

void WebAudioDevice::stopEffect(unsigned id) {
    EM_ASM({ Module.quillAudio.stopEffect($0); }, id);
}

void WebAudioDevice::stopAllEffects() {
    EM_ASM({ Module.quillAudio.stopAllEffects(); });
}

}  // namespace engine
