/*
 * Sends the game's requests to the installed host and brings each reply back to the screen that
 * asked. A request gets a token, which is noted as pending for its kind, and a time limit; the
 * matching reply claims that entry once and reaches the delegate, while stale, late or repeated
 * replies are dropped. Replies arriving on another thread are posted to the game loop and run
 * again from there. When the limit passes first, the controller sends the failure itself through
 * the same reply path. Purchases can go to a separate owner, which receives reports whether or not
 * a screen waits.
 */
#include "social/KXSocialAPIController.h"

#include <iterator>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/service/Platform.h"

namespace {

// Holds the one controller without creating it, so code that must not bring it back to life can
// test for null.
engine::RefPtr<KXSocialAPIController>& instance() {
    static engine::RefPtr<KXSocialAPIController> controller;
    return controller;
}

// An empty list that outlives every call, so getHostCalls can return a reference to it and failed
// list replies can pass it on.
const std::vector<std::string> kNoItems;

// A target of the controller's own, so the destructor can cancel all the limits in one call
// without touching other timers.
struct TimerTarget : engine::Ref {};

// One timer a kind: a newer request of the kind replaces its predecessor's limit.
const char* const kAnswerTimers[] = {
    "answer limit signIn",       "answer limit signOut",
    "answer limit friends",      "answer limit requests",
    "answer limit sent",         "answer limit accept",
    "answer limit lives",        "answer limit used",
    "answer limit purchase",     "answer limit stageResults",
    "answer limit levelResults", "answer limit invited",
    "answer limit invites",      "answer limit invitesAnswered",
};

// Indexed by Kind, like the timer keys above. The assertions check only the sizes, so a new kind
// must go at the same position in both tables.
const char* const kRequestNames[] = {
    "facebookSign",          "facebookSignout",     "getFriendList",      "getLifeRequset",
    "sendFriendRequest",     "acceptLifeRequest",   "getAcceptedLives",   "usedLivesFromUsers",
    "purchaseProductWithID", "getResultsForStage",  "getResultsForLevel", "inviteFriend",
    "getFriendInvites",      "answerFriendInvites",
};

static_assert(std::size(kAnswerTimers) == std::size(kRequestNames));

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// Counts the message boxes in the platform's record. answerTimedOut compares the count before and
// after a failure to see whether the asker showed a box itself.
std::size_t messageBoxesShown() {
    std::size_t boxes = 0;
    for (const std::string& line : engine::Platform::getRecord())
        if (line.starts_with("message ")) ++boxes;
    return boxes;
}

}  // namespace

// The first call builds the controller, and the constructor takes the calling thread as the game
// loop's, so that call must come from the loop.
KXSocialAPIController* KXSocialAPIController::getSharedInstance() {
    auto& controller = instance();
    if (!controller) controller = engine::makeRef<KXSocialAPIController>();
    return controller.get();
}

// The next getSharedInstance builds a fresh controller with a recording host, no delegate and no
// installed host from before.
void KXSocialAPIController::purgeSharedInstance() {
    instance() = nullptr;
}

KXSocialAPIController::KXSocialAPIController()
    : timer_(engine::makeRef<TimerTarget>()), loopThread_(std::this_thread::get_id()) {
    // Installs the recording host, so host_ is never null and the request methods can call it
    // unchecked.
    setHost(nullptr);
}

KXSocialAPIController::~KXSocialAPIController() {
    // The Director outlives everything, so its scheduler can still be told.
    scheduler()->unscheduleAllForTarget(timer_.get());
}

void KXSocialAPIController::setHost(std::unique_ptr<KXHostBridge> host) {
    // The pointer refers to the host about to be replaced, so it is cleared first. It is set again
    // only for the recorder made here; a recording host passed in by the caller is not tracked,
    // and getHostCalls then returns an empty list.
    recorder_ = nullptr;
    if (!host) {
        auto recorder = std::make_unique<KXRecordingHost>();
        recorder_ = recorder.get();
        host = std::move(recorder);
    }
    host_ = std::move(host);
}

