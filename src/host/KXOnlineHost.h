#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "social/KXHostBridge.h"

class KXSandboxHost;

/// The online host: answers the host contract from the game's server (a Parse Server, server/
/// in this repository) over its REST API. Every call goes over HTTP off the game thread with a
/// time limit, and its reply comes back on the game loop through KXHostCallbacks with the
/// request's token, as the sandbox's do. The player is a user of the server; the session token
/// is kept in the settings store (never the password).
///
///     controller->setHost(std::make_unique<KXOnlineHost>(url, sandboxFolder));
///
/// What has no server side stays the sandbox's (a KXSandboxHost on `sandboxFolder`): the
/// store's confirmation box, the busy indicator, vibration and adverts; but each order the
/// store delivers is recorded on the server first (creditOrder), and credited only once.
///
/// Offline the game plays on: the cloud copy (which carries every level's and stage's result)
/// and the lives the game has kept wait in a durable queue in the settings store, each with an
/// idempotency key sent as X-Parse-Request-Id, and go up in order when the server answers
/// again; a retry the server has already seen is refused as a duplicate, so nothing counts
/// twice. A request that gets no answer fails with its reply once its time is up.
class KXOnlineHost : public KXHostBridge {
public:
    /// Each call's time limit, in seconds.
    static constexpr double kTimeout = 8;
    /// How long after a failed send the queue tries again, in seconds.
    static constexpr float kRetryDelay = 5;
    static constexpr const char* kSessionKey = "QUILL_ONLINE_SESSION";
    static constexpr const char* kUserKey = "QUILL_ONLINE_USER";
    static constexpr const char* kQueueKey = "QUILL_ONLINE_QUEUE";
    /// This data folder's own key, which tells the server a second device from a retry.
    static constexpr const char* kDeviceKey = "QUILL_ONLINE_DEVICE";
    static constexpr const char* kAppId = "quillmoor";

    /// `serverUrl` is the server's mount ("http://127.0.0.1:1337/parse").
    KXOnlineHost(std::string serverUrl, std::string sandboxFolder);
    ~KXOnlineHost() override;
    KXOnlineHost(const KXOnlineHost&) = delete;
    KXOnlineHost& operator=(const KXOnlineHost&) = delete;

    /// facebookSignin signs in with the kept session when the server still takes it, and
    /// otherwise shows the sign-in form over the game; the cloud copy is merged before the
    /// game hears it is signed in.
    QUILL_HOST_OVERRIDES

    using Done = std::function<void(bool ok, const std::string& message)>;
    /// Signs in as `name` (making the account first when `create`), as the form does.
    void signIn(const std::string& name, const std::string& password, bool create, Done done);
    /// Friend requests: ask a player by user name, see who asked, accept or refuse them.
    void askFriend(const std::string& name, Done done);
    void getFriendRequests(std::function<void(bool ok, const std::vector<std::string>& ids,
                                              const std::vector<std::string>& names)>
                               done);
    void answerFriendRequests(const std::string& ids, bool accept, Done done);

    /// Each call's time limit from now on, in seconds (kTimeout unless set).
    void setTimeLimit(double seconds);
    /// The user name signed in as, "" when signed out.
    std::string getUserName() const;
    /// Calls waiting in the durable queue.
    std::size_t getQueuedCount() const;
    /// Calls and replies so far, oldest first, as the sandbox records them.
    const std::vector<std::string>& getCalls() const;
    KXSandboxHost& getSandbox();

private:
    class Core;
    engine::RefPtr<Core> core_;
    std::unique_ptr<KXSandboxHost> sandbox_;
};
