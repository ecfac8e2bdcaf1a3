/*
 * Each run publishes its job under the mutex and raises the generation to wake the workers. They
 * and the caller then draw indices from one atomic counter until it reaches the count.
 */
#include "engine/backend/raster/WorkerPool.h"

namespace engine::raster {

WorkerPool::WorkerPool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::takeJobs() {
    // With count_ 3, draws 0, 1 and 2 run jobs; a draw of 3 or more ends that thread's loop.
    for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) (*job_)(i);
}

void WorkerPool::work() {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        lock.unlock();
        takeJobs();
        lock.lock();
        if (--busy_ == 0) finished_.notify_one();
    }
}

void WorkerPool::run(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        count_ = count;
        next_.store(0);
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    takeJobs();
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits for workers, not just jobs: one waking late still reads job_ and count_, which the
    // next run overwrites.
    finished_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
}

}  // namespace engine::raster