const std::vector<std::string>& KXSocialAPIController::getHostCalls() const {
    return recorder_ ? recorder_->getCalls() : kNoItems;
}

void KXSocialAPIController::clearHostCalls() {
    if (recorder_) recorder_->clear();
}

// --- Requests ---

unsigned KXSocialAPIController::beginRequest(Kind kind, KXSocialAPIDelegate* delegate) {
    // Another screen's outstanding requests are no longer anyone's.
    if (delegate != delegate_) pending_.fill(0);
    delegate_ = delegate;
    const unsigned token = nextToken_++;
    // Token 0 stands for "the latest request", so when the unsigned counter wraps around to 0 it
    // moves on to 1.
    if (nextToken_ == 0) nextToken_ = 1;
    // A kind has one pending request at most. If friend list request 5 is followed by 6, a reply
    // to 5 is dropped and only 6 is answered.
    pending_[kind] = token;
    // Unlike pending_, this entry stays after the answer, so a reply without a token can still be
    // matched to the request it most likely means and recognised as late or repeated.
    latest_[kind] = token;
    armLimit(kind, token);
    return token;
}

void KXSocialAPIController::armLimit(Kind kind, unsigned token) {
    // A purchase owner keeps its own limit, and credits a late answer whenever it comes.
    if (kind == kProductPurchased && purchaseOwner_) {
        // An earlier purchase, made before the owner was set, may have left a limit running under
        // this key.
        scheduler()->unschedule(kAnswerTimers[kind], timer_.get());
        return;
    }
    const float limit = kind == kProductPurchased ? kPurchaseAnswerLimit : kAnswerLimit;
    scheduler()->schedule(
        [kind, token](float) {
            // Looks at the holder directly, since getSharedInstance would create a new controller
            // just to time out a request it never made.
            if (auto& controller = instance()) controller->answerTimedOut(kind, token);
        },
        timer_.get(), kAnswerTimers[kind], 0, 0, limit, false);
}

void KXSocialAPIController::onHostSignInWaitsOnPlayer(unsigned token, bool waiting) {
    if (queuedToLoop("onHostSignInWaitsOnPlayer",
                     [this, token, waiting] { onHostSignInWaitsOnPlayer(token, waiting); }))
        return;
    // A host without tokens means the latest sign-in.
    if (token == 0) token = latest_[kSignIn];
    // Only the sign-in still outstanding owns the timer; an older one's word changes nothing.
    if (token == 0 || pending_[kSignIn] != token) return;
    // Waiting stops the limit altogether, and its end starts a full new one rather than the
    // remainder, so time the player spends on the form is not counted.
    if (waiting)
        scheduler()->unschedule(kAnswerTimers[kSignIn], timer_.get());
    else
        armLimit(kSignIn, token);
}

void KXSocialAPIController::answerTimedOut(Kind kind, unsigned token) {
    static_assert(std::size(kAnswerTimers) == kKinds);
    // An answer does not cancel its timer. Once request 5 is answered, its pending entry holds 0
    // or a newer token, so the timer for 5 ends here.
    if (!delegate_ || pending_[kind] != token) return;
    const float limit = kind == kProductPurchased ? kPurchaseAnswerLimit : kAnswerLimit;
    engine::log("The host did not answer %s in %.0f s; taken as a failure", kRequestNames[kind],
                limit);
    // Read before the failure is delivered, because the asker may take the progress display down
    // while handling it.
    const bool waiting = progressShown_;
    const std::size_t boxes = messageBoxesShown();
    // Uses the normal reply path, so the pending entry is cleared and the asker sees the same
    // failure a host would send.
    failInHostsPlace(kind, token);
    // Must follow the failure above: claim drops a token marked as timed out, so marking it
    // earlier would drop the controller's own failure. From here on, the host's real answer to
    // this token is refused.
    timedOut_[kind] = token;
    // Whatever the asker did with the failure, the player is not left waiting in silence.
    if (progressShown_) removePorgress();
    // The box appears only if progress was showing when time ran out and the asker added none.
    // With two boxes recorded before and three after, no further one is shown.
    if (waiting && messageBoxesShown() == boxes)
        engine::Platform::showMessageBox(kNoAnswerTitle, kNoAnswerText);
}

