/*
 * Tests SandboxPictureServer over real loopback sockets, then the sandbox host that runs one. The
 * first fixture speaks raw HTTP through the small helpers here, so odd targets and broken requests
 * reach the server unaltered. The second installs a KXSandboxHost in the shared controller and
 * fetches pictures through the shared HttpClient, whose callbacks arrive on a queue that the test
 * drains itself. Controller, client and settings store outlive a test, so that fixture has to
 * reset them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/backend/ImageCodec.h"
#include "engine/base/TaskQueue.h"
#include "engine/service/HttpClient.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "host/KXSandboxHost.h"
#include "host/SandboxPictureServer.h"
#include "social/KXSocialAPIController.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quill::SandboxPictureServer;

// Returns a connected socket that the caller must close, or -1 when nothing accepts on the port.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/// Sends `request` as it stands and reads the whole answer.
std::string roundTrip(int port, const std::string& request) {
    const int fd = connectTo(port);
    // This text is no status line, so a failed connection shows up by name in the caller's
    // comparison.
    if (fd < 0) return "no connection";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buf[4096];
    // Reads until recv returns 0 or an error, so it depends on the server closing the connection
    // after its answer; the Content-Length is not looked at.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, std::size_t(n));
    ::close(fd);
    return answer;
}

// The target goes in as given, without tidying or escaping, which is what lets a test send "/../"
// or "%2F".
std::string get(int port, const std::string& target) {
    return roundTrip(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
}

// Without a line end, find gives npos and the whole text comes back, so "no connection" survives
// into the failure message.
std::string statusOf(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

// Skips the four bytes of the blank line: in "HTTP/1.1 200 OK\r\n\r\nabc" the match is at 15 and
// the body starts at 19. An answer without a blank line has an empty body.
std::vector<std::uint8_t> bodyOf(const std::string& answer) {
    const auto at = answer.find("\r\n\r\n");
    if (at == std::string::npos) return {};
    return {answer.begin() + static_cast<long>(at + 4), answer.end()};
}

class SandboxPictureServerTest : public ::testing::Test {
protected:
    engine::testing::Harness h;  // the image codec, a writable folder for the settings store
};

TEST_F(SandboxPictureServerTest, ServesADecodablePictureForEachFriendAndNothingElse) {
    SandboxPictureServer server;
    ASSERT_TRUE(server.isServing());
    server.setFriends({"sb-1", "sb-2"});
    const std::string one = get(server.getPort(), "/sb-1/picture?type=large");
    ASSERT_EQ(statusOf(one), "HTTP/1.1 200 OK");
    EXPECT_NE(one.find("Content-Type: image/png"), std::string::npos);
    engine::Image image;
    ASSERT_TRUE(engine::ImageCodec::installed().decode(bodyOf(one), image, "sb-1"));
    EXPECT_EQ(image.width, SandboxPictureServer::kPictureSide);
    EXPECT_EQ(image.height, SandboxPictureServer::kPictureSide);
    // Compares the complete answer, headers included, so a header that changes from one request to
    // the next would fail here.
    EXPECT_EQ(get(server.getPort(), "/sb-1/picture?type=large"), one) << "the same every time";
    // Two friends must get different pictures; the missing query also shows that the type
    // parameter is not required.
    EXPECT_NE(bodyOf(get(server.getPort(), "/sb-2/picture")), bodyOf(one));

    // An unknown friend, plain and escaped dot segments, a segment too many, a doubled slash and a
    // missing id: the path has to match as a whole, and "/sb-1/../sb-2/picture" is not resolved to
    // sb-2.
    for (const std::string target :
         {"/sb-3/picture?type=large", "/sb-1/../sb-2/picture", "/sb-1%2F..%2Fsb-2/picture",
          "/%2e%2e/picture", "/sb-1/picture/x", "//sb-1/picture", "/picture", "/"})
        EXPECT_EQ(statusOf(get(server.getPort(), target)), "HTTP/1.1 404 Not Found") << target;
    EXPECT_EQ(statusOf(roundTrip(server.getPort(), "POST /sb-1/picture HTTP/1.1\r\n\r\n")),
              "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(statusOf(roundTrip(server.getPort(), "garbage\r\n\r\n")), "HTTP/1.1 400 Bad Request");
    // Targets are recorded in order of arrival with their query, so the first fetch of the test is
    // at the front.
    EXPECT_EQ(server.getTargets().front(), "/sb-1/picture?type=large");
}

TEST_F(SandboxPictureServerTest, AClientThatSendsNothingHoldsUpNeitherTheGameNorTheServersEnd) {
    // Held by pointer so that the destructor can be run, and timed, while the client's socket is
    // still open.
    auto server = std::make_unique<SandboxPictureServer>();
    server->setFriends({"sb-1"});
    const int stalled = connectTo(server->getPort());
    ASSERT_GE(stalled, 0);
    std::this_thread::sleep_for(50ms);  // the server is now waiting on it
    const auto before = std::chrono::steady_clock::now();
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    ::close(stalled);
}

class SandboxHostPictures : public ::testing::Test {
protected:
    void SetUp() override {
        KXSocialAPIController::purgeSharedInstance();
        ASSERT_FALSE(folder.empty());
        http->setMainThreadQueue(&queue);
    }
    // The controller goes first, then the client is shut down before it loses its queue. The queue
    // is a member of this fixture, so the shared client must not keep its address past the test.
    void TearDown() override {
        KXSocialAPIController::purgeSharedInstance();
        http->shutdown();
        http->setMainThreadQueue(nullptr);
        engine::SettingsStore::getInstance()->close();
    }
    // Ownership passes to the controller, so the returned pointer is good only until another host
    // is set or the controller is purged.
    KXSandboxHost* install() {
        auto owned = std::make_unique<KXSandboxHost>(folder);
        KXSandboxHost* raw = owned.get();
        KXSocialAPIController::getSharedInstance()->setHost(std::move(owned));
        return raw;
    }
    /// The sandbox's picture of `id` fetched as the game fetches it, by the endpoint's name.
    std::optional<engine::HttpResponse> fetch(const std::string& id) {
        std::optional<engine::HttpResponse> got;
        http->get(std::string(SandboxPictureServer::kEndpoint) + "/" + id + "/picture?type=large",
                  [&](const engine::HttpResponse& r) { got = r; });
        const auto end = std::chrono::steady_clock::now() + 5s;
        // The callback runs inside drain() on this thread, so a loop that only slept would never
        // see the answer. After five seconds the result stays empty, which tests tell apart from a
        // request that came back as failed.
        while (!got && std::chrono::steady_clock::now() < end) {
            queue.drain();
            std::this_thread::sleep_for(2ms);
        }
        return got;
    }
    /// Lets the host read its state, as it does for every reply.
    void listFriends() {
        // Overrides nothing; it is there only to have a delegate to pass.
        struct Quiet : KXSocialAPIDelegate {
        } quiet;
        KXSocialAPIController::getSharedInstance()->getFriendList(&quiet);
        // Steps a little past the reply delay so that the reply has fallen due.
        h.stepSeconds(KXSandboxHost::kReplyDelay + 0.1);
        // The delegate is a local object, so the controller has to let go of it before this
        // function returns.
        KXSocialAPIController::getSharedInstance()->nullifyDelegate();
    }

    engine::testing::Harness h;
    engine::TaskQueue queue;
    engine::HttpClient* http = engine::HttpClient::getInstance();
    engine::testing_io::TempDir scratch;
    // Declared after scratch, which it is read from. Hosts installed one after the other in a test
    // share this folder.
    const std::string folder = scratch.path();
};

// Installed, the sandbox points the game's picture endpoint at a fixed name that only its own
// server answers: nothing stored names the port, and a later host keeps the way open when the
// one it replaces goes.
TEST_F(SandboxHostPictures, TheEndpointNamesTheSandboxAndLeadsToItsServer) {
    install();
    EXPECT_EQ(engine::SettingsStore::getInstance()->getStringForKey(
                  SandboxPictureServer::kEndpointKey, ""),
              SandboxPictureServer::kEndpoint);
    listFriends();
    auto got = fetch("sb-3");
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->succeeded) << got->error;
    engine::Image image;
    EXPECT_TRUE(engine::ImageCodec::installed().decode(got->body, image, "sb-3"));
    // A 404 shows that the server was reached and refused the id, unlike a name that leads
    // nowhere.
    got = fetch("sb-99");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->statusCode, 404);

    auto* second = install();
    // The new host has its own server and has not yet read its state, so the friends are listed
    // again before fetching.
    listFriends();
    got = fetch("sb-1");
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->succeeded) << got->error;
    // The list holds just this one request, so it was the second host's server that answered and
    // the earlier fetches went elsewhere.
    EXPECT_EQ(second->getPictureServer()->getTargets(),
              std::vector<std::string>{"/sb-1/picture?type=large"});

    // Without the sandbox the name leads nowhere.
    KXSocialAPIController::getSharedInstance()->setHost(nullptr);
    got = fetch("sb-1");
    ASSERT_TRUE(got.has_value());
    // The callback still arrives, but with a failure.
    EXPECT_FALSE(got->succeeded);
}

}  // namespace
