/*
 * Checks the audio engine through the record it keeps of play and stop calls, with no output
 * device set. The fixture creates files under the expected names in a temporary directory and
 * points file lookup there. The engine is one shared instance, so its device and record are reset
 * before each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "AudioTestFiles.h"
#include "engine/base/Log.h"
#include "engine/service/AudioEngine.h"
#include "engine/testing/ScopedFileUtils.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(sounds.path / "sounds");
        // One letter takes the place of sound data: the tests need names that can be found, and no
        // device is there to play them.
        for (const char* name : {"tapSound.mp3", "main theme.mp3", "storm effect.mp3"})
            std::ofstream(sounds.path / "sounds" / name) << "x";
        audio->setDevice(nullptr);
        audio->clearRecord();
        logbuffer::setEcho(false);
        logbuffer::clear();
    }
    void TearDown() override { logbuffer::setEcho(true); }

    // Must stay above the file lookup member, whose initialiser reads this path.
    testsupport::TempDir sounds{"audio_engine"};
    engine::testing::ScopedFileUtils files{sounds.path.string(), {"sounds"}};
    AudioEngine* audio = AudioEngine::getInstance();
};

TEST_F(AudioEngineTest, RecordsEveryCallInOrder) {
    audio->playBackgroundMusic("main theme.mp3", true);
    const unsigned tap = audio->playEffect("tapSound.mp3");
    audio->playEffect("storm effect.mp3", true);
    // Pitch, pan and gain appear in the record, with two decimals, only for this call; the calls
    // that leave them out get a shorter entry.
    audio->playEffect("tapSound.mp3", false, 1.5f, -1.0f, 0.25f);
    audio->stopEffect(tap);
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic("main theme.mp3", false);
    audio->stopBackgroundMusic(true);
    EXPECT_THAT(audio->getRecord(),
                ElementsAre("music play main theme.mp3 loop", "effect play tapSound.mp3",
                            "effect play storm effect.mp3 loop",
                            "effect play tapSound.mp3 pitch 1.50 pan -1.00 gain 0.25",
                            "effect stop " + std::to_string(tap), "effect stop all", "music stop",
                            "music play main theme.mp3", "music stop release"));
    audio->clearRecord();
    EXPECT_TRUE(audio->getRecord().empty());
}

TEST_F(AudioEngineTest, MusicStateFollowsPlayAndStop) {
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("main theme.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    const unsigned a = audio->playEffect("tapSound.mp3");
    const unsigned b = audio->playEffect("tapSound.mp3");
    // Zero is the answer for a failed play, so a real id must differ from it. Playing the same
    // file twice gives two ids, which lets each be stopped alone.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
}

// A failed play still leaves its usual entry, including "loop". Failure shows in the zero id, the
// music state and the log.
TEST_F(AudioEngineTest, MissingFileIsNamedRecordedAndSilent) {
    EXPECT_EQ(audio->playEffect("wrongBuz.mp3"), 0u);
    audio->playBackgroundMusic("roman theme.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(logbuffer::contains("wrongBuz.mp3"));
    EXPECT_TRUE(logbuffer::contains("roman theme.mp3"));
    EXPECT_THAT(audio->getRecord(),
                ElementsAre("effect play wrongBuz.mp3", "music play roman theme.mp3 loop"));
}

}  // namespace
}  // namespace engine
