#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/service/HttpResponse.h"

namespace engine {

class TaskQueue;

/// Asynchronous HTTP GET. Transfers run on one worker thread (libcurl, several at once); every
/// response is posted to the main-thread queue and its callback runs there when the queue is
/// drained, never on the worker. Redirects are followed. Call from the main thread only.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpClient* getInstance();
    ~HttpClient();

    /// Where responses are delivered (the Director's queue; tests drain their own). Not owned.
    void setMainThreadQueue(TaskQueue* queue);

    /// Starts a GET of `url`; `callback` later receives the response, failed ones included
    /// (refused, timed out after timeoutSeconds, non-2xx status). timeoutSeconds <= 0: no limit.
    void get(const std::string& url, Callback callback, double timeoutSeconds = 10);

    /// Abandons every transfer and joins the worker. No callback of a request made before the
    /// call ever runs, even if its response is already waiting in the queue. Later gets work.
    void shutdown();

private:
    struct Job {
        std::uint64_t id;
        std::string url;
        double timeoutSeconds;
    };

    HttpClient() = default;
    void startWorker();
    void workerLoop();
    void post(std::uint64_t id, HttpResponse response);
    void deliver(std::uint64_t id, const HttpResponse& response);

    // Main thread only.
    std::unordered_map<std::uint64_t, Callback> callbacks_;
    std::uint64_t nextId_ = 1;

    // Shared with the worker.
    std::atomic<TaskQueue*> queue_{nullptr};
    std::mutex mutex_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, created and freed on the main thread around the worker
    std::thread worker_;
};

}  // namespace engine
