/*
 * Groups running actions by node and steps each one at most once per update. Removing a single
 * action marks its entry and then asks the table to sweep; lookups and counts pass over marked
 * entries. Frame numbers hold back new actions, so beginFrame has to come before update in each
 * frame.
 */
#include "engine/runtime/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target) return;
    targets_.obtain(target, paused).items.push_back({action, frame_, false});
    // The action is listed before it starts, so code run by startWithTarget can already find or
    // remove it.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : targets_.entries()) {
        if (e->removed) continue;
        for (auto& a : e->items) {
            if (!a.removed && a.action.get() == action) {
                a.removed = true;
                targets_.sweep();
                // Leaves both loops at once, because the sweep may erase the entries they are
                // walking over.
                return;
            }
        }
    }
}

// Removes just the first live match: if two actions on the node share tag 5, the second keeps
// running. stop() is not called here.
void ActionManager::removeActionByTag(int tag, Node* target) {
    auto* entry = targets_.find(target);
    if (!entry) return;
    for (auto& a : entry->items) {
        if (!a.removed && a.action->getTag() == tag) {
            a.removed = true;
            break;
        }
    }
    targets_.sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    targets_.remove(target);
}

void ActionManager::removeAllActions() {
    targets_.removeAll();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const auto* entry = targets_.find(target);
    if (!entry) return nullptr;
    for (const auto& a : entry->items)
        if (!a.removed && a.action->getTag() == tag) return a.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const auto* entry = targets_.find(target);
    if (!entry) return 0;
    return static_cast<std::size_t>(std::count_if(entry->items.begin(), entry->items.end(),
                                                  [](const Entry& a) { return !a.removed; }));
}

void ActionManager::setTargetPaused(Node* target, bool paused) {
    targets_.setPaused(target, paused);
}

void ActionManager::update(float dt) {
    targets_.walk([&](TargetTable<Node, Entry>::Entry& entry) {
        RefPtr<Node> keepTarget(entry.target);
        // The count is taken before stepping, so actions appended by callbacks are not visited in
        // this pass. Separately, one added in frame 7 is skipped while frame_ is 7 and first
        // stepped at 8.
        const std::size_t actions = entry.items.size();
        for (std::size_t j = 0; j < actions && !entry.removed && !entry.paused; ++j) {
            // Index again after every step: callbacks may append and reallocate the list.
            if (entry.items[j].removed || entry.items[j].frameAdded >= frame_) continue;
            // This reference keeps the action alive if its own step removes it.
            RefPtr<Action> action = entry.items[j].action;
            action->step(dt);
            if (!entry.items[j].removed && action->isDone()) {
                // Marked before stop(), so code called from there no longer finds the action by
                // tag or counts it as running.
                entry.items[j].removed = true;
                action->stop();
            }
        }
    });
}

}  // namespace engine
