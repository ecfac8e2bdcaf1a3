/*
 * Checks which commands the sound controller sends to the audio engine, by comparing the engine's
 * text record with expected lines. The fixture creates empty sound files and points the file
 * lookup at them. A table pairs each operation with the lines it must leave from a silent start,
 * and two tests walk it, once with sound on and once with the switch off. The other tests take one
 * controller through a sequence, so the order of calls and the clearing of the record between
 * phases decide what is compared.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "engine/resource/FileUtils.h"

namespace {

using Lines = std::vector<std::string>;
using Op = std::function<void(KXSoundController&)>;

/// Every sound file exists (empty: the silent device never decodes), so the music the
/// controller starts really counts as playing.
class SoundControllerTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        auto* files = engine::FileUtils::getInstance();
        const std::string root = h.writablePath() + "pack";
        // The folders must come first: an ofstream does not create directories and would fail
        // without a word.
        std::filesystem::create_directories(root + "/sounds");
        // The temporary stream closes at the end of the statement, leaving a file of zero bytes.
        for (const char* name : kFiles) std::ofstream(root + "/sounds/" + name);
        files->setResourceRoot(root);
        // With "sounds" as a search path, a bare name such as "tapSound.mp3" is found without its
        // folder.
        files->setSearchPaths({"sd", "sounds"});
    }
    // Asks for the instance anew on each call, so no reference is kept across a purge.
    static KXSoundController& sound() { return *KXSoundController::getSharedInstance(); }
    static Lines record() { return engine::AudioEngine::getInstance()->getRecord(); }
    static void clearRecord() { engine::AudioEngine::getInstance()->clearRecord(); }

    // These names must match the ones in the expected lines below, spaces included; a sound left
    // out here would have no file behind it.
    static constexpr const char* kFiles[] = {
        "backSound.mp3",        "tapSound.mp3",         "powerupUpgradeSound.mp3",
        "wrongBuz.mp3",         "timerSound.mp3",       "musicLevelCleared.mp3",
        "lightning effect.mp3", "storm effect.mp3",     "fire effect.mp3",
        "night effect.mp3",     "main theme.mp3",       "babylonian theme.mp3",
        "egyptian theme.mp3",   "gandharian theme.mp3", "roman theme.mp3",
        "mongolian theme.mp3",  "greece theme.mp3"};
};

struct Case {
    const char* what;
    // Holds a pointer to a member function, invoked on the controller passed in, or a lambda where
    // a stage number has to be supplied.
    Op op;
    Lines played;  // with sound on, from a silent start
};

// The table both walking tests share, built on first use. An empty list means that nothing may be
// recorded: stage 0 has no theme, while stages 1 to 6 expect the same lines as the six named
// themes.
const std::vector<Case>& operations() {
    using S = KXSoundController;
    static const std::vector<Case> cases = {
        {"back", &S::playBackSound, {"effect play backSound.mp3"}},
        {"tap", &S::playTapSound, {"effect play tapSound.mp3"}},
        {"upgrade", &S::playPowerupUpgradeSound, {"effect play powerupUpgradeSound.mp3"}},
        {"wrong", &S::playWrongBuzz, {"effect play wrongBuz.mp3"}},
        {"timer", &S::playTimerSound, {"effect play timerSound.mp3"}},
        {"win", &S::playWinSound, {"effect play musicLevelCleared.mp3"}},
        {"lightning", &S::playLightningEffect, {"effect play lightning effect.mp3"}},
        {"storm", &S::playStormEffect, {"effect play storm effect.mp3 loop"}},
        {"fire", &S::playFireEffect, {"effect play fire effect.mp3 loop"}},
        {"night", &S::playNightEffect, {"effect play night effect.mp3 loop"}},
        {"stop effects", &S::stopAllEffects, {"effect stop all"}},
        {"main", &S::playMainTheme, {"music play main theme.mp3 loop"}},
        {"babylonian", &S::playBabylonianTheme, {"music play babylonian theme.mp3 loop"}},
        {"egyptian", &S::playEgyptianTheme, {"music play egyptian theme.mp3 loop"}},
        {"gandharian", &S::playGandharianTheme, {"music play gandharian theme.mp3 loop"}},
        {"roman", &S::playRomanTheme, {"music play roman theme.mp3 loop"}},
        {"mongolian", &S::playMongolianTheme, {"music play mongolian theme.mp3 loop"}},
        {"greece", &S::playGreeceTheme, {"music play greece theme.mp3 loop"}},
        {"stage 0", [](S& s) { s.playThemeForStage(0); }, {}},
        {"stage 1", [](S& s) { s.playThemeForStage(1); }, {"music play babylonian theme.mp3 loop"}},
        {"stage 2", [](S& s) { s.playThemeForStage(2); }, {"music play egyptian theme.mp3 loop"}},
        {"stage 3", [](S& s) { s.playThemeForStage(3); }, {"music play gandharian theme.mp3 loop"}},
        {"stage 4", [](S& s) { s.playThemeForStage(4); }, {"music play roman theme.mp3 loop"}},
        {"stage 5", [](S& s) { s.playThemeForStage(5); }, {"music play mongolian theme.mp3 loop"}},
        {"stage 6", [](S& s) { s.playThemeForStage(6); }, {"music play greece theme.mp3 loop"}},
    };
    return cases;
}

TEST_F(SoundControllerTest, EachOperationPlaysItsFile) {
    for (const auto& c : operations()) {
        // A theme left playing by the previous row would put a "music stop" in front of this row's
        // line, so each row gets a new controller.
        KXSoundController::purgeSharedInstance();
        engine::AudioEngine::getInstance()->setDevice(nullptr);
        // Cleared last, so anything recorded by the two resets above does not count against the
        // row.
        clearRecord();
        c.op(sound());
        EXPECT_EQ(record(), c.played) << c.what;
    }
}

TEST_F(SoundControllerTest, SoundSwitchedOffPlaysNothing) {
    settings().setIntegerForKey(KXSoundController::kMusicKey, 0);
    for (const auto& c : operations()) {
        c.op(sound());
        // The record is not cleared between rows because it must stay empty throughout. One stray
        // line therefore fails the later rows too, and the first label reported is the culprit.
        EXPECT_EQ(record(), Lines{}) << c.what;
    }
    EXPECT_FALSE(sound().isMainThemePlaying());
}

TEST_F(SoundControllerTest, MainThemeStartsOnceAndRestartsAfterAStageTheme) {
    sound().playMainTheme();
    // The repeated call must add no second line while the theme is already playing.
    sound().playMainTheme();
    EXPECT_EQ(record(), Lines{"music play main theme.mp3 loop"});
    EXPECT_TRUE(sound().isMainThemePlaying());

    clearRecord();
    sound().playRomanTheme();
    EXPECT_FALSE(sound().isMainThemePlaying());
    // Each switch is a stop followed by a play: the Roman theme accounts for the first two
    // expected lines, this call for the last two.
    sound().playMainTheme();
    // Stopped without "release": the music stays loaded for the next switch.
    EXPECT_EQ(record(), (Lines{"music stop", "music play roman theme.mp3 loop", "music stop",
                               "music play main theme.mp3 loop"}));
}

TEST_F(SoundControllerTest, TurningSoundOffAndOnAgainInOneRun) {
    sound().playMainTheme();
    // A looping effect beside the music, so that switching off has both kinds of sound to stop.
    sound().playStormEffect();
    clearRecord();

    sound().turnOffAllSounds();
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check.
    EXPECT_EQ(settings().getIntegerForKey(KXSoundController::kMusicKey, 1), 0);
    EXPECT_EQ(record(), (Lines{"music stop", "effect stop all"}));
    clearRecord();
    sound().playNightEffect();
    sound().playMainTheme();
    EXPECT_EQ(record(), Lines{});

    // The test asks only for the night effect afterwards, so the main theme's line must come from
    // this call itself.
    sound().turnOnAllSounds();
    sound().playNightEffect();
    EXPECT_EQ(settings().getIntegerForKey(KXSoundController::kMusicKey, 0), 1);
    EXPECT_EQ(record(),
              (Lines{"music play main theme.mp3 loop", "effect play night effect.mp3 loop"}));
}

TEST_F(SoundControllerTest, NightEffectPermissionIsTakenFromTheSwitchWhenBuilt) {
    settings().setIntegerForKey(KXSoundController::kMusicKey, 0);
    // The controller takes the permission when it is built, here with the switch at 0, and keeps
    // that answer.
    EXPECT_FALSE(sound().isNightEffectAllowed());
    // Writing the setting directly changes the switch but not the controller already built: the
    // storm effect plays again, the night effect stays silent.
    settings().setIntegerForKey(KXSoundController::kMusicKey, 1);
    sound().playNightEffect();
    EXPECT_EQ(record(), Lines{});
    sound().playStormEffect();
    EXPECT_EQ(record(), Lines{"effect play storm effect.mp3 loop"});
}

}  // namespace
