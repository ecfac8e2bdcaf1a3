#pragma once

#include <string>
#include <vector>

/// The host contract's operations, each written once, as X(name, parameters, arguments).
/// Every one returns nothing at once: a request (the first fourteen) ends with the `token` its
/// reply brings back; the rest await no reply. The interface's pure virtuals and every host's
/// declarations are made from this list (QUILL_HOST_OVERRIDES), so each host declares the same
/// operations with the same parameters, and one added here fails to build in a host that does
/// not define it.
///
/// Design note: an X-macro list, because the hosts share nothing but the signatures. Every body
/// differs (a JNI call, a sandbox reply a moment later, a record line), so a base class of
/// defaults would only hide an operation a host forgot, and one call taking a message would
/// turn the controller's named calls into a switch in every host. The list keeps the named
/// calls and makes every host's declarations from one place, the online host's as the
/// others'; its arguments column lets a host made only of the contract's words
/// (KXRecordingHost) write its bodies from the list too.
///
/// `ids` are social-network ids joined by single commas; getLevelResults takes the stage and
/// level as decimal text, stage first. acknowledgePurchase tells the store that the purchase
/// `orderId` has been credited and kept: until then the store delivers it again (when the game
/// next loads the products), and the order id makes it count once. acknowledgeLives does the
/// same for the lives of userUsedLives: until then the host answers the same ids again with a
/// success, so a game that did not keep them can ask again. Friend invitations go by user name
/// (inviteFriend), come back as the players who invited (getFriendInvites) and are accepted
/// (`accept` 1) or refused (0) by their ids; a host without accounts of its own (the sandbox,
/// the phone's) answers them with a failure.
#define QUILL_HOST_OPERATIONS(X)                                                             \
    X(facebookSignin, (unsigned token), (token))                                             \
    X(facebookSignout, (unsigned token), (token))                                            \
    X(getUserFriends, (unsigned token), (token))                                             \
    X(sendLifeRequest, (const std::string& ids, unsigned token), (ids, token))               \
    X(getLifeRequests, (unsigned token), (token))                                            \
    X(acceptLifeRequest, (const std::string& ids, unsigned token), (ids, token))             \
    X(getAcceptedLives, (unsigned token), (token))                                           \
    X(userUsedLives, (const std::string& ids, unsigned token), (ids, token))                 \
    X(getStageResults, (int stage, unsigned token), (stage, token))                          \
    X(getLevelResults, (const std::string& stage, const std::string& level, unsigned token), \
      (stage, level, token))                                                                 \
    X(purchaseProducts, (const std::string& productId, unsigned token), (productId, token))  \
    X(inviteFriend, (const std::string& name, unsigned token), (name, token))                \
    X(getFriendInvites, (unsigned token), (token))                                           \
    X(answerFriendInvites, (const std::string& ids, int accept, unsigned token),             \
      (ids, accept, token))                                                                  \
    X(updateDataOnParse, (), ())                                                             \
    X(showProgress, (), ())                                                                  \
    X(removePorgress, (), ())                                                                \
    X(vibrateForTime, (int seconds), (seconds))                                              \
    X(showInterstitial, (), ())                                                              \
    X(loadProducts, (), ())                                                                  \
    X(acknowledgePurchase, (const std::string& orderId), (orderId))                          \
    X(acknowledgeLives, (const std::string& ids), (ids))

#define QUILL_HOST_PURE_VIRTUAL(name, parameters, arguments) virtual void name parameters = 0;
#define QUILL_HOST_OVERRIDE(name, parameters, arguments) void name parameters override;
/// In a host's class body, its declaration of every operation of the contract:
///
///     class KXOnlineHost : public KXHostBridge {
///     public:
///         QUILL_HOST_OVERRIDES
///     };
#define QUILL_HOST_OVERRIDES QUILL_HOST_OPERATIONS(QUILL_HOST_OVERRIDE)

/// What the game may ask of the host layer: one call per host method, none of which answers
/// at once. Replies come later through KXSocialAPIController's reply entry points, carrying back
/// the `token` the request was made with, so the controller can tell a late reply from a current
/// one. A host binding that cannot keep tokens passes back the last one it got for that call.
class KXHostBridge {
public:
    virtual ~KXHostBridge() = default;

    QUILL_HOST_OPERATIONS(QUILL_HOST_PURE_VIRTUAL)
    /// The sign-in flag the host's sign-in and sign-out replies stored. Apart from the list: it
    /// answers at once, and only the phone's host asks its own side.
    virtual bool isUserLoggedIn();
    /// Stores the flag isUserLoggedIn reads ("IS_USER_LOGGED_IN" in the settings store).
    static void storeUserLoggedIn(bool in);
};

/// The host the game has until a real one is installed: it only records each call as a line,
/// the operation's name and then each argument but the token as a word ("vibrateForTime 1",
/// "getLevelResults 2 5"; showInterstitial under the level end's name for it, "showAdd", which
/// the replays' host.txt already show), which tests and the replay tool's host.txt read, and
/// never replies.
class KXRecordingHost : public KXHostBridge {
public:
    QUILL_HOST_OVERRIDES

    /// Calls so far, oldest first.
    const std::vector<std::string>& getCalls() const { return calls_; }
    void clear() { calls_.clear(); }
    /// The token of the latest request, so a test or a sandbox can answer it; 0 before any.
    unsigned getLastToken() const { return lastToken_; }

private:
    void record(std::string call, unsigned token = 0);

    std::vector<std::string> calls_;
    unsigned lastToken_ = 0;
};
