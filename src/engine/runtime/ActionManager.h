#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/runtime/TargetTable.h"

namespace engine {

class Action;
class Node;

/// Runs actions on nodes. An action added during frame N is first stepped in frame N + 1.
/// The manager holds the actions; targets are not retained between frames (a node stops its
/// actions when destroyed) but are kept alive while one of their actions steps, so an action
/// may remove its own node from the tree.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target` at once (a move captures the position now). `paused`
    /// only applies to a target the manager does not know yet.
    void addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target) { setTargetPaused(target, true); }
    void resumeTarget(Node* target) { setTargetPaused(target, false); }
    void setTargetPaused(Node* target, bool paused);

    void beginFrame() { ++frame_; }
    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        std::uint64_t frameAdded = 0;
        bool removed = false;
    };

    TargetTable<Node, Entry> targets_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
