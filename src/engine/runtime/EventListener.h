#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Base of the input listeners. A listener is either tied to a node (scene-graph priority: the
/// node drawn on top hears first, and only while the node is in the running scene and not
/// paused) or has a fixed priority (negative: before every node, positive: after).
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    /// A node listener that hears touches before the node's own descendants (but after
    /// whatever is drawn above the whole subtree): how a scroll view watches for a drag that
    /// starts on a button inside it.
    void setHearsBeforeDescendants(bool before) { beforeDescendants_ = before; }
    bool hearsBeforeDescendants() const { return beforeDescendants_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool beforeDescendants_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

}  // namespace engine
