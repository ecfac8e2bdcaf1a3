/*
 * Runs HTTP requests off the main thread and brings each answer back to it; in the browser build
 * every request is answered with a failure instead. On desktop, send files the callback under a
 * fresh id and queues a job, and the worker turns jobs into libcurl transfers and hands finished
 * ones to post. From there a response goes through the main-thread queue to deliver, or, for a
 * lockstep request, into settled_, where awaitInLockstep picks it up. The callback map belongs to
 * the main thread and needs no lock; mutex_ guards what both threads touch. An id missing from the
 * callback map means the request was abandoned or already answered.
 */
#include "engine/service/HttpClient.h"

#ifdef __EMSCRIPTEN__

#include "engine/base/TaskQueue.h"

// The page's client: no libcurl, and the only pictures the game fetches are the sandbox's,
// which a page cannot serve. Every request fails at the next drain of the main-thread queue,
// as a refused connection would, so callers keep their placeholders.
namespace engine {

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::~HttpClient() = default;

void HttpClient::setMainThreadQueue(TaskQueue* queue) {
    queue_ = queue;
}

// The failure is posted rather than reported here, so the callback never runs inside the caller's
// own get, just as on desktop.
void HttpClient::get(const std::string& url, Callback callback, double, std::size_t) {
    const std::uint64_t id = nextId_++;
    callbacks_[id] = std::move(callback);
    HttpResponse response;
    response.url = url;
    response.error = "no HTTP in the browser build";
    if (TaskQueue* queue = queue_.load())
        queue->post([this, id, response] { deliver(id, response); });
}

void HttpClient::deliver(std::uint64_t id, const HttpResponse& response) {
    const auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;
    // Taken out of the map before it runs, so a callback that starts another request can change
    // callbacks_ freely.
    const Callback callback = std::move(it->second);
    callbacks_.erase(it);
    callback(response);
}

void HttpClient::setConnectTo(const std::string& host, int port, const std::string& toHost,
                              int toPort) {
    connectTo_[host + ":" + std::to_string(port)] = toHost + ":" + std::to_string(toPort);
}

void HttpClient::removeConnectTo(const std::string& host, int port) {
    connectTo_.erase(host + ":" + std::to_string(port));
}

// Emptying the map is enough: deliveries already queued look up their id, find nothing and return.
void HttpClient::shutdown() {
    callbacks_.clear();
}

}  // namespace engine

#else

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"

