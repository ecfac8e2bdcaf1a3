#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/runtime/TargetTable.h"

namespace engine {

class ActionManager;
class Ref;

using SchedulerCallback = std::function<void(float dt)>;
inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

/// Per-target timers keyed by name. A timer first fires after `delay` (when > 0, otherwise
/// after one interval), then `repeat` more times every `interval` seconds: at most repeat + 1
/// calls. Interval 0 fires every frame. Time is accumulated in double precision and a large
/// dt fires every call it covers. Timers added during a frame first count time in the next.
/// Scheduling and unscheduling from inside a callback (the callback itself included) is safe;
/// the target is kept alive while its callback runs.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Scheduling an existing key replaces that timer. `paused` only applies to a target the
    /// scheduler does not know yet; a known target keeps its state.
    void schedule(SchedulerCallback callback, Ref* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Ref* target) const;

    void pauseTarget(Ref* target) { setTargetPaused(target, true); }
    void resumeTarget(Ref* target) { setTargetPaused(target, false); }
    void setTargetPaused(Ref* target, bool paused);
    bool isTargetPaused(const Ref* target) const;

    /// Updated first in every update(), before the timers.
    void setActionManager(ActionManager* actions) { actions_ = actions; }
    /// Marks the start of a frame: work added from now on waits for the next one.
    void beginFrame() { ++frame_; }
    void update(float dt);

private:
    struct Timer;
    using Timers = TargetTable<Ref, std::shared_ptr<Timer>>;
    void run(Timer& timer, Timers::Entry& entry, double dt);
    void fire(Timer& timer, Timers::Entry& entry, float dt);
    Timer* find(Timers::Entry& entry, const std::string& key) const;

    Timers targets_;
    ActionManager* actions_ = nullptr;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
