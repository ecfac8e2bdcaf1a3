#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/service/HttpResponse.h"

namespace engine {

class TaskQueue;

/// A request beyond a plain GET: its method, header lines ("Name: value") and body.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    double timeoutSeconds = 10;
    std::size_t maxBodyBytes = 0;
};

/// Asynchronous HTTP requests. Transfers run on one worker thread (libcurl, several at once); every
/// response is posted to the main-thread queue and its callback runs there when the queue is
/// drained, never on the worker. Redirects are not followed (a 3xx is a failed response), so a
/// request stays on the host and path it names. Call from the main thread only.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpClient* getInstance();
    ~HttpClient();

    /// Where responses are delivered (the Director's queue; tests drain their own). Not owned.
    void setMainThreadQueue(TaskQueue* queue);
    TaskQueue* getMainThreadQueue() const { return queue_.load(); }

    /// Starts a GET of `url`; `callback` later receives the response, failed ones included
    /// (refused, timed out after timeoutSeconds, non-2xx status). timeoutSeconds <= 0: no limit.
    /// With maxBodyBytes above 0 a body that would grow past it is not read any further: the
    /// transfer ends there and fails with an empty body (a declared length over the limit
    /// fails before the body is read). The limit counts the body as it is handed over, after
    /// any content encoding is undone.
    void get(const std::string& url, Callback callback, double timeoutSeconds = 10,
             std::size_t maxBodyBytes = 0);
    /// Starts `request` (a POST or PUT with its body, for a web API), answered as get is.
    void send(HttpRequest request, Callback callback);

    /// Connections for `host`:`port` go to `toHost`:`toPort` instead, as a hosts-file entry
    /// would send them; the URL and the request stay as they are. The desktop sandbox serves
    /// its pictures under a fixed name this way, so nothing the game stores holds a port that
    /// changes from run to run. Applies to transfers started afterwards.
    void setConnectTo(const std::string& host, int port, const std::string& toHost, int toPort);
    void removeConnectTo(const std::string& host, int port);

    /// While on, each response is handed over at the first drain of the main-thread queue
    /// after the request, however fast or slow it comes: that drain waits for it (up to the
    /// request's timeout and a little more; a minute without one). For runs that must repeat
    /// exactly (the replay tool); a game never waits on the network like this.
    void setLockstep(bool on) { lockstep_ = on; }
    bool isLockstep() const { return lockstep_; }

    /// Abandons every transfer and joins the worker. No callback of a request made before the
    /// call ever runs, even if its response is already waiting in the queue. Later gets work.
    void shutdown();

private:
    struct Job {
        std::uint64_t id;
        HttpRequest request;
    };

    HttpClient() = default;
    void startWorker();
    void workerLoop();
    void post(std::uint64_t id, HttpResponse response);
    void deliver(std::uint64_t id, const HttpResponse& response);
    /// Runs in the drain after a lockstep request: waits for its response, then delivers it.
    void awaitInLockstep(std::uint64_t id, double seconds);

    // Main thread only.
    std::unordered_map<std::uint64_t, Callback> callbacks_;
    std::uint64_t nextId_ = 1;
    bool lockstep_ = false;

    // Shared with the worker.
    std::atomic<TaskQueue*> queue_{nullptr};
    std::mutex mutex_;
    std::deque<Job> jobs_;
    std::map<std::string, std::string> connectTo_;  // "host:port" -> "toHost:toPort"
    // Lockstep requests still waited for (id -> URL) and the responses that came for them.
    std::unordered_map<std::uint64_t, std::string> awaited_;
    std::unordered_map<std::uint64_t, HttpResponse> settled_;
    std::condition_variable settledChanged_;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, created and freed on the main thread around the worker
    std::thread worker_;
};

}  // namespace engine
