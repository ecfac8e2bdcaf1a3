/*
 * Translates the host's ints, C strings and comma-joined lists into typed replies for the shared
 * controller, and passes progress strings between the host and the local data. The reply functions
 * keep no state: they reduce a flag or status to a bool, split lists into vectors and hand on the
 * token, and the controller decides whether anyone still waits for the answer. The progress
 * functions bypass the controller and its thread queue and run at once on the caller's thread.
 */
#include "social/KXHostCallbacks.h"

#include "app/Ledger.h"
#include "data/KXDBHelper.h"
#include "engine/base/Log.h"
#include "social/KXSocialAPIController.h"

namespace {

KXSocialAPIController* social() {
    return KXSocialAPIController::getSharedInstance();
}

std::string text(const char* s) {
    // Building a std::string from a null pointer is undefined, so null is caught here before any
    // conversion.
    return s ? s : "";
}

std::vector<std::string> items(const char* joined) {
    // A null or empty list gives no items, and empty items are skipped: "a,,b" gives two.
    return KXSocialAPIController::splitList(text(joined));
}

}  // namespace

namespace KXHostCallbacks {

void onFacebookSignin(int flag, unsigned token) {
    // Goes to onHostSignIn rather than onfacebookSignIn, because only the former stores the
    // sign-in flag.
    social()->onHostSignIn(token, flag != 0);
}

void signInWaitsOnPlayer(int flag, unsigned token) {
    social()->onHostSignInWaitsOnPlayer(token, flag != 0);
}

void onFacebookSignout(int flag, unsigned token) {
    social()->onHostSignOut(token, flag != 0);
}

void onFriendListAchieved(const char* ids, const char* names, unsigned token) {
    // This reply has no flag, so it goes on as a success; the controller still makes it a failure
    // when the two lists differ in length, such as two ids with one name.
    social()->onFriendListAchieved(token, true, items(ids), items(names));
}

void productPurchased(const char* productId, unsigned token) {
    // An empty order id tells the receiver that the store gave none.
    productPurchasedWithOrder(productId, "", token);
}

void productPurchasedWithOrder(const char* productId, const char* orderId, unsigned token) {
    // Crediting a pack the game cannot name would be a guess.
    if (!productId || !*productId) {
        engine::log("Host reported a purchase without a product id; taken as a failure");
        // The token goes along, so the failure closes the request it belongs to instead of leaving
        // it to its time limit.
        social()->onProductPurchased(token, false, "");
        return;
    }
    social()->onProductPurchased(token, true, productId, text(orderId));
}

void productPurchaseFailed(unsigned token) {
    social()->onProductPurchased(token, false, "");
}

void onFriendInvited(int status, unsigned token) {
    // A status of 2 or -1 is a failure here, unlike the flag replies, where any nonzero value
    // succeeds.
    social()->onFriendInvited(token, status == 1);
}

void onFriendInvitesAchieved(int flag, const char* ids, const char* names, unsigned token) {
    social()->onFriendInvitesAchieved(token, flag != 0, items(ids), items(names));
}

void onFriendInvitesAnswered(int status, unsigned token) {
    social()->onFriendInvitesAnswered(token, status == 1);
}

void onRequestSent(int status, unsigned token) {
    social()->onRequestSent(token, status == 1);
}

void onRequestListAchieved(const char* ids, const char* names, unsigned token) {
    social()->onRequestListAchieved(token, true, items(ids), items(names));
}

void onRequestAccepted(int status, unsigned token) {
    social()->onAcceptLifeRequest(token, status == 1);
}

void onAcceptedLivesAchieved(const char* ids, const char* names, unsigned token) {
    social()->onAcceptedLives(token, true, items(ids), items(names));
}

void onLivesUsed(int status, unsigned token) {
    social()->onLivesUsed(token, status == 1);
}

namespace {

// A result must say whose it is; a null id (a host's failure path) is no result.
bool resultFlag(int flag, const char* socialId, const char* reply) {
    // Only a claimed success is checked. A reply with flag 0 may have a null id and fails without
    // this log line; an empty but non-null id passes.
    if (flag != 0 && !socialId) {
        engine::log("Host reply %s carried no friend id; taken as a failure", reply);
        return false;
    }
    return flag != 0;
}

}  // namespace

void onStageResultsAchieved(int flag, const char* socialId, const char* name, const char* score,
                            unsigned token) {
    social()->onStageResultsAchieved(token, resultFlag(flag, socialId, "onStageResultsAchieved"),
                                     text(socialId), text(name), text(score));
}

void onLevelResultsAchieved(int flag, const char* socialId, const char* name, const char* score,
                            unsigned token) {
    social()->onLevelResultsAchieved(token, resultFlag(flag, socialId, "onLevelResultsAchieved"),
                                     text(socialId), text(name), text(score));
}

void onImageDownloaed(const char* path) {
    social()->onImageDownloaded(text(path));
}

// --- Progress exchange ---

std::string getStageString() {
    // The text is copied into a string before returning, so the caller does not depend on how long
    // the helper's buffer lives.
    return text(KXDBHelper::getStagesStringForJava());
}

std::string getStarsString() {
    return text(KXDBHelper::getStarsStringForJava());
}

std::string getLevelString() {
    return text(KXDBHelper::getLevelsStringForJava());
}

std::string getPowerupString() {
    return text(KXDBHelper::getPowerupStringForJava());
}

std::string getSingleLevelString(int stage) {
    return text(KXDBHelper::getSingleLevelString(stage));
}

void saveSingleLevelData(const char* data, int stage) {
    // The helper takes the stage first, the reverse of this function's order.
    KXDBHelper::saveSingleLevelString(stage, data);
}

void saveUserStars(const char* data) {
    KXDBHelper::saveUserStars(data);
}

void saveLevelData(const char* data) {
    KXDBHelper::saveUserLevel(data);
}

void saveStageData(const char* data) {
    KXDBHelper::saveUserStages(data);
}

void savePowerupData(const char* data) {
    KXDBHelper::saveUserPowerUps(data);
}

std::string getBestStars(const char* cloud) {
    return text(KXDBHelper::getBestStars(cloud));
}

std::string getBestStages(const char* cloud) {
    return text(KXDBHelper::getBestStages(cloud));
}

std::string getBestLevels(const char* cloud) {
    return text(KXDBHelper::getBestLevels(cloud));
}

std::string getBestPowerups(const char* cloud) {
    return text(KXDBHelper::getBestPowerups(cloud));
}

CloudCopy progressForCloud() {
    // Filled by position in the order of CloudCopy: stars, stages, levels, powerups. All four are
    // strings, so a swapped pair would still compile and mix up the progress.
    return {getStarsString(), getStageString(), getLevelString(), getPowerupString()};
}

CloudCopy mergeCloudCopy(const CloudCopy& cloud) {
    // The merge is the ledger's, as every change to what the player holds is.
    const auto merged =
        quill::Ledger::mergeCloudCopy({cloud.stars, cloud.stages, cloud.levels, cloud.powerups});
    // The ledger's result is copied field by field into the host's own type, so hosts need not
    // know the ledger's.
    return {merged.stars, merged.stages, merged.levels, merged.powerups};
}

}  // namespace KXHostCallbacks
