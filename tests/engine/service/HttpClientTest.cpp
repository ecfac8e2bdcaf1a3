/*
 * Runs HttpClient against a small local server with canned replies and checks what the callbacks
 * get: status, body, error text, thread and timing. The client puts responses in the fixture's
 * TaskQueue and the callback runs when the test drains it, so tests pump the queue until their
 * result is there or a deadline passes. The client is one shared instance: each test gives it a
 * queue, and teardown shuts it down before taking the queue away. In lockstep mode a single drain
 * waits for the response instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "TinyHttpServer.h"
#include "engine/base/TaskQueue.h"
#include "engine/service/HttpClient.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testsupport::TinyHttpServer;

// The redirect points at a page that exists, so a client that followed it would report 200 and
// "hello world" instead of 302.
std::map<std::string, std::string> cannedReplies() {
    return {
        {"/hello", TinyHttpServer::reply(200, "OK", "hello world")},
        {"/moved", TinyHttpServer::reply(302, "Found", "", "Location: /hello\r\n")},
        {"/gone", TinyHttpServer::reply(404, "Not Found", "nothing here")},
        {"/silent", ""},
    };
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { http->setMainThreadQueue(&queue); }
    // Shutdown comes first: the queue is a member of the fixture and dies with it, so no request
    // may still be on its way to it.
    void TearDown() override {
        http->shutdown();
        http->setMainThreadQueue(nullptr);
    }

    // Drains the queue like a frame loop until `done` holds or a generous deadline passes.
    template <class Pred>
    bool pumpUntil(Pred done, std::chrono::milliseconds limit = 5000ms) {
        // The steady clock keeps the deadline unaffected by changes to the system time.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            queue.drain();
            std::this_thread::sleep_for(2ms);
        }
        // Asked once more, so a condition met by the very last drain still counts.
        return done();
    }

    // Waits without draining, so responses pile up in the queue.
    template <class Pred>
    static bool waitUntil(Pred done) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
        return done();
    }

    TaskQueue queue;
    TinyHttpServer server{cannedReplies()};
    // Borrowed, not owned, and the same object in every test. Settings such as lockstep or a
    // connect route outlast a test unless it undoes them.
    HttpClient* http = HttpClient::getInstance();
};

// One request and its expected outcome. A status of 0 means that no HTTP reply came, and an empty
// errorPart means that the error must be empty too.
struct FetchCase {
    const char* name;
    std::string path;  // on the test server; "refused" for a port nobody listens on
    double timeoutSeconds;
    bool succeeded;
    long status;
    std::string body;
    std::string errorPart;  // expected within the error text
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const FetchCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpFetch : public HttpClientTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(HttpFetch, DeliversTheResponseOnTheMainThread) {
    const FetchCase& c = GetParam();
    // Compared with the response's url below, so it is kept rather than built twice.
    const std::string url = c.path == "refused" ? TinyHttpServer::refusedUrl() : server.url(c.path);
    std::optional<HttpResponse> got;
    std::thread::id callbackThread;
    http->get(
        url,
        [&](const HttpResponse& r) {
            // A copy, because the checks run after the callback has returned.
            got = r;
            callbackThread = std::this_thread::get_id();
        },
        c.timeoutSeconds);
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    // The test thread does the draining, so equal ids show that the callback ran inside a drain
    // and not on a network thread.
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(got->url, url);
    // A 302 or 404 counts as not succeeded, yet its status and body are still delivered.
    EXPECT_EQ(got->succeeded, c.succeeded);
    EXPECT_EQ(got->statusCode, c.status);
    EXPECT_EQ(std::string(got->body.begin(), got->body.end()), c.body);
    if (c.errorPart.empty())
        EXPECT_EQ(got->error, "");
    else
        EXPECT_NE(got->error.find(c.errorPart), std::string::npos) << got->error;
}

// The part "onnect" matches both "Connect" and "connect". The timeout case gives up after 0.3 s,
// well inside the 5 s for which pumpUntil waits.
INSTANTIATE_TEST_SUITE_P(
    Responses, HttpFetch,
    ::testing::Values(FetchCase{"Ok", "/hello", 10, true, 200, "hello world", ""},
                      FetchCase{"RedirectNotFollowed", "/moved", 10, false, 302, "", "302"},
                      FetchCase{"NotFound", "/gone", 10, false, 404, "nothing here", "404"},
                      FetchCase{"Refused", "refused", 10, false, 0, "", "onnect"},
                      FetchCase{"TimedOut", "/silent", 0.3, false, 0, "", "timed out"}),
    [](const auto& info) { return std::string(info.param.name); });

// The quick page adds 10 and the silent one 1, so a total of exactly 10 means that the quick one
// alone was answered. The silent request's 10 s timeout is longer than the 5 s of pumping, so a
// client working one request at a time would fail here.
TEST_F(HttpClientTest, SeveralRequestsAreInFlightAtOnce) {
    int answered = 0;
    http->get(
        server.url("/silent"), [&](const HttpResponse&) { ++answered; }, 10);
    http->get(server.url("/hello"),
              [&](const HttpResponse& r) { answered += r.succeeded ? 10 : 0; });
    // The quick page arrives while the silent one still waits.
    EXPECT_TRUE(pumpUntil([&] { return answered == 10; }));
}

TEST_F(HttpClientTest, ShutdownDropsPendingAndQueuedResponses) {
    int delivered = 0;
    http->get(
        server.url("/silent"), [&](const HttpResponse&) { ++delivered; }, 30);
    http->get(server.url("/hello"), [&](const HttpResponse&) { ++delivered; });
    // Both requests reach the server; the quick answer is left waiting in the undrained queue.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));
    // The server having counted a request doesn't mean that its answer has reached the queue yet;
    // this gives it time to.
    std::this_thread::sleep_for(100ms);
    const auto before = std::chrono::steady_clock::now();
    http->shutdown();
    // The silent request could wait 30 s, so returning within 5 s shows that shutdown cuts it
    // short.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "shutdown waited for the timeout";
    // The condition never holds, so this drains for the full 200 ms and gives a leftover response
    // every chance to show up.
    pumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(delivered, 0);

    // The client works again after a shutdown.
    bool ok = false;
    http->get(server.url("/hello"), [&](const HttpResponse& r) { ok = r.succeeded; });
    EXPECT_TRUE(pumpUntil([&] { return ok; }));
    // Starting again must not bring back the responses dropped before.
    EXPECT_EQ(delivered, 0);
}

TEST_F(HttpClientTest, ASlowAnswerArrivesWithinItsTimeout) {
    // The server holds the answer for 300 ms, well within the request's 5 s.
    TinyHttpServer slow(
        {{"/slow", TinyHttpServer::Reply::slow(TinyHttpServer::reply(200, "OK", "late"), 300ms)}});
    std::optional<HttpResponse> got;
    http->get(
        slow.url("/slow"), [&](const HttpResponse& r) { got = r; }, 5);
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->succeeded) << got->error;
    EXPECT_EQ(std::string(got->body.begin(), got->body.end()), "late");
}

// A reply and what should come of it. When the limit is passed, bodySize is 0: no partial body is
// handed over.
struct LimitCase {
    const char* name;
    TinyHttpServer::Reply reply;
    bool succeeded;
    std::size_t bodySize;
};
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpBodyLimit : public HttpClientTest, public ::testing::WithParamInterface<LimitCase> {};

// The largest body accepted: 1000 bytes pass and 1001 fail.
constexpr std::size_t kLimit = 1000;
// 64 MiB, or 67,108,864 bytes, far more than the client should ever take in here.
constexpr std::size_t kHuge = 64u << 20;

TEST_P(HttpBodyLimit, ABodyPastTheLimitIsNotReadOn) {
    const LimitCase& c = GetParam();
    TinyHttpServer limited({{"/body", c.reply}});
    std::optional<HttpResponse> got;
    http->get(
        limited.url("/body"), [&](const HttpResponse& r) { got = r; }, 10, kLimit);
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->succeeded, c.succeeded) << got->error;
    EXPECT_EQ(got->body.size(), c.bodySize);
    if (!c.succeeded) {
        EXPECT_NE(got->error.find("larger than 1000 bytes"), std::string::npos) << got->error;
    }
    // The client hung up long before the server had sent it all.
    if (c.reply.streamBytes == kHuge) {
        // Half is a loose bound on purpose: the server can have written more than the client read,
        // since socket buffers hold some of it.
        EXPECT_LT(limited.bytesStreamed(), kHuge / 2);
    }
}

// 999 and 1000 bytes surround the limit from below, 1001 is the first size refused, and both
// streamed replies must fail with an empty body.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HttpBodyLimit,
    ::testing::Values(
        LimitCase{"Under", TinyHttpServer::reply(200, "OK", std::string(999, 'a')), true, 999},
        LimitCase{"AtTheLimit", TinyHttpServer::reply(200, "OK", std::string(kLimit, 'a')), true,
                  kLimit},
        LimitCase{"DeclaredOver", TinyHttpServer::reply(200, "OK", std::string(kLimit + 1, 'a')),
                  false, 0},
        LimitCase{"UndeclaredOver", TinyHttpServer::Reply::streamed(kHuge), false, 0},
        LimitCase{"DeclaredHuge", TinyHttpServer::Reply::streamed(kHuge, true), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, ConnectToSendsANameToAnotherAddressWithTheRequestUnchanged) {
    // Names under .invalid are reserved and never resolve, so a successful request proves that the
    // route was used. Port 80 is the one the http URL implies.
    http->setConnectTo("pictures.sandbox.invalid", 80, "127.0.0.1", server.port());
    std::optional<HttpResponse> got;
    http->get("http://pictures.sandbox.invalid/hello", [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->succeeded) << got->error;
    EXPECT_EQ(std::string(got->body.begin(), got->body.end()), "hello world");
    EXPECT_EQ(server.targets().back(), "/hello");

    // Without the route the name does not resolve.
    http->removeConnectTo("pictures.sandbox.invalid", 80);
    // Without this the old response would still be there, and pumpUntil would return before the
    // new one came.
    got.reset();
    http->get("http://pictures.sandbox.invalid/hello", [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->succeeded);
}

class HttpLockstep : public HttpClientTest {
protected:
    void SetUp() override {
        HttpClientTest::SetUp();
        http->setLockstep(true);
    }
    // Lockstep is switched off first, as the next test gets the same client.
    void TearDown() override {
        http->setLockstep(false);
        HttpClientTest::TearDown();
    }
};

// Plain drain() calls replace the pumping: each must itself wait for the requests made before it.
// The first one therefore blocks for the server's 300 ms.
TEST_F(HttpLockstep, TheFirstDrainAfterARequestHandsOverItsResponseHoweverSlow) {
    TinyHttpServer slow(
        {{"/slow", TinyHttpServer::Reply::slow(TinyHttpServer::reply(200, "OK", "late"), 300ms)},
         {"/gone", TinyHttpServer::reply(404, "Not Found", "")}});
    std::vector<std::string> got;
    http->get(slow.url("/slow"), [&](const HttpResponse& r) {
        got.push_back(std::string(r.body.begin(), r.body.end()));
        // Asked for during a drain: handed over at the next one, not this one.
        http->get(slow.url("/gone"), [&](const HttpResponse& g) {
            got.push_back(g.succeeded ? "ok" : "failed " + std::to_string(g.statusCode));
        });
    });
    queue.drain();
    EXPECT_EQ(got, (std::vector<std::string>{"late"}));
    queue.drain();
    EXPECT_EQ(got, (std::vector<std::string>{"late", "failed 404"}));
    queue.drain();
    // A third drain finds nothing: each response is handed over once.
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(HttpLockstep, AnAnswerThatNeverComesFailsAtItsTimeoutAndShutdownDropsWaiters) {
    std::optional<HttpResponse> got;
    http->get(
        server.url("/silent"), [&](const HttpResponse& r) { got = r; }, 0.3);
    // Blocks until the request's 0.3 s are up and then delivers the failure, so the result is
    // there without pumping.
    queue.drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->succeeded);
    EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;

    // A waiter left in the queue by a request from before a shutdown returns at once.
    bool called = false;
    http->get(
        server.url("/silent"), [&](const HttpResponse&) { called = true; }, 30);
    http->shutdown();
    const auto before = std::chrono::steady_clock::now();
    // The waiter's request had 30 s to run; finishing within 2 s shows that shutdown released it.
    queue.drain();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine
