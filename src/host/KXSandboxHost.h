#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "social/KXHostBridge.h"

/// The desktop host: answers every host call in-process, a short moment later on the game
/// loop's thread (through the Director's scheduler), the way a real host does. The player is a
/// local sandbox player; friends, life requests and waiting lives live in a small text file in
/// the host's own folder, so a second host on the same folder sees what the first one did.
///
///     controller->setHost(std::make_unique<KXSandboxHost>(folder));
///
/// Every call and every reply is recorded as a line, like KXRecordingHost's, calls first in
/// the recording host's wording ("getLevelResults 2 5") and replies under the controller's
/// reply names ("onFriendListAchieved ok sb-1,sb-2").
class KXSandboxHost : public KXHostBridge {
public:
    /// How long after a request its reply is delivered.
    static constexpr float kReplyDelay = 0.25f;
    static constexpr const char* kStateFileName = "sandbox-state.txt";

    /// `folder` is the host's own, apart from the game's writable folder; it is created when
    /// missing.
    explicit KXSandboxHost(std::string folder);
    ~KXSandboxHost() override;
    KXSandboxHost(const KXSandboxHost&) = delete;
    KXSandboxHost& operator=(const KXSandboxHost&) = delete;

    void facebookSignin(unsigned token) override;
    void facebookSignout(unsigned token) override;
    void getUserFriends(unsigned token) override;
    void sendLifeRequest(const std::string& ids, unsigned token) override;
    void getLifeRequests(unsigned token) override;
    void acceptLifeRequest(const std::string& ids, unsigned token) override;
    void getAcceptedLives(unsigned token) override;
    void userUsedLives(const std::string& ids, unsigned token) override;
    void getStageResults(int stage, unsigned token) override;
    void getLevelResults(const std::string& stage, const std::string& level,
                         unsigned token) override;
    void purchaseProducts(const std::string& productId, unsigned token) override;

    void updateDataOnParse() override;
    void showProgress() override;
    void removePorgress() override;
    void vibrateForTime(int seconds) override;
    void showInterstitial() override;
    void loadProducts() override;

    /// Purchases are answered with a failure while on (tests, scripts).
    void setPurchasesFail(bool fail);
    /// While on, requests are recorded but never answered, so waiting screens can be seen.
    void setNeverAnswers(bool never);

    /// Calls and replies so far, oldest first.
    const std::vector<std::string>& getCalls() const;
    void clear();
    /// Where the sandbox state is kept.
    std::string getStatePath() const;

private:
    class Core;
    /// Records `call` and, unless the host never answers, runs `answer` kReplyDelay later on
    /// the game loop; `answer` returns the reply's line and delivers it.
    void request(std::string call, std::function<std::string(Core&)> answer);
    void notice(std::string call);

    // Kept apart from the host so a reply in flight holds what it needs even when the
    // delegate it reaches swaps the host out.
    engine::RefPtr<Core> core_;
};
