#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "social/KXHostBridge.h"

namespace quill {
class SandboxPictureServer;
}

/// The desktop host: answers every host call in-process, a short moment later on the game
/// loop's thread (through the Director's scheduler), the way a real host does, and through
/// KXHostCallbacks with the token of the request, as the phone's natives do. The player is a
/// local sandbox player; friends, life requests, waiting lives and the last store order number
/// live in a small text file in the host's own folder, and the cloud copy of progress in
/// another, so a second host on the same folder (a second profile) sees what the first did.
/// The state is kept in memory and read again when the file changes; a damaged one is moved
/// aside as `sandbox-state.txt.broken-<epoch>`, never written over.
///
///     controller->setHost(std::make_unique<KXSandboxHost>(folder));
///
/// What a phone shows over the game is drawn over the running scene: the store's
/// confirmation box (a purchase succeeds only on its "Buy") and the busy indicator between
/// showProgress and removePorgress, which follows the game over a scene change.
///
/// The sandbox friends' profile pictures come from a small HTTP server of the host's own on
/// 127.0.0.1 (SandboxPictureServer), which the game's picture endpoint setting points at while
/// the host is installed, so the game fetches them over HTTP as it would from the network.
///
/// Every call and every reply is recorded as a line: calls in the recording host's wording
/// ("getLevelResults 2 5"), replies as "reply " and the callback as the host made it
/// ("reply onFriendListAchieved sb-1,sb-2 \"Renée Fontaine,Jürgen Weiß\""), and what the
/// host did on its own side ("box ...", "cloud ...").
class KXSandboxHost : public KXHostBridge {
public:
    /// How long after a request its reply is delivered (or the confirmation box shown).
    static constexpr float kReplyDelay = 0.25f;
    static constexpr const char* kStateFileName = "sandbox-state.txt";
    static constexpr const char* kCloudFileName = "sandbox-cloud.txt";
    /// Order ids are this and the store's order number, counted on across restarts.
    static constexpr const char* kOrderPrefix = "sandbox-order-";
    /// Above anything a screen adds, so what the host shows covers the whole game.
    static constexpr int kOverlayZ = 1 << 20;

    /// `folder` is the host's own, apart from the game's writable folder; it is created when
    /// missing.
    explicit KXSandboxHost(std::string folder);
    /// Takes what it shows off the screen; replies still in flight go with it.
    ~KXSandboxHost() override;
    KXSandboxHost(const KXSandboxHost&) = delete;
    KXSandboxHost& operator=(const KXSandboxHost&) = delete;

    /// Every operation of the host contract. purchaseProducts shows the confirmation box: "Buy"
    /// succeeds with a new order id, "Cancel" or a scene change fails. updateDataOnParse writes
    /// the local progress as the cloud copy, while signed in (a fresh profile must sign in, and
    /// so merge, before it can overwrite what another one uploaded).
    QUILL_HOST_OVERRIDES

    /// Asked before each store order reaches the game (a purchase or a delivery again):
    /// `answer(true)` delivers it, `answer(false)` withholds it (a purchase then fails). The
    /// online host records each order on its server this way, so one is credited once.
    using OrderCheck = std::function<void(const std::string& productId, const std::string& orderId,
                                          std::function<void(bool)> answer)>;
    void setOrderCheck(OrderCheck check);
    /// Purchases are answered with a failure, without a box, while on (tests, scripts).
    void setPurchasesFail(bool fail);
    /// While on, requests are recorded but never answered, so waiting screens can be seen.
    void setNeverAnswers(bool never);

    /// Calls and replies so far, oldest first.
    const std::vector<std::string>& getCalls() const;
    /// Adds a line of the caller's own to the record (a replay's scripted callbacks).
    void record(std::string line);
    void clear();
    /// Where the sandbox state and the cloud copy are kept.
    std::string getStatePath() const;
    std::string getCloudPath() const;
    /// Where the friends' pictures are served from; null once the host is going.
    const quill::SandboxPictureServer* getPictureServer() const;

    /// Called before each step that can change the host's files on disk (create, write, sync,
    /// rename, the folder's sync), so kill tests can cut the host short there as they cut the
    /// game's stores; empty (the default) for none.
    using FileBoundaryHook = std::function<void(const char* operation, const std::string& file)>;
    static void setFileBoundaryHook(FileBoundaryHook hook);

    /// A word as the record writes it: in quotes (with \" and \\) when it is empty or holds a
    /// space, a quote or a backslash, so a recorded reply reads as a replay script's words.
    static std::string quoted(const std::string& word);

private:
    class Core;
    /// Records `call` and, unless the host never answers, runs `answer` kReplyDelay later on
    /// the game loop.
    void request(std::string call, std::function<void(Core&)> answer);
    void notice(std::string call);

    // Kept apart from the host so a reply in flight holds what it needs even when the
    // delegate it reaches swaps the host out.
    engine::RefPtr<Core> core_;
};
