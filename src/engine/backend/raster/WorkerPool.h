#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::raster {

/// A few threads kept for the device's life that share out numbered jobs. run() hands jobs
/// 0..count-1 to whichever thread is free (the calling thread takes its share) and returns
/// when all are done, so the work of one frame never outlives the call.
class WorkerPool {
public:
    /// `threads` in all, the calling thread counted: threads - 1 are started.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(workers_.size()) + 1; }
    void run(int count, const std::function<void(int)>& job);

private:
    void work();
    void takeJobs();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int busy_ = 0;                  // workers still inside the current run
    unsigned long generation_ = 0;  // one per run, so a worker takes each run once
    bool stopping_ = false;
};

}  // namespace engine::raster
