#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../engine/service/TinyHttpServer.h"
#include "ScreenFixture.h"
#include "engine/service/HttpClient.h"
#include "engine/service/Platform.h"
#include "screens/FriendPictures.h"
#include "social/KXSocialAPIController.h"

/// Screens that ask the host for friends and fetch their pictures: the recording host (a test
/// answers for it through the controller), the pictures from a loopback server of the test's
/// own, and the HTTP client in lockstep, so a picture asked for in one frame has arrived by
/// the end of the next whatever the socket does.
class FriendsFixture : public ScreenFixture {
public:
    using Server = engine::testsupport::TinyHttpServer;
    /// A good picture reply, `side` pixels square.
    static Server::Reply picture(int side = 60) {
        return Server::reply(200, "OK", Server::png(side, side), "Content-Type: image/png\r\n");
    }

protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        KXSocialAPIController::purgeSharedInstance();
        engine::Platform::clearRecord();
        engine::HttpClient::getInstance()->setLockstep(true);
    }
    void TearDown() override {
        engine::HttpClient::getInstance()->shutdown();
        engine::HttpClient::getInstance()->setLockstep(false);
        ScreenFixture::TearDown();
        KXSocialAPIController::purgeSharedInstance();
    }

    /// Pictures from here on: the endpoint setting points at a server with these replies.
    void servePictures(std::map<std::string, Server::Reply> replies) {
        server_ = std::make_unique<Server>(std::move(replies));
        settings().setStringForKey(quill::kPictureEndpointKey,
                                   "http://127.0.0.1:" + std::to_string(server_->port()));
    }
    Server& server() { return *server_; }
    static std::string target(const std::string& id) { return "/" + id + "/picture?type=large"; }
    /// The picture targets the server got, in order.
    std::vector<std::string> fetched() const { return server_ ? server_->targets() : Targets{}; }

    static KXSocialAPIController* social() { return KXSocialAPIController::getSharedInstance(); }
    static const std::vector<std::string>& hostCalls() { return social()->getHostCalls(); }
    static bool hostCalled(const std::string& call) {
        const auto& calls = hostCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    static int hostCallCount(const std::string& call) {
        const auto& calls = hostCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    /// The message boxes shown, as "Title|Text".
    static std::vector<std::string> messageBoxes() {
        std::vector<std::string> boxes;
        for (const auto& line : engine::Platform::getRecord())
            if (line.starts_with("message ")) boxes.push_back(line.substr(8));
        return boxes;
    }

private:
    using Targets = std::vector<std::string>;
    std::unique_ptr<Server> server_;
};
