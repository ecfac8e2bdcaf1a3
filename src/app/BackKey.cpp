/*
 * Turns the release of the back key into a call to the caller's function, through a keyboard
 * listener tied to a node.
 */
#include "app/BackKey.h"

#include "engine/backend/InputEvent.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"

namespace quill {

void onBackKey(engine::Node* node, std::function<void()> onBack) {
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [onBack = std::move(onBack)](int code, engine::Event*) {
        // Calling an empty std::function would throw, so an empty `onBack` is skipped.
        if (code == engine::kKeyCodeBack && onBack) onBack();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, node);
}

}  // namespace quill
