#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/ActionManager.h"

namespace engine {

namespace {
// Frames of 1/60 s never sum to exactly one second; a call must not slip a frame for that.
constexpr double kEpsilon = 1e-6;
}  // namespace

struct Scheduler::Timer {
    SchedulerCallback callback;
    std::string key;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned executed = 0;
    bool useDelay = false;
    bool cancelled = false;
    std::uint64_t frameAdded = 0;
};

struct Scheduler::TargetEntry {
    Ref* target = nullptr;
    bool paused = false;
    bool removed = false;
    std::vector<std::shared_ptr<Timer>> timers;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::find(TargetEntry& entry, const std::string& key) const {
    for (auto& t : entry.timers)
        if (!t->cancelled && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(SchedulerCallback callback, Ref* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    auto& entry = byTarget_[target];
    if (!entry) {
        entry = std::make_shared<TargetEntry>();
        entry->target = target;
        entry->paused = paused;
        targets_.push_back(entry);
    }
    if (Timer* old = find(*entry, key)) old->cancelled = true;
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = delay > 0;
    timer->repeat = repeat;
    timer->frameAdded = frame_;
    entry->timers.push_back(std::move(timer));
    sweep();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    if (Timer* t = find(*it->second, key)) t->cancelled = true;
    sweep();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (auto& t : it->second->timers) t->cancelled = true;
    it->second->removed = true;
    byTarget_.erase(it);
    sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& e : targets_) {
        for (auto& t : e->timers) t->cancelled = true;
        e->removed = true;
    }
    byTarget_.clear();
    sweep();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    auto it = byTarget_.find(target);
    return it != byTarget_.end() && find(*it->second, key) != nullptr;
}

void Scheduler::setTargetPaused(Ref* target, bool paused) {
    auto it = byTarget_.find(target);
    if (it != byTarget_.end()) it->second->paused = paused;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = byTarget_.find(target);
    return it != byTarget_.end() && it->second->paused;
}

void Scheduler::update(float dt) {
    if (actions_) actions_->update(dt);
    updating_ = true;
    // Targets and timers added by callbacks land past `count`; they start next frame anyway.
    const std::size_t count = targets_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TargetEntry> entry = targets_[i];
        const std::size_t timers = entry->timers.size();
        for (std::size_t j = 0; j < timers && !entry->paused && !entry->removed; ++j) {
            std::shared_ptr<Timer> timer = entry->timers[j];
            if (timer->cancelled || timer->frameAdded >= frame_) continue;
            run(*timer, *entry, dt);
        }
    }
    updating_ = false;
    sweep();
}

void Scheduler::run(Timer& t, TargetEntry& entry, double dt) {
    t.elapsed += dt;
    auto finished = [&] {
        if (t.repeat != kRepeatForever && t.executed > t.repeat) t.cancelled = true;
        return t.cancelled || entry.paused || entry.removed;
    };
    if (t.useDelay) {
        if (t.elapsed < t.delay - kEpsilon) return;
        t.elapsed -= t.delay;
        t.useDelay = false;
        fire(t, entry, static_cast<float>(t.delay));
        if (finished() || t.interval <= 0) return;
    }
    if (t.interval <= 0) {
        const double step = t.elapsed;
        t.elapsed = 0;
        fire(t, entry, static_cast<float>(step));
        finished();
        return;
    }
    while (t.elapsed >= t.interval - kEpsilon) {
        t.elapsed -= t.interval;
        fire(t, entry, static_cast<float>(t.interval));
        if (finished()) return;
    }
}

void Scheduler::fire(Timer& t, TargetEntry& entry, float dt) {
    ++t.executed;
    // The callback may remove its own node from the tree; keep it alive until we are done.
    RefPtr<Ref> keepTarget(entry.removed ? nullptr : entry.target);
    t.callback(dt);
}

void Scheduler::sweep() {
    if (updating_) return;
    for (auto& e : targets_) std::erase_if(e->timers, [](const auto& t) { return t->cancelled; });
    std::erase_if(targets_, [this](const auto& e) {
        if (e->removed) return true;
        if (!e->timers.empty()) return false;
        byTarget_.erase(e->target);
        return true;
    });
}

}  // namespace engine