// Answers a request with a failure and empty data through the entry point its kind uses. The
// switch has no default, so a compiler that warns about unhandled enumerators points out a new
// kind.
void KXSocialAPIController::failInHostsPlace(Kind kind, unsigned token) {
    switch (kind) {
        case kSignIn:
            // Calls the delivery step and not onHostSignIn, so a timeout leaves the stored sign-in
            // flag as it was.
            return onfacebookSignIn(token, false);
        case kSignOut:
            return onFacebookSignout(token, false);
        case kFriendList:
            return onFriendListAchieved(token, false, {}, {});
        case kRequestList:
            return onRequestListAchieved(token, false, {}, {});
        case kRequestsSent:
            return onRequestSent(token, false);
        case kAcceptLifeRequest:
            return onAcceptLifeRequest(token, false);
        case kAcceptedLives:
            return onAcceptedLives(token, false, {}, {});
        case kLivesUsed:
            return onLivesUsed(token, false);
        case kProductPurchased:
            return onProductPurchased(token, false, "");
        case kStageResults:
            return onStageResultsAchieved(token, false, "", "", "");
        case kLevelResults:
            return onLevelResultsAchieved(token, false, "", "", "");
        case kFriendInvited:
            return onFriendInvited(token, false);
        case kFriendInvites:
            return onFriendInvitesAchieved(token, false, {}, {});
        case kFriendInvitesAnswered:
            return onFriendInvitesAnswered(token, false);
        case kKinds:
            return;
    }
}

void KXSocialAPIController::facebookSign(KXSocialAPIDelegate* delegate) {
    // The argument is evaluated before the host is called, so the request is already pending if
    // the host replies from within the call. The other requests rely on the same order.
    host_->facebookSignin(beginRequest(kSignIn, delegate));
}

void KXSocialAPIController::facebookSignout(KXSocialAPIDelegate* delegate) {
    host_->facebookSignout(beginRequest(kSignOut, delegate));
}

void KXSocialAPIController::getFriendList(KXSocialAPIDelegate* delegate) {
    host_->getUserFriends(beginRequest(kFriendList, delegate));
}

void KXSocialAPIController::sendFriendRequest(const std::vector<std::string>& ids,
                                              const std::vector<std::string>& /*names*/,
                                              KXSocialAPIDelegate* delegate) {
    // The host gets only the ids; the names are not sent.
    host_->sendLifeRequest(joinIds(ids), beginRequest(kRequestsSent, delegate));
}

void KXSocialAPIController::getLifeRequset(KXSocialAPIDelegate* delegate) {
    host_->getLifeRequests(beginRequest(kRequestList, delegate));
}

void KXSocialAPIController::acceptLifeRequest(const std::vector<std::string>& ids,
                                              KXSocialAPIDelegate* delegate) {
    host_->acceptLifeRequest(joinIds(ids), beginRequest(kAcceptLifeRequest, delegate));
}

void KXSocialAPIController::getAcceptedLives(KXSocialAPIDelegate* delegate) {
    host_->getAcceptedLives(beginRequest(kAcceptedLives, delegate));
}

void KXSocialAPIController::usedLivesFromUsers(const std::vector<std::string>& ids,
                                               KXSocialAPIDelegate* delegate) {
    host_->userUsedLives(joinIds(ids), beginRequest(kLivesUsed, delegate));
}

void KXSocialAPIController::getResultsForStage(int stage, KXSocialAPIDelegate* delegate) {
    host_->getStageResults(stage, beginRequest(kStageResults, delegate));
}

