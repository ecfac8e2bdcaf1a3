#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

/// The one place that plays sound. Callers ask by purpose (tap, back, a stage's theme), never by
/// file. The integer setting "music" (default 1) switches all music and effects on or off; the
/// settings overlay flips it with turnOffAllSounds / turnOnAllSounds.
///
///     auto* sound = KXSoundController::getSharedInstance();
///     sound->playTapSound();
///     sound->playMainTheme();   // menus: does not restart a main theme already playing
///
/// Plays through engine::AudioEngine, whose record tests read. Main thread only.
class KXSoundController : public engine::Ref {
public:
    static KXSoundController* getSharedInstance();
    /// Tests: drops the instance so the next call builds it from the settings again.
    static void purgeSharedInstance();

    // One-shot effects.
    void playBackSound();
    void playTapSound();
    void playPowerupUpgradeSound();
    void playWrongBuzz();
    void playTimerSound();
    void playWinSound();
    void playLightningEffect();
    // Looping weather effects, stopped with stopAllEffects.
    void playStormEffect();
    void playFireEffect();
    /// Plays only while the night effect is allowed (see turnOffAllSounds).
    void playNightEffect();
    void stopAllEffects();

    /// Background music. The main theme is not restarted while it is already the music.
    void playMainTheme();
    void playBabylonianTheme();
    void playEgyptianTheme();
    void playGandharianTheme();
    void playRomanTheme();
    void playMongolianTheme();
    void playGreeceTheme();
    /// The theme of stage 1..6 (Babylonian .. Greece); stage 0 has none, so the main theme
    /// keeps playing.
    void playThemeForStage(int stage);

    void turnOffAllSounds();
    void turnOnAllSounds();

    bool isMainThemePlaying() const { return mainThemePlaying_; }
    bool isNightEffectAllowed() const { return nightEffectAllowed_; }

    static constexpr const char* kMusicKey = "music";

protected:
    KXSoundController();
    ~KXSoundController() override = default;

private:
    template <typename T, typename... Args>
    friend engine::RefPtr<T> engine::makeRef(Args&&... args);

    static bool isSoundOn();
    void playEffect(const char* file, bool loop);
    void playStageTheme(const char* file);
    void stopMusicIfPlaying();

    bool mainThemePlaying_ = false;
    bool nightEffectAllowed_ = false;
};
