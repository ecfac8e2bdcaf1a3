#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "social/KXHostBridge.h"

/// Receives the host's replies to what a screen asked for. Every callback has an empty default;
/// a screen overrides the ones it needs. Lists are paired by position: ids[i] goes with names[i].
class KXSocialAPIDelegate {
public:
    virtual ~KXSocialAPIDelegate() = default;

    /// The five strings are user details the host does not send; they arrive empty.
    virtual void onfacebookSignedIn(bool, const char*, const char*, const char*, const char*,
                                    const char*) {}
    virtual void onfacebookSignOut(bool) {}
    virtual void onFriendListAchieved(bool, const std::vector<std::string>&,
                                      const std::vector<std::string>&) {}
    virtual void onRequestListAchieved(bool, const std::vector<std::string>&,
                                       const std::vector<std::string>&) {}
    virtual void onRequestsSent(bool) {}
    virtual void onAcceptLifeRequest(bool) {}
    virtual void onAcceptedLives(bool, const std::vector<std::string>&,
                                 const std::vector<std::string>&) {}
    virtual void onLivesUsed(bool) {}
    virtual void onProductPurchased(bool, const char* /*productId*/) {}
    /// A purchase with the store's order id, which tells a repeated report of one purchase from
    /// a second one; hosts without order ids give "". Goes on to onProductPurchased unless a
    /// screen overrides it.
    virtual void onProductPurchasedWithOrder(bool success, const char* productId,
                                             const char* /*orderId*/) {
        onProductPurchased(success, productId);
    }
    virtual void onStageResultsAchieved(bool, const char* /*socialId*/, const char* /*name*/,
                                        const char* /*score*/) {}
    virtual void onLevelResultsAchieved(bool, const char* /*socialId*/, const char* /*name*/,
                                        const char* /*score*/) {}
    virtual void onImageDownloaded(const char* /*path*/) {}
    /// Friend invitations (a host with accounts of its own: the online one).
    virtual void onFriendInvited(bool) {}
    virtual void onFriendInvitesAchieved(bool, const std::vector<std::string>&,
                                         const std::vector<std::string>&) {}
    virtual void onFriendInvitesAnswered(bool) {}
};

/// The one door between the screens and the host layer. A screen asks through a request that
/// names it as the one current delegate; the host's reply, when it comes, goes to that screen,
/// and only if it answers that screen's latest request of its kind. A screen being torn down
/// calls nullifyDelegate(), so a late reply reaches nobody.
///
///     KXSocialAPIController::getSharedInstance()->getResultsForLevel(level, stage, this);
///
/// Requests are made on the game loop's thread (the one that first asked for the controller).
/// A reply arriving on another thread is queued to that thread through the Director.
///
/// Every request has a time limit (kAnswerLimit; a purchase kPurchaseAnswerLimit, and none here
/// while a purchase owner keeps its own): when it passes unanswered, the asker gets the failure
/// reply a failing host would give, once, and a real reply after that is dropped. A busy
/// indicator still up then is taken away, and if the asker said nothing of the failure, a box
/// does ("The server did not answer.").
class KXSocialAPIController : public engine::Ref {
public:
    static constexpr float kAnswerLimit = 30.0f;
    static constexpr float kPurchaseAnswerLimit = 60.0f;
    static constexpr const char* kNoAnswerTitle = "No answer";
    static constexpr const char* kNoAnswerText = "The server did not answer.";

    static KXSocialAPIController* getSharedInstance();
    /// Tests: drops the instance, its host and its record.
    static void purgeSharedInstance();

    /// The host calls go to `host` from now on; null puts back a recording host.
    void setHost(std::unique_ptr<KXHostBridge> host);
    KXHostBridge* getHost() const { return host_.get(); }

    // Requests: each makes `delegate` the current delegate and awaits one reply.
    void facebookSign(KXSocialAPIDelegate* delegate);
    void facebookSignout(KXSocialAPIDelegate* delegate);
    void getFriendList(KXSocialAPIDelegate* delegate);
    /// Only the ids are sent; the names are the screen's own.
    void sendFriendRequest(const std::vector<std::string>& ids,
                           const std::vector<std::string>& names, KXSocialAPIDelegate* delegate);
    void getLifeRequset(KXSocialAPIDelegate* delegate);
    void acceptLifeRequest(const std::vector<std::string>& ids, KXSocialAPIDelegate* delegate);
    void getAcceptedLives(KXSocialAPIDelegate* delegate);
    void usedLivesFromUsers(const std::vector<std::string>& ids, KXSocialAPIDelegate* delegate);
    void getResultsForStage(int stage, KXSocialAPIDelegate* delegate);
    void getResultsForLevel(int level, int stage, KXSocialAPIDelegate* delegate);
    void purchaseProductWithID(const char* productId, KXSocialAPIDelegate* delegate);
    /// Invites the player of user name `name` to be a friend.
    void inviteFriend(const std::string& name, KXSocialAPIDelegate* delegate);
    /// The players who invited this one.
    void getFriendInvites(KXSocialAPIDelegate* delegate);
    /// Accepts (or refuses) the invitations of the players `ids`.
    void answerFriendInvites(const std::vector<std::string>& ids, bool accept,
                             KXSocialAPIDelegate* delegate);
    /// Tells the store the purchase `orderId` is credited and kept, so it is not delivered
    /// again; call only once the unit that credited it has committed. Awaits no reply.
    void acknowledgePurchase(const char* orderId);
    /// Tells the host the lives of usedLivesFromUsers(`ids`) are credited and kept. Awaits no
    /// reply.
    void acknowledgeLives(const std::vector<std::string>& ids);

    // Calls that leave the current delegate as it is.
    void loadIAPProducts();
    bool isUserLoggedIn();
    /// Asks the host to refresh the cloud copy of the player's progress.
    void updateDataOnParse();
    void showProgress();
    void removePorgress();
    /// Host vibration for `seconds` seconds.
    void vibrateForTime(int seconds);
    /// Asks the host for an interstitial advert.
    void showAdd();

    /// The one object, living as long as the process, that every purchase reply goes to from
    /// now on, whichever screen is current or has been torn down, so money the store took is
    /// always credited; null puts back the routing of other replies. Purchases are still asked
    /// for through purchaseProductWithID.
    void setPurchaseOwner(KXSocialAPIDelegate* owner);

    KXSocialAPIDelegate* getDelegate() const { return delegate_; }
    /// No screen waits any more: every reply still on its way is dropped.
    void nullifyDelegate();

    // Host replies, called by the host binding with the token of the request they answer;
    // token 0 stands for the latest request of that kind (hosts that keep no tokens).
    void onfacebookSignIn(unsigned token, bool success);
    void onFacebookSignout(unsigned token, bool success);
    /// The host's own sign-in and sign-out replies (KXHostCallbacks), which also store the
    /// sign-in flag the host reports (a sign-out that failed keeps it), whether or not a
    /// screen waits. A reply after its request's time limit changes nothing, the flag neither:
    /// the game already told the player it failed.
    void onHostSignIn(unsigned token, bool success);
    void onHostSignOut(unsigned token, bool success);
    /// The host's sign-in `token` waits on the player (a form of its own is being filled in):
    /// its time limit is held while `waiting`, and starts afresh when the player sends the form,
    /// so only the time the request is with the server counts.
    void onHostSignInWaitsOnPlayer(unsigned token, bool waiting);
    void onFriendListAchieved(unsigned token, bool success, std::vector<std::string> ids,
                              std::vector<std::string> names);
    void onRequestListAchieved(unsigned token, bool success, std::vector<std::string> ids,
                               std::vector<std::string> names);
    void onRequestSent(unsigned token, bool success);
    void onAcceptLifeRequest(unsigned token, bool success);
    void onAcceptedLives(unsigned token, bool success, std::vector<std::string> ids,
                         std::vector<std::string> names);
    void onLivesUsed(unsigned token, bool success);
    void onProductPurchased(unsigned token, bool success, std::string productId,
                            std::string orderId = {});
    void onStageResultsAchieved(unsigned token, bool success, std::string socialId,
                                std::string name, std::string score);
    void onLevelResultsAchieved(unsigned token, bool success, std::string socialId,
                                std::string name, std::string score);
    void onFriendInvited(unsigned token, bool success);
    void onFriendInvitesAchieved(unsigned token, bool success, std::vector<std::string> ids,
                                 std::vector<std::string> names);
    void onFriendInvitesAnswered(unsigned token, bool success);
    /// Not an answer to any request: it goes to whoever is the current delegate.
    void onImageDownloaded(std::string path);

    /// A host list as items: split at ",", empty items dropped ("" gives no items).
    static std::vector<std::string> splitList(const std::string& joined);
    /// Ids joined by single commas, nothing before or after.
    static std::string joinIds(const std::vector<std::string>& ids);

    /// Calls the recording host has seen, oldest first (none once another host is set).
    const std::vector<std::string>& getHostCalls() const;
    void clearHostCalls();

protected:
    KXSocialAPIController();
    ~KXSocialAPIController() override;

private:
    template <typename T, typename... Args>
    friend engine::RefPtr<T> engine::makeRef(Args&&... args);

    /// What a reply answers, one per request.
    enum Kind {
        kSignIn,
        kSignOut,
        kFriendList,
        kRequestList,
        kRequestsSent,
        kAcceptLifeRequest,
        kAcceptedLives,
        kLivesUsed,
        kProductPurchased,
        kStageResults,
        kLevelResults,
        kFriendInvited,
        kFriendInvites,
        kFriendInvitesAnswered,
        kKinds
    };

    unsigned beginRequest(Kind kind, KXSocialAPIDelegate* delegate);
    /// (Re)starts the time limit of request `token` of `kind`.
    void armLimit(Kind kind, unsigned token);
    /// The request's time limit has passed: a failure in the host's place if still unanswered.
    void answerTimedOut(Kind kind, unsigned token);
    /// Delivers the reply of `kind` a failing host would give.
    void failInHostsPlace(Kind kind, unsigned token);
    /// True when the reply came on another thread and has been queued to the game loop's.
    bool queuedToLoop(const char* reply, std::function<void()> again);
    /// The delegate the reply is for, or null (logged) when it answers no current request.
    KXSocialAPIDelegate* claim(Kind kind, unsigned token, const char* reply);
    /// True (logged) when the reply comes after its request's time limit answered it.
    bool cameTooLate(Kind kind, unsigned token, const char* reply);
    /// Ids and names that do not pair up one to one make the reply a failure.
    static bool paired(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                       const char* reply);

    std::unique_ptr<KXHostBridge> host_;
    KXRecordingHost* recorder_ = nullptr;  // host_ while it is the recording one
    KXSocialAPIDelegate* delegate_ = nullptr;
    KXSocialAPIDelegate* purchaseOwner_ = nullptr;
    // The current delegate's outstanding request of each kind; 0 for none.
    std::array<unsigned, kKinds> pending_{};
    // The latest token handed out for each kind, whoever asked.
    std::array<unsigned, kKinds> latest_{};
    // The latest request of each kind that its time limit answered.
    std::array<unsigned, kKinds> timedOut_{};
    engine::RefPtr<engine::Ref> timer_;  // the target of the time limits' timers
    bool progressShown_ = false;
    unsigned nextToken_ = 1;
    std::thread::id loopThread_;
};