void KXSocialAPIController::getResultsForLevel(int level, int stage,
                                               KXSocialAPIDelegate* delegate) {
    // The order changes here: the game passes the level first, the host wants the stage first.
    // Level 5 of stage 2 goes out as "2", "5".
    host_->getLevelResults(std::to_string(stage), std::to_string(level),
                           beginRequest(kLevelResults, delegate));
}

void KXSocialAPIController::purchaseProductWithID(const char* productId,
                                                  KXSocialAPIDelegate* delegate) {
    // A null id is sent as an empty string, so the request is still made and can be answered.
    host_->purchaseProducts(productId ? productId : "", beginRequest(kProductPurchased, delegate));
}

void KXSocialAPIController::acknowledgePurchase(const char* orderId) {
    // Acknowledgements skip beginRequest: they have no reply, and they must not change the
    // delegate or drop its pending requests.
    host_->acknowledgePurchase(orderId ? orderId : "");
}

void KXSocialAPIController::acknowledgeLives(const std::vector<std::string>& ids) {
    host_->acknowledgeLives(joinIds(ids));
}

void KXSocialAPIController::loadIAPProducts() {
    host_->loadProducts();
}

bool KXSocialAPIController::isUserLoggedIn() {
    return host_->isUserLoggedIn();
}

void KXSocialAPIController::updateDataOnParse() {
    host_->updateDataOnParse();
}

void KXSocialAPIController::showProgress() {
    // Kept here because the host does not report its display's state; answerTimedOut needs it. It
    // is a flag and not a count, so one removal ends any number of shows.
    progressShown_ = true;
    host_->showProgress();
}

void KXSocialAPIController::removePorgress() {
    progressShown_ = false;
    host_->removePorgress();
}

void KXSocialAPIController::vibrateForTime(int seconds) {
    host_->vibrateForTime(seconds);
}

void KXSocialAPIController::showAdd() {
    host_->showInterstitial();
}

void KXSocialAPIController::setPurchaseOwner(KXSocialAPIDelegate* owner) {
    // While an owner is set, purchase reports go to it instead of the current screen, and new
    // purchases get no time limit. Null returns both to the screen's handling.
    purchaseOwner_ = owner;
}

void KXSocialAPIController::nullifyDelegate() {
    // Clearing the pending entries as well keeps an old answer from reaching the next screen.
    // Running timers find no delegate or no matching token and do nothing. The purchase owner
    // stays set.
    delegate_ = nullptr;
    pending_.fill(0);
}

// --- Replies ---

bool KXSocialAPIController::queuedToLoop(const char* reply, std::function<void()> again) {
    // On the loop this returns false and the reply goes on. Elsewhere the reply is posted and true
    // tells the caller to return at once; the posted call then passes this test on the loop.
    if (std::this_thread::get_id() == loopThread_) return false;
    // Screens may only be touched from the loop; the queue is the one thing safe to use here.
    engine::logVerbose("Host reply %s arrived off the game thread; queued for it", reply);
    engine::Director::getInstance()->getTaskQueue().post(std::move(again));
    return true;
}

// Decides whether a reply may reach the screen, and uses up the request if so. Null means the
// reply must be ignored; the reason has been logged.
KXSocialAPIDelegate* KXSocialAPIController::claim(Kind kind, unsigned token, const char* reply) {
    if (!delegate_) {
        engine::logVerbose("Host reply %s dropped: no screen is waiting for it", reply);
        return nullptr;
    }
    if (cameTooLate(kind, token, reply)) return nullptr;
    if (token == 0) token = latest_[kind];
    // Zero needs its own test: if no request of this kind was ever made, the token and the pending
    // entry are both 0 and would otherwise match.
    if (token == 0 || pending_[kind] != token) {
        engine::logVerbose("Host reply %s dropped: it answers no current request (token %u)", reply,
                           token);
        return nullptr;
    }
    // Cleared before the delegate is called, so a repeated reply finds nothing, and a new request
    // of the same kind made inside the handler is not wiped afterwards.
    pending_[kind] = 0;
    return delegate_;
}

