#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/EventListener.h"
#include "engine/runtime/Touch.h"

namespace engine {

/// Single-touch listener. onTouchBegan returning true claims the touch: moves, the end and a
/// cancel then come to this listener. A swallowing listener that claims a touch hides it from
/// every listener below it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create() {
        return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne);
    }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
};

}  // namespace engine
