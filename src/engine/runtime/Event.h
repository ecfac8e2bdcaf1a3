#pragma once

namespace engine {

class Node;

/// What a listener's handler gets besides the touch or key: the node the listener belongs to,
/// and a way to keep the event from lower listeners.
class Event {
public:
    Node* getCurrentTarget() const { return currentTarget_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace engine