namespace engine {

namespace {

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What one transfer needs while libcurl works on it. libcurl keeps raw pointers to this object,
// its lists and its error buffer, so it lives on the heap and must not move once makeEasy has seen
// it.
struct Transfer {
    std::uint64_t id = 0;
    HttpResponse response;
    std::size_t maxBody = 0;  // 0: no limit
    bool tooLarge = false;
    std::unique_ptr<curl_slist, SlistFree> connectTo;  // lives as long as the easy handle
    std::unique_ptr<curl_slist, SlistFree> headers;    // so do these
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t appendBody(char* data, size_t size, size_t count, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    auto& body = t->response.body;
    // body never exceeds maxBody, so the subtraction below cannot wrap. With a limit of 1000 and
    // 900 bytes held, a piece of 100 is taken and one of 101 ends the transfer.
    const size_t n = size * count;
    // A short count makes libcurl end the transfer: nothing past the limit is read.
    if (t->maxBody && n > t->maxBody - body.size()) {
        t->tooLarge = true;
        return 0;
    }
    body.insert(body.end(), data, data + n);
    return n;
}

// Builds the libcurl handle for one request. The caller fills in the URL, maxBody and connectTo of
// `t` first, as they are read here. Returns null if libcurl gives no handle, and then nothing
// needs releasing but `t` itself.
CURL* makeEasy(Transfer& t, const HttpRequest& request) {
    const double timeoutSeconds = request.timeoutSeconds;
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, t.response.url.c_str());
    if (request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // The size goes in before the body: COPYPOSTFIELDS uses it to know how much to copy, and
        // without it would stop at the first zero byte. The copy is needed because the job holding
        // the body is gone before the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
    curl_slist* headers = nullptr;
    // A failed append returns null and leaves the list as it was, so the old head is kept and only
    // that line is lost.
    for (const auto& line : request.headers)
        if (auto* grown = curl_slist_append(headers, line.c_str())) headers = grown;
    t.headers.reset(headers);
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // A URL with any other scheme, such as file:, fails instead of being opened.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is an answer, not a place to go: a request never leaves the host and path
    // it was made for, so a reply cannot send the game to a server of its choosing.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillmoor");
    if (timeoutSeconds > 0) {
        // libcurl reads 0 as no timeout, so a tiny positive limit is raised to 1 ms: 2.5 s gives
        // 2500, while 0.0004 s would be cut to 0.
        const long ms = static_cast<long>(timeoutSeconds * 1000);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms > 0 ? ms : 1L);
    }
    // Catches a declared length over the limit before any body arrives; appendBody covers bodies
    // that declare none or grow when decoded.
    if (t.maxBody)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
    if (t.connectTo) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, t.connectTo.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    return easy;
}

// Turns libcurl's result into the response's error text; success is simply the absence of one. The
// size limit is tested first because a refusal by appendBody reaches here as a plain write error,
// which would hide the real cause. A bad status, 404 say, keeps the body that came with it.
void finish(CURL* easy, CURLcode result, Transfer& t) {
    HttpResponse& r = t.response;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        r.error = "body larger than " + std::to_string(t.maxBody) + " bytes; not read further";
        r.body.clear();
    } else if (result != CURLE_OK) {
        r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    } else if (r.statusCode < 200 || r.statusCode > 299) {
        r.error = "HTTP status " + std::to_string(r.statusCode);
    }
    r.succeeded = r.error.empty();
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static std::once_flag once;
    // libcurl's global setup must come before any other use of it, and once is enough for the
    // process.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    static HttpClient instance;
    return &instance;
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::setMainThreadQueue(TaskQueue* queue) {
    queue_ = queue;
}

void HttpClient::get(const std::string& url, Callback callback, double timeoutSeconds,
                     std::size_t maxBodyBytes) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.maxBodyBytes = maxBodyBytes;
    send(std::move(request), std::move(callback));
}

void HttpClient::send(HttpRequest request, Callback callback) {
    const std::uint64_t id = nextId_++;
    // Copied now because the request is moved into the job below.
    const std::string url = request.url;
    const double timeoutSeconds = request.timeoutSeconds;
    callbacks_[id] = std::move(callback);
    if (!worker_.joinable()) startWorker();
    TaskQueue* queue = queue_.load();
    // Lockstep needs a queue to wait in; without one the request goes the ordinary way.
    const bool lockstep = lockstep_ && queue;
    {
        std::lock_guard lock(mutex_);
        // Marked as awaited under the same lock that queues the job, so the worker cannot finish
        // it before post knows to put the response in settled_.
        if (lockstep) awaited_[id] = url;
        jobs_.push_back({id, std::move(request)});
    }
    if (lockstep) {
        // The limit only guards against a transfer that never ends; curl's own timeout comes
        // first.
        const double wait = timeoutSeconds > 0 ? timeoutSeconds + 5 : 60;
        queue->post([this, id, wait] { awaitInLockstep(id, wait); });
    }
    // Cuts short the worker's poll, which could otherwise leave the new job lying for up to a
    // second.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::setConnectTo(const std::string& host, int port, const std::string& toHost,
                              int toPort) {
    std::lock_guard lock(mutex_);
    connectTo_[host + ":" + std::to_string(port)] = toHost + ":" + std::to_string(toPort);
}

void HttpClient::removeConnectTo(const std::string& host, int port) {
    std::lock_guard lock(mutex_);
    connectTo_.erase(host + ":" + std::to_string(port));
}

// Blocks the main thread inside the queue's drain until post settles this id or the time runs out.
// The wait releases mutex_, which post needs to store the response. The iterator into awaited_
// stays good meanwhile, since only the main thread changes that map and it is the one asleep.
void HttpClient::awaitInLockstep(std::uint64_t id, double seconds) {
    HttpResponse response;
    {
        std::unique_lock lock(mutex_);
        const auto url = awaited_.find(id);
        if (url == awaited_.end()) return;  // abandoned by shutdown
        if (callbacks_.count(id)) {
            settledChanged_.wait_for(lock, std::chrono::duration<double>(seconds),
                                     [&] { return settled_.count(id) > 0 || stopping_; });
        }
        if (auto it = settled_.find(id); it != settled_.end()) {
            response = std::move(it->second);
            settled_.erase(it);
        } else {
            response.url = url->second;
            response.error = "no response within " + std::to_string(int(seconds)) + " s";
        }
        awaited_.erase(id);
    }
    // A response that still comes goes the usual way and finds no callback.
    deliver(id, response);
}

// Called with no worker alive, so stopping_ can be set without the lock. The multi handle comes
// first because the worker reads multi_ as it starts, and clearing stopping_ lets a client that
// was shut down run again.
void HttpClient::startWorker() {
    multi_ = curl_multi_init();
    stopping_ = false;
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::shutdown() {
    // Done even when no worker runs, and first of all: a response already in the main-thread queue
    // then finds no callback.
    callbacks_.clear();
    if (!worker_.joinable()) return;
    {
        // Released before the join, as the worker must take this lock to see stopping_.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        awaited_.clear();
        settled_.clear();
    }
    settledChanged_.notify_all();
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    // Only after the join, because the worker uses the handle until its last line.
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
}

// Each round takes the new jobs, starts them, lets libcurl move every transfer on without
// blocking, hands over the finished ones and sleeps. The lock is held only while taking jobs, so
// the main thread never waits on the network to queue one.
void HttpClient::workerLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer> > active;
    for (;;) {
        std::deque<Job> fresh;
        std::map<std::string, std::string> routes;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            fresh.swap(jobs_);
            if (!fresh.empty()) routes = connectTo_;
        }
        for (Job& job : fresh) {
            auto t = std::make_unique<Transfer>();
            t->id = job.id;
            t->response.url = job.request.url;
            t->maxBody = job.request.maxBodyBytes;
            curl_slist* list = nullptr;
            // Joins the two halves into libcurl's form: "pics:80" and "localhost:9000" become
            // "pics:80:localhost:9000".
            for (const auto& [from, to] : routes)
                if (auto* grown = curl_slist_append(list, (from + ":" + to).c_str())) list = grown;
            t->connectTo.reset(list);
            CURL* easy = makeEasy(*t, job.request);
            if (!easy) {
                t->response.error = "cannot start a transfer";
                post(t->id, std::move(t->response));
                continue;
            }
            curl_multi_add_handle(multi, easy);
            active[easy] = std::move(t);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            // Read before the handle is removed, since the message does not survive that.
            const CURLcode result = msg->data.result;
            auto it = active.find(easy);
            curl_multi_remove_handle(multi, easy);
            if (it != active.end()) {
                finish(easy, result, *it->second);
                post(it->second->id, std::move(it->second->response));
                active.erase(it);
            }
            curl_easy_cleanup(easy);
        }
        // Sleeps until a socket is ready, a timer is due, or get/shutdown wakes us.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Reached on shutdown: unfinished transfers are dropped without a response, and their handles
    // leave the multi handle before shutdown frees it.
    for (auto& [easy, t] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
}

// Runs on the worker. An awaited response must not go through the queue, because the main thread
// may be blocked in that very drain; it is stored and the waiter woken.
void HttpClient::post(std::uint64_t id, HttpResponse response) {
    {
        std::lock_guard lock(mutex_);
        if (awaited_.count(id)) {
            settled_[id] = std::move(response);
            settledChanged_.notify_all();
            return;
        }
    }
    TaskQueue* queue = queue_.load();
    if (!queue) {
        log("HttpClient: no main-thread queue; response for %s dropped", response.url.c_str());
        return;
    }
    queue->post([this, id, r = std::move(response)] { deliver(id, r); });
}

void HttpClient::deliver(std::uint64_t id, const HttpResponse& response) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;  // abandoned by shutdown
    // Moved out and erased before the call, so the callback may send again or call shutdown
    // without disturbing the function that is running. No lock is held here, as send takes mutex_
    // itself.
    Callback callback = std::move(it->second);
    callbacks_.erase(it);
    if (callback) callback(response);
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
