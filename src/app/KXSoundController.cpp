/*
 * Turns requests for effects and music into audio engine calls, gated by the integer setting under
 * kMusicKey. Most effects pass through playEffect and the stage themes through playStageTheme;
 * both read the setting at call time, so a change applies from the next request. Two flags add
 * what the setting cannot tell: whether the main theme is the current music, and whether the night
 * effect may play.
 */
#include "app/KXSoundController.h"

#include "engine/service/AudioEngine.h"
#include "engine/service/SettingsStore.h"

namespace {

engine::RefPtr<KXSoundController>& instance() {
    static engine::RefPtr<KXSoundController> controller;
    return controller;
}

engine::AudioEngine& audio() {
    return *engine::AudioEngine::getInstance();
}

}  // namespace

KXSoundController* KXSoundController::getSharedInstance() {
    auto& controller = instance();
    if (!controller) controller = engine::makeRef<KXSoundController>();
    return controller.get();
}

void KXSoundController::purgeSharedInstance() {
    instance() = nullptr;
}

// The setting is read into the flag once, here; afterwards only turnOffAllSounds and
// turnOnAllSounds move it, so playNightEffect follows those calls, not the stored value.
KXSoundController::KXSoundController() : nightEffectAllowed_(isSoundOn()) {}

bool KXSoundController::isSoundOn() {
    // A missing key counts as 1, so sound starts on; a stored value other than 1, even 2, counts
    // as off.
    return engine::SettingsStore::getInstance()->getIntegerForKey(kMusicKey, 1) == 1;
}

void KXSoundController::playEffect(const char* file, bool loop) {
    if (isSoundOn()) audio().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void KXSoundController::playBackSound() {
    playEffect("backSound.mp3", false);
}
void KXSoundController::playTapSound() {
    playEffect("tapSound.mp3", false);
}
void KXSoundController::playPowerupUpgradeSound() {
    playEffect("powerupUpgradeSound.mp3", false);
}
void KXSoundController::playWrongBuzz() {
    playEffect("wrongBuz.mp3", false);
}
void KXSoundController::playTimerSound() {
    playEffect("timerSound.mp3", false);
}
void KXSoundController::playWinSound() {
    playEffect("musicLevelCleared.mp3", false);
}
void KXSoundController::playLightningEffect() {
    playEffect("lightning effect.mp3", false);
}
void KXSoundController::playStormEffect() {
    playEffect("storm effect.mp3", true);
}
void KXSoundController::playFireEffect() {
    playEffect("fire effect.mp3", true);
}

void KXSoundController::playNightEffect() {
    if (nightEffectAllowed_) audio().playEffect("night effect.mp3", true, 1.0f, 0.0f, 1.0f);
}

void KXSoundController::stopAllEffects() {
    if (isSoundOn()) audio().stopAllEffects();
}

// Kept loaded: the menus and maps switch themes often.
void KXSoundController::stopMusicIfPlaying() {
    // Leaves mainThemePlaying_ alone, so each caller has to set it for whatever comes next.
    if (audio().isBackgroundMusicPlaying()) audio().stopBackgroundMusic(false);
}

void KXSoundController::playMainTheme() {
    if (!isSoundOn() || mainThemePlaying_) return;
    stopMusicIfPlaying();
    mainThemePlaying_ = true;
    audio().playBackgroundMusic("main theme.mp3", true);
}

void KXSoundController::playStageTheme(const char* file) {
    if (!isSoundOn()) return;
    stopMusicIfPlaying();
    // Without this reset, playMainTheme would return early on the way back to the menus and the
    // stage theme would play on.
    mainThemePlaying_ = false;
    audio().playBackgroundMusic(file, true);
}

void KXSoundController::playBabylonianTheme() {
    playStageTheme("babylonian theme.mp3");
}
void KXSoundController::playEgyptianTheme() {
    playStageTheme("egyptian theme.mp3");
}
void KXSoundController::playGandharianTheme() {
    playStageTheme("gandharian theme.mp3");
}
void KXSoundController::playRomanTheme() {
    playStageTheme("roman theme.mp3");
}
void KXSoundController::playMongolianTheme() {
    playStageTheme("mongolian theme.mp3");
}
void KXSoundController::playGreeceTheme() {
    playStageTheme("greece theme.mp3");
}

void KXSoundController::playThemeForStage(int stage) {
    switch (stage) {
        case 1:
            playBabylonianTheme();
            break;
        case 2:
            playEgyptianTheme();
            break;
        case 3:
            playGandharianTheme();
            break;
        case 4:
            playRomanTheme();
            break;
        case 5:
            playMongolianTheme();
            break;
        case 6:
            playGreeceTheme();
            break;
        // Stage 7, like stage 0, ends here: the music and mainThemePlaying_ stay as they are.
        default:
            break;
    }
}

void KXSoundController::turnOffAllSounds() {
    engine::SettingsStore::getInstance()->setIntegerForKey(kMusicKey, 0);
    stopMusicIfPlaying();
    // Goes straight to the engine: the setting is already 0, so this class's own stopAllEffects
    // would return without stopping the loops.
    audio().stopAllEffects();
    nightEffectAllowed_ = false;
    mainThemePlaying_ = false;
}

void KXSoundController::turnOnAllSounds() {
    // Stored before playMainTheme, which does nothing while the setting is off. A stage theme
    // still playing is replaced by the main theme.
    engine::SettingsStore::getInstance()->setIntegerForKey(kMusicKey, 1);
    nightEffectAllowed_ = true;
    playMainTheme();
}
