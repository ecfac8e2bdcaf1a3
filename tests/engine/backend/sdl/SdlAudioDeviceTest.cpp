/*
 * Plays a generated WAV through an SdlAudioDevice and checks effect ids, stopping, music restart
 * and what happens to files that can't be opened. The fixture gives each test its own temporary
 * directory, tone and device, so no sound or cached music passes from one test to the next. Log
 * output is captured without echo while a test runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestFiles.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// SDL's dummy driver consumes audio in real time without a sound card.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    // SDL reads this variable when it starts audio, so it is set before any device is built. The
    // final 1 replaces a value already in the environment.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override {
        testsupport::writeWav(tone, 5.0);
        logbuffer::setEcho(false);
        logbuffer::clear();
        device = std::make_unique<SdlAudioDevice>();
        if (!device->isOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    void TearDown() override {
        // gtest runs TearDown after a skip as well, so echo comes back on even when no device
        // opened.
        device.reset();
        logbuffer::setEcho(true);
    }

    testsupport::TempDir dir{"sdl_audio"};
    // Built from dir, so it must stay declared after it.
    std::filesystem::path tone = dir.path / "tone.wav";
    std::unique_ptr<SdlAudioDevice> device;
};

TEST_F(SdlAudioDeviceTest, EffectsGetTheirOwnIdsAndStopOneByOne) {
    const unsigned a = device->playEffect(tone.string(), false, 1.0f, 0.0f, 1.0f);
    const unsigned b = device->playEffect(tone.string(), true, 1.0f, 0.5f, 0.5f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(device->isEffectPlaying(a));
    device->stopEffect(a);
    EXPECT_FALSE(device->isEffectPlaying(a));
    EXPECT_TRUE(device->isEffectPlaying(b));
    device->stopEffect(a);  // a second stop of the same id is harmless
    device->stopAllEffects();
    EXPECT_FALSE(device->isEffectPlaying(b));
}

TEST_F(SdlAudioDeviceTest, MusicStopsAndStartsAgainFromTheCache) {
    device->playMusic(tone.string(), true);
    EXPECT_TRUE(device->isMusicPlaying());
    device->stopMusic();
    EXPECT_FALSE(device->isMusicPlaying());
    std::filesystem::remove(tone);  // only the cached copy can play now
    device->playMusic(tone.string(), true);
    EXPECT_TRUE(device->isMusicPlaying());
    device->releaseMusic();
    EXPECT_FALSE(device->isMusicPlaying());
}

TEST_F(SdlAudioDeviceTest, UnreadableFilesPlayNothingAndAreLogged) {
    const std::string bogus = (dir.path / "missing.mp3").string();
    // Id 0 means that nothing was started, which is why real effects are checked against it above.
    EXPECT_EQ(device->playEffect(bogus, false, 1.0f, 0.0f, 1.0f), 0u);
    device->playMusic(bogus, true);
    EXPECT_FALSE(device->isMusicPlaying());
    EXPECT_TRUE(logbuffer::contains("missing.mp3"));
}

}  // namespace
}  // namespace engine
