#pragma once

#include <string>

/// The game's side of every call the host makes into it, in the host's own terms: flags as
/// ints, id and name lists as comma-joined strings. The JNI natives, the desktop sandbox host
/// and replay scripts all come in here, so flags, lists, nulls and the sign-in key are read
/// one way whichever host is talking.
///
///     KXHostCallbacks::onFriendListAchieved("sb-1,sb-2", "Renée,Jürgen");
///
/// Reply callbacks forward to KXSocialAPIController. `token` names the request answered; 0
/// means the latest request of that kind, for hosts that keep no tokens (JNI). A null string
/// reads as "", except where it stands for an id: a purchase or a result with a null id is a
/// failure. Progress-exchange calls go to KXDBHelper and may come at any time. Game loop only;
/// replies from other threads are queued by the controller.
namespace KXHostCallbacks {

// --- Replies of the host activity ---
/// Stores "IS_USER_LOGGED_IN" = (flag != 0) and forwards success for any nonzero flag.
void onFacebookSignin(int flag, unsigned token = 0);
/// A nonzero flag signs out (the key goes false); 0 is a failed sign-out, the key stays.
void onFacebookSignout(int flag, unsigned token = 0);
/// The sign-in waits on the player (a nonzero flag: the host's own form is up) or goes back to
/// waiting on the server (0: the form was sent); only the latter counts against its time limit.
void signInWaitsOnPlayer(int flag, unsigned token = 0);
void onFriendListAchieved(const char* ids, const char* names, unsigned token = 0);
/// For hosts whose store reports only the product.
void productPurchased(const char* productId, unsigned token = 0);
/// The store's order id tells a repeated report of one purchase from a second purchase; hosts
/// that have it use this one.
void productPurchasedWithOrder(const char* productId, const char* orderId, unsigned token = 0);
void productPurchaseFailed(unsigned token = 0);

// --- Replies of the backend handler; only a status of exactly 1 is success ---
void onRequestSent(int status, unsigned token = 0);
void onRequestListAchieved(const char* ids, const char* names, unsigned token = 0);
void onRequestAccepted(int status, unsigned token = 0);
void onAcceptedLivesAchieved(const char* ids, const char* names, unsigned token = 0);
void onLivesUsed(int status, unsigned token = 0);
/// Any nonzero flag is success; `score` is decimal text.
void onStageResultsAchieved(int flag, const char* socialId, const char* name, const char* score,
                            unsigned token = 0);
void onLevelResultsAchieved(int flag, const char* socialId, const char* name, const char* score,
                            unsigned token = 0);
void onImageDownloaed(const char* path);
/// Friend invitations: a status of exactly 1, or a nonzero flag for the list, is success.
void onFriendInvited(int status, unsigned token = 0);
void onFriendInvitesAchieved(int flag, const char* ids, const char* names, unsigned token = 0);
void onFriendInvitesAnswered(int status, unsigned token = 0);

// --- Progress exchange (string formats: KXDBHelper) ---
std::string getStageString();
std::string getStarsString();
std::string getLevelString();
std::string getPowerupString();
std::string getSingleLevelString(int stage);
/// Data first, then the stage, as the host calls it.
void saveSingleLevelData(const char* data, int stage);
void saveUserStars(const char* data);
void saveLevelData(const char* data);
void saveStageData(const char* data);
void savePowerupData(const char* data);
std::string getBestStars(const char* cloud);
std::string getBestStages(const char* cloud);
std::string getBestLevels(const char* cloud);
std::string getBestPowerups(const char* cloud);

/// The four strings of a cloud copy of progress. Coins and diamonds are not in it.
struct CloudCopy {
    std::string stars;
    std::string stages;
    std::string levels;
    std::string powerups;
};
/// The local progress as a host uploads it.
CloudCopy progressForCloud();
/// Merges a downloaded copy into the local progress as one unit (all four kept, or none, if
/// the game is killed meanwhile) and returns the local progress after, for the host to upload.
CloudCopy mergeCloudCopy(const CloudCopy& cloud);

}  // namespace KXHostCallbacks
