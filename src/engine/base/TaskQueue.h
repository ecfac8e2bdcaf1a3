#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Hands work from worker threads to the main thread. Any thread may post; the Director
/// drains it once per frame on the main thread.
class TaskQueue {
public:
    void post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    /// Runs every task posted before the call; tasks posted while draining wait for the next one.
    void drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& t : batch) t();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        tasks_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