bool KXSocialAPIController::cameTooLate(Kind kind, unsigned token, const char* reply) {
    if (token == 0) token = latest_[kind];
    // Only the last timed-out token of each kind is remembered. If request 8 timed out and is
    // still the latest, a reply with token 8 or 0 is late.
    if (token == 0 || token != timedOut_[kind]) return false;
    engine::logVerbose("Host reply %s dropped: it came after the request's time limit (token %u)",
                       reply, token);
    return true;
}

bool KXSocialAPIController::paired(const std::vector<std::string>& ids,
                                   const std::vector<std::string>& names, const char* reply) {
    // Receivers match ids and names by position, so lists of different lengths cannot be used.
    if (ids.size() == names.size()) return true;
    engine::log("Host reply %s: %zu ids but %zu names; taken as a failure", reply, ids.size(),
                names.size());
    return false;
}

void KXSocialAPIController::onfacebookSignIn(unsigned token, bool success) {
    if (queuedToLoop("onfacebookSignIn",
                     [=] { getSharedInstance()->onfacebookSignIn(token, success); }))
        return;
    // The host's reply has only the flag, so the delegate's five text arguments are empty.
    if (auto* d = claim(kSignIn, token, "onfacebookSignIn"))
        d->onfacebookSignedIn(success, "", "", "", "", "");
}

void KXSocialAPIController::onFacebookSignout(unsigned token, bool success) {
    if (queuedToLoop("onFacebookSignout",
                     [=] { getSharedInstance()->onFacebookSignout(token, success); }))
        return;
    if (auto* d = claim(kSignOut, token, "onFacebookSignout")) d->onfacebookSignOut(success);
}

void KXSocialAPIController::onHostSignIn(unsigned token, bool success) {
    // The flag is stored on the game thread, as everything in the settings store is.
    if (queuedToLoop("onfacebookSignIn",
                     [=] { getSharedInstance()->onHostSignIn(token, success); }))
        return;
    // Checked before storing, or a late success would set the flag after the player was told that
    // signing in had failed.
    if (cameTooLate(kSignIn, token, "onfacebookSignIn")) return;
    // A failed sign-in stores false as well, whereas a failed sign-out leaves the flag alone.
    KXHostBridge::storeUserLoggedIn(success);
    onfacebookSignIn(token, success);
}

void KXSocialAPIController::onHostSignOut(unsigned token, bool success) {
    if (queuedToLoop("onFacebookSignout",
                     [=] { getSharedInstance()->onHostSignOut(token, success); }))
        return;
    if (cameTooLate(kSignOut, token, "onFacebookSignout")) return;
    if (success) KXHostBridge::storeUserLoggedIn(false);
    onFacebookSignout(token, success);
}

void KXSocialAPIController::onFriendListAchieved(unsigned token, bool success,
                                                 std::vector<std::string> ids,
                                                 std::vector<std::string> names) {
    // The lambda copies the lists, since the originals are gone by the time the loop runs it.
    if (queuedToLoop("onFriendListAchieved", [=] {
            getSharedInstance()->onFriendListAchieved(token, success, ids, names);
        }))
        return;
    // The request is claimed before the lists are compared, so a reply with three ids and two
    // names still ends the wait, as a failure with empty lists.
    if (auto* d = claim(kFriendList, token, "onFriendListAchieved")) {
        if (paired(ids, names, "onFriendListAchieved"))
            d->onFriendListAchieved(success, ids, names);
        else
            d->onFriendListAchieved(false, kNoItems, kNoItems);
    }
}

