/*
 * Turns the release of the back key into a callback, either directly or through a notification. In
 * the second form the key handler and the screen's reaction know nothing of each other: they meet
 * only in the name kBackNotification, so anything else that posts it also runs the screen's
 * callback.
 */
#include "app/BackKey.h"

#include "app/KXSoundController.h"
#include "engine/backend/InputEvent.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/NotificationCenter.h"

namespace quill {

void onBackKey(engine::Node* node, std::function<void()> onBack) {
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [onBack = std::move(onBack)](int code, engine::Event*) {
        // Other keys are ignored, and an empty onBack makes the release do nothing.
        if (code == engine::kKeyCodeBack && onBack) onBack();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, node);
}

void onBackButton(engine::Node* screen, std::function<void()> backButtonPressed, BackSound sound,
                  engine::Node* listener) {
    // Captures only the sound choice, so the handler holds no pointer to the screen.
    onBackKey(listener ? listener : screen, [sound] {
        if (sound == BackSound::kPlay) KXSoundController::getSharedInstance()->playBackSound();
        engine::NotificationCenter::getInstance()->postNotification(kBackNotification);
    });
    engine::NotificationCenter::getInstance()->addObserver(
        screen,
        [backButtonPressed = std::move(backButtonPressed)](engine::Ref*) {
            if (backButtonPressed) backButtonPressed();
        },
        kBackNotification);
}

}  // namespace quill
