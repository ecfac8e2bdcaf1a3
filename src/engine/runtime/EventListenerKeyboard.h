#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/EventListener.h"

namespace engine {

/// Key presses and releases; the back key is kKeyCodeBack (engine/backend/InputEvent.h).
class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create() {
        return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard);
    }

    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