void KXSocialAPIController::onRequestListAchieved(unsigned token, bool success,
                                                  std::vector<std::string> ids,
                                                  std::vector<std::string> names) {
    if (queuedToLoop("onRequestListAchieved", [=] {
            getSharedInstance()->onRequestListAchieved(token, success, ids, names);
        }))
        return;
    if (auto* d = claim(kRequestList, token, "onRequestListAchieved")) {
        if (paired(ids, names, "onRequestListAchieved"))
            d->onRequestListAchieved(success, ids, names);
        else
            d->onRequestListAchieved(false, kNoItems, kNoItems);
    }
}

void KXSocialAPIController::inviteFriend(const std::string& name, KXSocialAPIDelegate* delegate) {
    host_->inviteFriend(name, beginRequest(kFriendInvited, delegate));
}

void KXSocialAPIController::getFriendInvites(KXSocialAPIDelegate* delegate) {
    host_->getFriendInvites(beginRequest(kFriendInvites, delegate));
}

void KXSocialAPIController::answerFriendInvites(const std::vector<std::string>& ids, bool accept,
                                                KXSocialAPIDelegate* delegate) {
    // The host contract takes an int here: 1 accepts, 0 refuses.
    host_->answerFriendInvites(joinIds(ids), accept ? 1 : 0,
                               beginRequest(kFriendInvitesAnswered, delegate));
}

void KXSocialAPIController::onFriendInvited(unsigned token, bool success) {
    if (queuedToLoop("onFriendInvited",
                     [=] { getSharedInstance()->onFriendInvited(token, success); }))
        return;
    if (auto* d = claim(kFriendInvited, token, "onFriendInvited")) d->onFriendInvited(success);
}

void KXSocialAPIController::onFriendInvitesAchieved(unsigned token, bool success,
                                                    std::vector<std::string> ids,
                                                    std::vector<std::string> names) {
    if (queuedToLoop("onFriendInvitesAchieved", [=] {
            getSharedInstance()->onFriendInvitesAchieved(token, success, ids, names);
        }))
        return;
    if (auto* d = claim(kFriendInvites, token, "onFriendInvitesAchieved")) {
        if (paired(ids, names, "onFriendInvitesAchieved"))
            d->onFriendInvitesAchieved(success, ids, names);
        else
            d->onFriendInvitesAchieved(false, kNoItems, kNoItems);
    }
}

void KXSocialAPIController::onFriendInvitesAnswered(unsigned token, bool success) {
    if (queuedToLoop("onFriendInvitesAnswered",
                     [=] { getSharedInstance()->onFriendInvitesAnswered(token, success); }))
        return;
    if (auto* d = claim(kFriendInvitesAnswered, token, "onFriendInvitesAnswered"))
        d->onFriendInvitesAnswered(success);
}

void KXSocialAPIController::onRequestSent(unsigned token, bool success) {
    if (queuedToLoop("onRequestSent", [=] { getSharedInstance()->onRequestSent(token, success); }))
        return;
    if (auto* d = claim(kRequestsSent, token, "onRequestSent")) d->onRequestsSent(success);
}

void KXSocialAPIController::onAcceptLifeRequest(unsigned token, bool success) {
    if (queuedToLoop("onAcceptLifeRequest",
                     [=] { getSharedInstance()->onAcceptLifeRequest(token, success); }))
        return;
    if (auto* d = claim(kAcceptLifeRequest, token, "onAcceptLifeRequest"))
        d->onAcceptLifeRequest(success);
}

void KXSocialAPIController::onAcceptedLives(unsigned token, bool success,
                                            std::vector<std::string> ids,
                                            std::vector<std::string> names) {
    if (queuedToLoop("onAcceptedLives",
                     [=] { getSharedInstance()->onAcceptedLives(token, success, ids, names); }))
        return;
    if (auto* d = claim(kAcceptedLives, token, "onAcceptedLives")) {
        if (paired(ids, names, "onAcceptedLives"))
            d->onAcceptedLives(success, ids, names);
        else
            d->onAcceptedLives(false, kNoItems, kNoItems);
    }
}

