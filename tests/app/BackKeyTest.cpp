/*
 * Presses the back key through the harness and counts how often a handler registered with
 * onBackButton runs. One test tries the key with and without its sound, then posts the
 * notification directly; the other pauses the screen and leaves the listening to a child node.
 * Both run the scene for a frame before the key is pressed.
 */
#include <algorithm>
#include <string>

#include "AppFixture.h"
#include "app/BackKey.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

class BackKeyTest : public AppFixture {
protected:
    // Matches by prefix, so anything the record holds after the file name is ignored. Plays add up
    // until the record is cleared, so each round clears it first.
    static int backSounds() {
        const auto& record = engine::AudioEngine::getInstance()->getRecord();
        return static_cast<int>(std::count_if(record.begin(), record.end(), [](const auto& line) {
            return line.starts_with("effect play backSound.mp3");
        }));
    }
};

TEST_F(BackKeyTest, TheKeyPostsBackAndTheScreensObserverTakesIt) {
    for (const auto sound : {quill::BackSound::kPlay, quill::BackSound::kSilent}) {
        SCOPED_TRACE(sound == quill::BackSound::kPlay ? "with the sound" : "silent");
        engine::AudioEngine::getInstance()->clearRecord();
        auto scene = engine::Scene::create();
        auto screen = engine::Layer::create();
        scene->addChild(screen.get());
        int pressed = 0;
        quill::onBackButton(
            screen.get(), [&] { ++pressed; }, sound);
        h.runScene(scene);
        h.step();

        h.pressBack();
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(backSounds(), sound == quill::BackSound::kPlay ? 1 : 0);
        // The observer answers "BACK" whoever posts it.
        engine::NotificationCenter::getInstance()->postNotification(quill::kBackNotification);
        EXPECT_EQ(pressed, 2);
    }
}

TEST_F(BackKeyTest, AListenerOfItsOwnHearsTheKeyWhileTheScreenIsPaused) {
    auto scene = engine::Scene::create();
    auto screen = engine::Layer::create();
    auto listener = engine::Node::create();
    scene->addChild(screen.get());
    screen->addChild(listener.get());
    int pressed = 0;
    // The last argument is the node that listens; pause() is called on its parent, the screen,
    // alone.
    quill::onBackButton(
        screen.get(), [&] { ++pressed; }, quill::BackSound::kSilent, listener.get());
    h.runScene(scene);
    h.step();
    screen->pause();
    h.pressBack();
    EXPECT_EQ(pressed, 1);
}

}  // namespace
