#include "social/jni/KXJniHost.h"

#include <functional>
#include <utility>

#include "engine/runtime/Director.h"
#include "social/KXSocialAPIController.h"
#include "social/jni/JNIBridge.h"

namespace {

KXSocialAPIController* controller() {
    return KXSocialAPIController::getSharedInstance();
}

/// Unless the host took the request, `failure` answers it on the next frame: never inside the
/// request itself, where the screen may not be ready for its reply. The reply carries the
/// request's own token, so it cannot answer a newer request.
void failUnlessCalled(bool called, std::function<void(KXSocialAPIController*)> failure) {
    if (called) return;
    engine::Director::getInstance()->getTaskQueue().post(
        [failure = std::move(failure)] { failure(controller()); });
}

}  // namespace

void KXJniHost::facebookSignin(unsigned token) {
    failUnlessCalled(JNIBridge::facebookSignin(),
                     [token](auto* c) { c->onfacebookSignIn(token, false); });
}

void KXJniHost::facebookSignout(unsigned token) {
    failUnlessCalled(JNIBridge::facebookSignout(),
                     [token](auto* c) { c->onFacebookSignout(token, false); });
}

void KXJniHost::getUserFriends(unsigned token) {
    failUnlessCalled(JNIBridge::getUserFriends(),
                     [token](auto* c) { c->onFriendListAchieved(token, false, {}, {}); });
}

void KXJniHost::sendLifeRequest(const std::string& ids, unsigned token) {
    failUnlessCalled(JNIBridge::sendLifeRequest(ids.c_str()),
                     [token](auto* c) { c->onRequestSent(token, false); });
}

void KXJniHost::getLifeRequests(unsigned token) {
    failUnlessCalled(JNIBridge::getLifeRequests(),
                     [token](auto* c) { c->onRequestListAchieved(token, false, {}, {}); });
}

void KXJniHost::acceptLifeRequest(const std::string& ids, unsigned token) {
    failUnlessCalled(JNIBridge::acceptLifeRequest(ids.c_str()),
                     [token](auto* c) { c->onAcceptLifeRequest(token, false); });
}

void KXJniHost::getAcceptedLives(unsigned token) {
    failUnlessCalled(JNIBridge::getAcceptedLives(),
                     [token](auto* c) { c->onAcceptedLives(token, false, {}, {}); });
}

void KXJniHost::userUsedLives(const std::string& ids, unsigned token) {
    failUnlessCalled(JNIBridge::userUsedLives(ids.c_str()),
                     [token](auto* c) { c->onLivesUsed(token, false); });
}

void KXJniHost::getStageResults(int stage, unsigned token) {
    failUnlessCalled(JNIBridge::getStageResults(stage),
                     [token](auto* c) { c->onStageResultsAchieved(token, false, "", "", ""); });
}

void KXJniHost::getLevelResults(const std::string& stage, const std::string& level,
                                unsigned token) {
    failUnlessCalled(JNIBridge::getLevelResults(stage.c_str(), level.c_str()),
                     [token](auto* c) { c->onLevelResultsAchieved(token, false, "", "", ""); });
}

void KXJniHost::purchaseProducts(const std::string& productId, unsigned token) {
    // Named like the host's own failure report, which names no product.
    failUnlessCalled(JNIBridge::purchaseProducts(productId.c_str()),
                     [token](auto* c) { c->onProductPurchased(token, false, ""); });
}

// The phone's host signs in with the social network, whose friends are the game's: it keeps
// no invitations, and each such call fails on the next frame.
void KXJniHost::inviteFriend(const std::string&, unsigned token) {
    failUnlessCalled(false, [token](auto* c) { c->onFriendInvited(token, false); });
}

void KXJniHost::getFriendInvites(unsigned token) {
    failUnlessCalled(false, [token](auto* c) { c->onFriendInvitesAchieved(token, false, {}, {}); });
}

void KXJniHost::answerFriendInvites(const std::string&, int, unsigned token) {
    failUnlessCalled(false, [token](auto* c) { c->onFriendInvitesAnswered(token, false); });
}

// --- No reply awaited: a call that did not reach the host is only logged, by the bridge ---

void KXJniHost::updateDataOnParse() {
    JNIBridge::updateDataOnParse();
}

void KXJniHost::showProgress() {
    JNIBridge::showProgress();
}

void KXJniHost::removePorgress() {
    JNIBridge::removePorgress();
}

void KXJniHost::vibrateForTime(int seconds) {
    JNIBridge::vibrateForTime(seconds);
}

void KXJniHost::showInterstitial() {
    JNIBridge::showInterstitial();
}

void KXJniHost::loadProducts() {
    JNIBridge::loadProducts();
}

void KXJniHost::acknowledgeLives(const std::string& ids) {
    // One not delivered is only logged: the host answers the same lives again.
    JNIBridge::acknowledgeLives(ids.c_str());
}

void KXJniHost::acknowledgePurchase(const std::string& orderId) {
    // One not delivered is only logged: the store delivers the purchase again, and its order
    // id makes it count once.
    JNIBridge::acknowledgePurchase(orderId.c_str());
}

bool KXJniHost::isUserLoggedIn() {
    return JNIBridge::isUserLoggedIn();
}
