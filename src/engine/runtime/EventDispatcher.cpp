/*
 * Keeps a list of input listeners and walks it in hearing order for each touch or key. The order
 * is worked out afresh per event from the running scene's tree, and the walk runs over a copy that
 * holds references, so handlers can change the live list. Removal first clears a listener's
 * registered flag, which a walk in progress checks, and then sweeps the lists. A touch is sorted
 * only when it begins: the listeners that claim it are remembered, and its later phases go
 * straight to them. Typed text bypasses the listeners and goes to a single receiver.
 */
#include "engine/runtime/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

struct DrawingRank {
    int self = 0;     // the node's place in drawing order
    int subtree = 0;  // the last place taken by it or a descendant
};

// Numbers every node of the tree in drawing order, visible or not: a larger number is drawn
// later, so it is on top and hears touches first.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, DrawingRank>& order,
                          int& next) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Children with a negative z order are drawn under their parent, so they take their numbers
    // first. The loop stops at the first child that is not negative, so it relies on the children
    // being sorted by z order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawingOrder(children[i].get(), order, next);
    const int self = next++;
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i].get(), order, next);
    // A node with one leaf below it and one above gets self 1 and subtree 2: the lower leaf takes
    // 0, the node 1, the upper leaf 2, and next ends at 3.
    order[node] = {self, next - 1};
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener,
                                                             Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: ignored a listener without %s", listener ? "a node" : "itself");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener,
                                                        int priority) {
    if (!listener || priority == 0) {
        log("EventDispatcher: fixed priority must be non-zero; listener ignored");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    add(listener);
}

void EventDispatcher::add(const RefPtr<EventListener>& listener) {
    if (listener->registered_) {
        log("EventDispatcher: listener added twice; second add ignored");
        return;
    }
    listener->registered_ = true;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    sweep();
}

// Flags all matches before one sweep, because erasing inside the loop would invalidate its
// iteration. A walk in progress skips the flagged listeners through isActive.
void EventDispatcher::removeEventListenersForTarget(Node* node) {
    bool any = false;
    for (auto& l : listeners_) {
        if (l->registered_ && l->node_ == node) {
            l->registered_ = false;
            any = true;
        }
    }
    if (any) sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) l->registered_ = false;
    sweep();
}

std::size_t EventDispatcher::getListenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const auto& l) { return l->registered_; }));
}

void EventDispatcher::sweep() {
    // Handlers may remove listeners while a dispatch walks its snapshot; the snapshot holds
    // references, so erasing here is safe at any depth. Claimed listeners lose their claim.
    // The last reference to a listener may own the last reference to a node, whose end removes
    // more listeners: release them only once both lists are whole again.
    std::vector<RefPtr<EventListener>> released;
    for (const auto& l : listeners_)
        if (!l->registered_) released.push_back(l);
    std::erase_if(listeners_, [](const auto& l) { return !l->registered_; });
    std::erase_if(claimed_, [](const auto& l) { return !l->registered_; });
}

// Asked both when the order is built and again just before each call, since an earlier handler may
// have removed or disabled the listener or paused its node. Fixed-priority listeners have no node
// and so do not depend on the scene.
bool EventDispatcher::isActive(const EventListener& l) const {
    if (!l.registered_ || !l.enabled_) return false;
    if (!l.node_) return true;
    if (!l.node_->isRunning() || l.node_->isPaused()) return false;
    // Running nodes of a scene that is not the one shown (a transition's incoming scene)
    // must not take input yet.
    const Node* root = l.node_;
    while (root->getParent()) root = root->getParent();
    // With no running scene this is false for every node listener, as root is never null here.
    return root == runningScene_;
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(
    EventListener::Type type) const {
    struct Entry {
        RefPtr<EventListener> listener;
        int group;
        int rank;
        std::size_t arrival;
    };
    std::unordered_map<const Node*, DrawingRank> order;
    if (runningScene_) {
        int next = 0;
        numberInDrawingOrder(runningScene_, order, next);
    }
    // Entries sort ascending by group (0 negative fixed, 1 nodes, 2 positive fixed), then by rank.
    // Node ranks are negated so that the node drawn last comes first.
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        const auto& l = listeners_[i];
        if (l->type_ != type || !isActive(*l)) continue;
        if (l->node_) {
            auto it = order.find(l->node_);
            if (it == order.end()) continue;
            // Doubled so a listener that hears before the descendants slots in just above
            // the top-most of them.
            const int rank =
                l->beforeDescendants_ ? -2 * it->second.subtree - 1 : -2 * it->second.self;
            entries.push_back({l, 1, rank, i});
        } else {
            entries.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, l->fixedPriority_, i});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.rank != b.rank) return a.rank < b.rank;
        // std::sort is not stable, so equal ranks need this to keep the order in which listeners
        // were added.
        return a.arrival < b.arrival;
    });
    std::vector<RefPtr<EventListener>> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(std::move(e.listener));
    return out;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 location) {
    if (phase == TouchPhase::Began)
        touchBegan(location);
    else
        touchFollowUp(phase, location);
}

