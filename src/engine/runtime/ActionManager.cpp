#include "engine/runtime/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target) return;
    auto& entry = byTarget_[target];
    if (!entry) {
        entry = std::make_shared<TargetEntry>();
        entry->target = target;
        entry->paused = paused;
        targets_.push_back(entry);
    }
    entry->actions.push_back({action, frame_, false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : targets_) {
        if (e->removed) continue;
        for (auto& a : e->actions) {
            if (!a.removed && a.action.get() == action) {
                a.removed = true;
                sweep();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (auto& a : it->second->actions) {
        if (!a.removed && a.action->getTag() == tag) {
            a.removed = true;
            break;
        }
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (auto& a : it->second->actions) a.removed = true;
    it->second->removed = true;
    byTarget_.erase(it);
    sweep();
}

void ActionManager::removeAllActions() {
    for (auto& e : targets_) {
        for (auto& a : e->actions) a.removed = true;
        e->removed = true;
    }
    byTarget_.clear();
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (const auto& a : it->second->actions)
        if (!a.removed && a.action->getTag() == tag) return a.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return 0;
    return static_cast<std::size_t>(std::count_if(it->second->actions.begin(),
                                                  it->second->actions.end(),
                                                  [](const Entry& a) { return !a.removed; }));
}

void ActionManager::setTargetPaused(Node* target, bool paused) {
    auto it = byTarget_.find(target);
    if (it != byTarget_.end()) it->second->paused = paused;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const std::size_t count = targets_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TargetEntry> entry = targets_[i];
        if (entry->removed || entry->paused) continue;
        RefPtr<Node> keepTarget(entry->target);
        const std::size_t actions = entry->actions.size();
        for (std::size_t j = 0; j < actions && !entry->removed && !entry->paused; ++j) {
            // Index again after every step: callbacks may append and reallocate the list.
            if (entry->actions[j].removed || entry->actions[j].frameAdded >= frame_) continue;
            RefPtr<Action> action = entry->actions[j].action;
            action->step(dt);
            if (!entry->actions[j].removed && action->isDone()) {
                entry->actions[j].removed = true;
                action->stop();
            }
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    if (updating_) return;
    for (auto& e : targets_) std::erase_if(e->actions, [](const Entry& a) { return a.removed; });
    std::erase_if(targets_, [this](const auto& e) {
        if (e->removed) return true;
        if (!e->actions.empty()) return false;
        byTarget_.erase(e->target);
        return true;
    });
}

}  // namespace engine
