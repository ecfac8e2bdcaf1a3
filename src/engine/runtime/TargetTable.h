#pragma once

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

/// The per-target bookkeeping the ActionManager and the Scheduler share: for every target, in
/// the order targets arrived, a paused flag and a list of items (actions, timers). Items are
/// only marked removed while callbacks may run and are swept out afterwards, so a callback may
/// add or remove anything, its own target included. An item is gone when its `removed` flag is
/// set (on the item, or on what it points to).
template <typename Target, typename Item>
class TargetTable {
public:
    struct Entry {
        Target* target = nullptr;
        bool paused = false;
        bool removed = false;
        std::vector<Item> items;
    };

    /// The target's entry; a target new to the table starts paused as `paused` says.
    Entry& obtain(Target* target, bool paused) {
        auto& entry = byTarget_[target];
        if (!entry) {
            entry = std::make_shared<Entry>();
            entry->target = target;
            entry->paused = paused;
            entries_.push_back(entry);
        }
        return *entry;
    }
    Entry* find(const Target* target) const {
        auto it = byTarget_.find(target);
        return it == byTarget_.end() ? nullptr : it->second.get();
    }
    /// Every entry in arrival order, removed ones included until the next sweep.
    const std::vector<std::shared_ptr<Entry>>& entries() const { return entries_; }

    void setPaused(const Target* target, bool paused) {
        if (Entry* entry = find(target)) entry->paused = paused;
    }
    bool isPaused(const Target* target) const {
        const Entry* entry = find(target);
        return entry && entry->paused;
    }

    /// Marks the target and all its items removed and forgets it.
    void remove(const Target* target) {
        auto it = byTarget_.find(target);
        if (it == byTarget_.end()) return;
        drop(*it->second);
        byTarget_.erase(it);
        sweep();
    }
    void removeAll() {
        for (auto& entry : entries_) drop(*entry);
        byTarget_.clear();
        sweep();
    }

    /// Calls `visit(entry)` for each entry there when the walk starts that is neither removed
    /// nor paused, holding the entry while it is visited; entries added meanwhile wait for the
    /// next walk. Sweeps once it is done.
    template <typename Visit>
    void walk(Visit visit) {
        walking_ = true;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            std::shared_ptr<Entry> entry = entries_[i];
            if (!entry->removed && !entry->paused) visit(*entry);
        }
        walking_ = false;
        sweep();
    }

    /// Erases removed items, then removed and empty entries. Waits while a walk runs.
    void sweep() {
        if (walking_) return;
        for (auto& entry : entries_)
            std::erase_if(entry->items, [](const Item& item) { return removedFlag(item); });
        std::erase_if(entries_, [this](const std::shared_ptr<Entry>& entry) {
            if (entry->removed) return true;
            if (!entry->items.empty()) return false;
            byTarget_.erase(entry->target);
            return true;
        });
    }

private:
    template <typename I>
    static auto& removedFlag(I& item) {
        if constexpr (requires { item->removed; })
            return item->removed;
        else
            return item.removed;
    }
    static void drop(Entry& entry) {
        for (auto& item : entry.items) removedFlag(item) = true;
        entry.removed = true;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    std::unordered_map<const Target*, std::shared_ptr<Entry>> byTarget_;
    bool walking_ = false;
};

}  // namespace engine
