#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

/// Something that changes a node over time. Run it with Node::runAction; the ActionManager
/// steps it once per frame until isDone(). Composite actions drive their parts with update(t).
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    /// A fresh copy that has not started; used when one action object is run twice.
    virtual RefPtr<Action> clone() const = 0;
    virtual void startWithTarget(Node* target) { target_ = target; }
    /// Called once when the action finishes on its own (not when it is removed early).
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    /// Advances by `dt` seconds of frame time.
    virtual void step(float dt) = 0;
    /// Shows the action at progress t in [0, 1]; t = 1 is exactly the end state.
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

}  // namespace engine
