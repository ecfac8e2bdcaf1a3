#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quill {

/// The sandbox friends' profile pictures, served over real HTTP from 127.0.0.1 on a free port,
/// so the game fetches them with its HTTP client exactly as it would from the social network:
///
///     GET /sb-1/picture?type=large   ->  200, a PNG drawn for that friend
///     anything else                  ->  404 (400 for what is not a GET)
///
/// The server answers on a thread of its own and never touches the game loop. While it runs
/// and is routed (route()), the game's picture endpoint setting names kEndpoint, which the
/// engine's HTTP client sends to the server's port: the setting never holds a port that
/// changes from run to run, and without the sandbox the name leads nowhere.
class SandboxPictureServer {
public:
    /// The name the pictures are served under (".invalid" never resolves) and the endpoint the
    /// game's setting kEndpointKey holds while the sandbox serves them.
    static constexpr const char* kHost = "pictures.sandbox.invalid";
    static constexpr const char* kEndpoint = "http://pictures.sandbox.invalid";
    /// The game's picture endpoint setting (screens/FriendPictures.h, quill::kPictureEndpointKey).
    static constexpr const char* kEndpointKey = "PICTURE_ENDPOINT";
    static constexpr int kPictureSide = 128;

    /// Starts serving; isServing() tells whether the socket could be opened (logged if not).
    SandboxPictureServer();
    /// Stops the thread; a route to this server is removed.
    ~SandboxPictureServer();
    SandboxPictureServer(const SandboxPictureServer&) = delete;
    SandboxPictureServer& operator=(const SandboxPictureServer&) = delete;

    bool isServing() const { return port_ != 0; }
    int getPort() const { return port_; }
    /// Sends the game's picture requests here: the HTTP client's route for kHost and the
    /// endpoint setting. The latest server routed is the one the game reaches.
    void route();

    /// The ids that have pictures: the sandbox friends. Any thread.
    void setFriends(const std::vector<std::string>& ids);
    /// Request targets received so far, oldest first. Any thread.
    std::vector<std::string> getTargets() const;

    /// The PNG served for `id`: a face on a colour of its own, the same for the same id.
    static std::string pictureFor(const std::string& id);

private:
    void serve();
    void answer(int fd);
    bool ready(int fd, short events) const;
    std::string responseFor(const std::string& request);

    int listener_ = -1;
    int wake_[2] = {-1, -1};  // written to stop the thread at once
    int port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::set<std::string> friends_;
    std::vector<std::string> targets_;
    std::map<std::string, std::string> pictures_;  // drawn once per id
};

}  // namespace quill