void KXSocialAPIController::onLivesUsed(unsigned token, bool success) {
    if (queuedToLoop("onLivesUsed", [=] { getSharedInstance()->onLivesUsed(token, success); }))
        return;
    if (auto* d = claim(kLivesUsed, token, "onLivesUsed")) d->onLivesUsed(success);
}

void KXSocialAPIController::onProductPurchased(unsigned token, bool success, std::string productId,
                                               std::string orderId) {
    if (queuedToLoop("onProductPurchased", [=] {
            getSharedInstance()->onProductPurchased(token, success, productId, orderId);
        }))
        return;
    if (purchaseOwner_) {
        // Every report counts, even one for a purchase of an earlier run that the store
        // delivers late; the owner tells repeats apart by their order ids.
        if (token == 0) token = latest_[kProductPurchased];
        // Only the request this report answers is closed. A late report for token 4 leaves a
        // pending purchase 7 open, yet still goes to the owner.
        if (pending_[kProductPurchased] == token) pending_[kProductPurchased] = 0;
        purchaseOwner_->onProductPurchasedWithOrder(success, productId.c_str(), orderId.c_str());
        return;
    }
    // Without an owner a purchase follows the usual rules, so a late or unrequested report is
    // dropped.
    if (auto* d = claim(kProductPurchased, token, "onProductPurchased"))
        d->onProductPurchasedWithOrder(success, productId.c_str(), orderId.c_str());
}

void KXSocialAPIController::onStageResultsAchieved(unsigned token, bool success,
                                                   std::string socialId, std::string name,
                                                   std::string score) {
    if (queuedToLoop("onStageResultsAchieved", [=] {
            getSharedInstance()->onStageResultsAchieved(token, success, socialId, name, score);
        }))
        return;
    // The pointers refer to this call's own strings, so a delegate that keeps the values must copy
    // them.
    if (auto* d = claim(kStageResults, token, "onStageResultsAchieved"))
        d->onStageResultsAchieved(success, socialId.c_str(), name.c_str(), score.c_str());
}

void KXSocialAPIController::onLevelResultsAchieved(unsigned token, bool success,
                                                   std::string socialId, std::string name,
                                                   std::string score) {
    if (queuedToLoop("onLevelResultsAchieved", [=] {
            getSharedInstance()->onLevelResultsAchieved(token, success, socialId, name, score);
        }))
        return;
    if (auto* d = claim(kLevelResults, token, "onLevelResultsAchieved"))
        d->onLevelResultsAchieved(success, socialId.c_str(), name.c_str(), score.c_str());
}

void KXSocialAPIController::onImageDownloaded(std::string path) {
    if (queuedToLoop("onImageDownloaded", [=] { getSharedInstance()->onImageDownloaded(path); }))
        return;
    // An image answers no request and has no token, so it goes to whichever screen is current.
    if (delegate_)
        delegate_->onImageDownloaded(path.c_str());
    else
        engine::logVerbose("Host reply onImageDownloaded dropped: no screen is waiting for it");
}

// --- Lists ---

std::vector<std::string> KXSocialAPIController::splitList(const std::string& joined) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // Stepping past the last comma may put start at the size, which is still a valid position; the
    // next step goes beyond it and ends the loop. For "a,b" start runs 0, 2, 4.
    while (start <= joined.size()) {
        auto end = joined.find(',', start);
        if (end == std::string::npos) end = joined.size();
        // Empty items are left out, so "" gives an empty list. Names "X,,Z" count as two, and
        // against three ids paired rejects them instead of shifting Z to the second id.
        if (end > start) items.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The reverse of splitList for items that are not empty and contain no comma; nothing is escaped.
// An empty list gives "".
std::string KXSocialAPIController::joinIds(const std::vector<std::string>& ids) {
    std::string joined;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) joined += ',';
        joined += ids[i];
    }
    return joined;
}