void EventDispatcher::touchBegan(Vec2 location) {
    // One touch is tracked at a time, so claims left from an earlier one end here, with no cancel
    // call.
    claimed_.clear();
    touch_.begin(nextTouchId_++, location);
    for (auto& base : orderedListeners(EventListener::Type::TouchOneByOne)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!isActive(*l) || !l->onTouchBegan) continue;
        // Holds the node through the call, as the handler may drop the last other reference to it.
        RefPtr<Node> keepNode(l->node_);
        Event event;
        event.setCurrentTarget(l->node_);
        const bool claimed = l->onTouchBegan(&touch_, &event);
        // A handler that removed its own listener gets no claim, since the sweep has already run
        // and would not take it out of claimed_. Its swallow setting is then ignored too, and the
        // touch goes on to lower listeners.
        if (claimed && l->registered_) {
            claimed_.push_back(RefPtr<EventListenerTouchOneByOne>(l));
            if (l->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
}

void EventDispatcher::touchFollowUp(TouchPhase phase, Vec2 location) {
    touch_.moveTo(location);
    const auto claimers = claimed_;
    // Claims are dropped before the final handlers run, so a cancelTouchForOthers call from one of
    // them finds nobody to cancel. During a move they stay, which is what the check below compares
    // against.
    if (phase != TouchPhase::Moved) claimed_.clear();
    for (const auto& l : claimers) {
        if (!isActive(*l)) continue;
        // A claimer that lost the touch to cancelTouchForOthers during this walk hears no more.
        if (phase == TouchPhase::Moved &&
            std::none_of(claimed_.begin(), claimed_.end(),
                         [&l](const auto& c) { return c.get() == l.get(); }))
            continue;
        const auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                              : phase == TouchPhase::Ended ? l->onTouchEnded
                                                           : l->onTouchCancelled;
        if (!handler) continue;
        RefPtr<Node> keepNode(l->node_);
        Event event;
        event.setCurrentTarget(l->node_);
        handler(&touch_, &event);
        // Later claimers miss this phase, but after a stopped move they still hold their claims.
        if (event.isStopped()) break;
    }
}

// A keeper that holds no claim, or null, leaves the touch with no claimers at all.
void EventDispatcher::cancelTouchForOthers(EventListener* keeper) {
    std::vector<RefPtr<EventListenerTouchOneByOne>> others;
    for (const auto& l : claimed_)
        if (l.get() != keeper) others.push_back(l);
    // Claims go before any handler is called, so a nested call cannot cancel the same listener
    // twice and a move being walked skips it. Stopping the event has no effect here: the remaining
    // listeners still hear their cancel.
    std::erase_if(claimed_, [keeper](const auto& l) { return l.get() != keeper; });
    for (const auto& l : others) {
        if (!isActive(*l) || !l->onTouchCancelled) continue;
        RefPtr<Node> keepNode(l->node_);
        Event event;
        event.setCurrentTarget(l->node_);
        l->onTouchCancelled(&touch_, &event);
    }
}

// Keys have no claims: each press or release is walked separately, so a release can reach a
// listener that never heard the press.
void EventDispatcher::dispatchKey(int keyCode, bool pressed) {
    for (auto& base : orderedListeners(EventListener::Type::Keyboard)) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!isActive(*l)) continue;
        const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!handler) continue;
        RefPtr<Node> keepNode(l->node_);
        Event event;
        event.setCurrentTarget(l->node_);
        handler(keyCode, &event);
        if (event.isStopped()) break;
    }
}

// The handler runs only when input turns on or off; swapping one receiver for another does not
// call it. Passing null detaches.
void EventDispatcher::attachTextInput(TextInputReceiver* receiver) {
    const bool wasActive = textReceiver_ != nullptr;
    textReceiver_ = receiver;
    if (textActiveHandler_ && wasActive != (receiver != nullptr))
        textActiveHandler_(receiver != nullptr);
}

void EventDispatcher::detachTextInput(TextInputReceiver* receiver) {
    // A receiver that has already been replaced must not switch off input for its successor.
    if (!receiver || receiver != textReceiver_) return;
    textReceiver_ = nullptr;
    if (textActiveHandler_) textActiveHandler_(false);
}

void EventDispatcher::dispatchText(const std::string& utf8) {
    if (textReceiver_) textReceiver_->insertText(utf8);
}

void EventDispatcher::dispatchDeleteBackward() {
    if (textReceiver_) textReceiver_->deleteBackward();
}

// The text receiver is dropped without calling textActiveHandler_, which stays set, and touch ids
// keep counting up.
void EventDispatcher::reset() {
    removeAllEventListeners();
    listeners_.clear();
    claimed_.clear();
    textReceiver_ = nullptr;
    runningScene_ = nullptr;
}

}  // namespace engine
