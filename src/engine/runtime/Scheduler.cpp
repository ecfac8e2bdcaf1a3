/*
 * Advances each target's timers by the frame's dt and calls those that fall due. Cancelling,
 * replacing or finishing a timer only sets its removed flag; the target table erases it once no
 * walk is under way, so a callback can cancel the timer it runs from. beginFrame must come before
 * each frame's update, since a new timer is skipped until the frame number has passed the one it
 * was stamped with.
 */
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
    bool removed = false;  // cancelled, or fired its last time
    std::uint64_t frameAdded = 0;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Skips removed timers because a replaced one can still sit in the list, under the same key, until
// the next sweep.
Scheduler::Timer* Scheduler::find(Timers::Entry& entry, const std::string& key) const {
    for (auto& t : entry.items)
        if (!t->removed && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(SchedulerCallback callback, Ref* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    auto& entry = targets_.obtain(target, paused);
    if (Timer* old = find(entry, key)) old->removed = true;
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = delay > 0;
    timer->repeat = repeat;
    timer->frameAdded = frame_;
    entry.items.push_back(std::move(timer));
    // Sweeping must wait until the new timer is in: if the replaced one was the only item, an
    // earlier sweep would erase the entry itself.
    targets_.sweep();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    auto* entry = targets_.find(target);
    if (!entry) return;
    if (Timer* t = find(*entry, key)) t->removed = true;
    targets_.sweep();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    targets_.remove(target);
}

void Scheduler::unscheduleAll() {
    targets_.removeAll();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    auto* entry = targets_.find(target);
    return entry && find(*entry, key) != nullptr;
}

void Scheduler::setTargetPaused(Ref* target, bool paused) {
    targets_.setPaused(target, paused);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    return targets_.isPaused(target);
}

void Scheduler::update(float dt) {
    if (actions_) actions_->update(dt);
    // Targets and timers added by callbacks land past the walk's end; they start next frame.
    targets_.walk([&](Timers::Entry& entry) {
        const std::size_t timers = entry.items.size();
        for (std::size_t j = 0; j < timers && !entry.paused && !entry.removed; ++j) {
            // Holds its own reference, because a callback that schedules on this target can
            // reallocate the item list.
            std::shared_ptr<Timer> timer = entry.items[j];
            if (timer->removed || timer->frameAdded >= frame_) continue;
            run(*timer, entry, dt);
        }
    });
}

// Example: delay 0.5, interval 0.25, repeat 2 and one dt of 1.0. The delay call leaves 0.5, two
// interval calls bring that to 0, and the third call makes executed 3 > 2, so the timer is
// removed.
void Scheduler::run(Timer& t, Timers::Entry& entry, double dt) {
    t.elapsed += dt;
    // Asked after every call, since the callback may have cancelled the timer or paused the
    // target. Time not yet used stays in elapsed and counts after a resume.
    auto finished = [&] {
        if (t.repeat != kRepeatForever && t.executed > t.repeat) t.removed = true;
        return t.removed || entry.paused || entry.removed;
    };
    if (t.useDelay) {
        if (t.elapsed < t.delay - kEpsilon) return;
        t.elapsed -= t.delay;
        t.useDelay = false;
        fire(t, entry, static_cast<float>(t.delay));
        // With interval 0 the time left over from the delay is kept and added to the next frame's
        // step.
        if (finished() || t.interval <= 0) return;
    }
    if (t.interval <= 0) {
        const double step = t.elapsed;
        t.elapsed = 0;
        fire(t, entry, static_cast<float>(step));
        // Called only to mark the timer removed once its repeats are used up.
        finished();
        return;
    }
    while (t.elapsed >= t.interval - kEpsilon) {
        t.elapsed -= t.interval;
        fire(t, entry, static_cast<float>(t.interval));
        if (finished()) return;
    }
}

void Scheduler::fire(Timer& t, Timers::Entry& entry, float dt) {
    ++t.executed;
    // The callback may remove its own node from the tree; keep it alive until we are done.
    RefPtr<Ref> keepTarget(entry.removed ? nullptr : entry.target);
    t.callback(dt);
}

}  // namespace engine
