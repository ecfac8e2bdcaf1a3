#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/runtime/EventListener.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/runtime/TextInputReceiver.h"
#include "engine/runtime/Touch.h"

namespace engine {

class Node;
class Scene;

/// Delivers touches, keys and typed text. Order: fixed-priority listeners below 0 (lowest
/// first), then node listeners from the top-most drawn node down, then fixed ones above 0.
/// Listeners may be added or removed from inside handlers: the walk runs over a snapshot and
/// a listener removed mid-walk is not called.
class EventDispatcher {
public:
    /// Ties `listener` to `node`; it goes away when the node is destroyed.
    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
    /// `priority` must not be 0 (0 is the scene graph's place).
    void addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    std::size_t getListenerCount() const;

    /// The scene whose nodes may hear input; the Director keeps it current.
    void setRunningScene(Scene* scene) { runningScene_ = scene; }

    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    /// `location` in design coordinates.
    void dispatchTouch(TouchPhase phase, Vec2 location);
    void dispatchKey(int keyCode, bool pressed);
    /// Takes the touch in progress away from every claimer but `keeper`: each hears a cancel
    /// now and nothing more of this touch. A scroll view calls it once a drag starts, so the
    /// button the drag began on is not pressed.
    void cancelTouchForOthers(EventListener* keeper);

    /// The one receiver of typed text (a text field); attaching starts the window's text input.
    void attachTextInput(TextInputReceiver* receiver);
    /// Only detaches when `receiver` is the current one.
    void detachTextInput(TextInputReceiver* receiver);
    TextInputReceiver* getTextInputReceiver() const { return textReceiver_; }
    void dispatchText(const std::string& utf8);
    void dispatchDeleteBackward();
    /// Told whenever text input turns on or off (the Director forwards it to the window).
    void setTextInputActiveHandler(std::function<void(bool)> handler) {
        textActiveHandler_ = std::move(handler);
    }

    /// Drops every listener, the touch in progress and the text receiver.
    void reset();

private:
    bool isActive(const EventListener& listener) const;
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type) const;
    void add(const RefPtr<EventListener>& listener);
    void sweep();
    void touchBegan(Vec2 location);
    void touchFollowUp(TouchPhase phase, Vec2 location);

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimed_;
    Touch touch_;
    int nextTouchId_ = 0;
    Scene* runningScene_ = nullptr;
    TextInputReceiver* textReceiver_ = nullptr;
    std::function<void(bool)> textActiveHandler_;
};

}  // namespace engine
