#include "engine/service/HttpClient.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"

namespace engine {

namespace {

struct Transfer {
    std::uint64_t id = 0;
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t appendBody(char* data, size_t size, size_t count, void* userdata) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(userdata);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

CURL* makeEasy(Transfer& t, double timeoutSeconds) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, t.response.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillmoor");
    if (timeoutSeconds > 0) {
        const long ms = static_cast<long>(timeoutSeconds * 1000);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms > 0 ? ms : 1L);
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t.response.body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    return easy;
}

void finish(CURL* easy, CURLcode result, Transfer& t) {
    HttpResponse& r = t.response;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
    if (result != CURLE_OK) {
        r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    } else if (r.statusCode < 200 || r.statusCode > 299) {
        r.error = "HTTP status " + std::to_string(r.statusCode);
    }
    r.succeeded = r.error.empty();
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static std::once_flag once;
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

void HttpClient::get(const std::string& url, Callback callback, double timeoutSeconds) {
    const std::uint64_t id = nextId_++;
    callbacks_[id] = std::move(callback);
    if (!worker_.joinable()) startWorker();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({id, url, timeoutSeconds});
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::startWorker() {
    multi_ = curl_multi_init();
    stopping_ = false;
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::shutdown() {
    callbacks_.clear();
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
}

void HttpClient::workerLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<Job> fresh;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            fresh.swap(jobs_);
        }
        for (Job& job : fresh) {
            auto t = std::make_unique<Transfer>();
            t->id = job.id;
            t->response.url = std::move(job.url);
            CURL* easy = makeEasy(*t, job.timeoutSeconds);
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
    for (auto& [easy, t] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
}

void HttpClient::post(std::uint64_t id, HttpResponse response) {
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
    Callback callback = std::move(it->second);
    callbacks_.erase(it);
    if (callback) callback(response);
}

}  // namespace engine
