// The natives the host's Java classes call, found by the VM under their standard names.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JniFixture.h"

namespace quill::testing {
namespace {

using Controller = KXSocialAPIController;
using Ask = std::function<void(Controller*, KXSocialAPIDelegate*)>;

// Each of these starts one kind of request and passes the delegate that should hear the reply. The
// Ask type fixes d as a KXSocialAPIDelegate pointer, although the lambdas are written with auto.
const Ask signIn = [](Controller* c, auto* d) { c->facebookSign(d); };
const Ask signOut = [](Controller* c, auto* d) { c->facebookSignout(d); };
const Ask friends = [](Controller* c, auto* d) { c->getFriendList(d); };
const Ask purchase = [](Controller* c, auto* d) { c->purchaseProductWithID("gems_5", d); };
const Ask sendRequest = [](Controller* c, auto* d) { c->sendFriendRequest({"sb-1"}, {}, d); };
const Ask requests = [](Controller* c, auto* d) { c->getLifeRequset(d); };
const Ask accept = [](Controller* c, auto* d) { c->acceptLifeRequest({"sb-1"}, d); };
const Ask lives = [](Controller* c, auto* d) { c->getAcceptedLives(d); };
const Ask useLives = [](Controller* c, auto* d) { c->usedLivesFromUsers({"sb-1"}, d); };
// The replies carry a flag, id, name and score but no stage or level, so the numbers passed here
// and in the next line appear in no expected text.
const Ask stage = [](Controller* c, auto* d) { c->getResultsForStage(1, d); };
const Ask level = [](Controller* c, auto* d) { c->getResultsForLevel(4, 1, d); };

// A row pairs a request with the native call that answers it. The delivered text has the form
// written by Screen, so a reply without details ends in a space, as in "sent ok ".
struct ForwardCase {
    const char* name;
    Ask ask;
    const char* native;
    // Empty parts count as arguments: "|" is two empty strings, and "0|||" is flag 0 followed by
    // three empty strings.
    const char* args;  // joined by "|"
    const char* delivered;
};

// Two readings of the number are pinned here: sign-in, sign-out and stage results take 2 as ok,
// while the request, acceptance and lives-used statuses take only 1 of the values 0, 1 and 2.
// Empty list items are dropped, so "sb-1,,sb-5" arrives as two ids. A null list arrives empty and
// a null order id leaves the purchase ok, but a null product makes it failed, as do null id, name
// and score in a stage result despite flag 1.
const ForwardCase kForwards[] = {
    {"sign-in flag 0", signIn, "QuillmoorActivity.onFacebookSignin", "0", "signedIn failed "},
    {"sign-in flag 1", signIn, "QuillmoorActivity.onFacebookSignin", "1", "signedIn ok "},
    {"sign-in flag 2", signIn, "QuillmoorActivity.onFacebookSignin", "2", "signedIn ok "},
    {"sign-out flag 0", signOut, "QuillmoorActivity.onFacebookSignout", "0", "signOut failed "},
    {"sign-out flag 1", signOut, "QuillmoorActivity.onFacebookSignout", "1", "signOut ok "},
    {"sign-out flag 2", signOut, "QuillmoorActivity.onFacebookSignout", "2", "signOut ok "},
    {"friends with empty items", friends, "QuillmoorActivity.onFriendListAchieved",
     R"(sb-1,,sb-5|In\u{E8}s,,Mika \u{1F98A})", "friends ok sb-1,sb-5|Inès,Mika 🦊"},
    {"no friends", friends, "QuillmoorActivity.onFriendListAchieved", "|", "friends ok |"},
    {"friends as Java nulls", friends, "QuillmoorActivity.onFriendListAchieved", "null|null",
     "friends ok |"},
    {"a purchase", purchase, "QuillmoorActivity.productPurchased", "gems_5",
     "purchased ok gems_5|"},
    {"a purchase with its order id", purchase, "QuillmoorActivity.productPurchasedWithOrder",
     "gems_5|GPA.1234-5678", "purchased ok gems_5|GPA.1234-5678"},
    {"an order id as Java null", purchase, "QuillmoorActivity.productPurchasedWithOrder",
     "gems_5|null", "purchased ok gems_5|"},
    {"a Java null product", purchase, "QuillmoorActivity.productPurchased", "null",
     "purchased failed |"},
    {"a failed purchase", purchase, "QuillmoorActivity.productPurchaseFailed", "",
     "purchased failed |"},
    {"request status 0", sendRequest, "ParseHandler.onRequestSent", "0", "sent failed "},
    {"request status 1", sendRequest, "ParseHandler.onRequestSent", "1", "sent ok "},
    {"request status 2", sendRequest, "ParseHandler.onRequestSent", "2", "sent failed "},
    {"requests with empty items", requests, "ParseHandler.onRequestListAchieved",
     R"(,sb-2,|,J\u{FC}rgen,)", "requests ok sb-2|Jürgen"},
    {"requests as Java nulls", requests, "ParseHandler.onRequestListAchieved", "null|null",
     "requests ok |"},
    {"acceptance status 0", accept, "ParseHandler.onRequestAccepted", "0", "accepted failed "},
    {"acceptance status 1", accept, "ParseHandler.onRequestAccepted", "1", "accepted ok "},
    {"acceptance status 2", accept, "ParseHandler.onRequestAccepted", "2", "accepted failed "},
    {"accepted lives", lives, "ParseHandler.onAcceptedLivesAchieved",
     R"(sb-1,sb-3|Ren\u{E9}e,In\u{E8}s)", "lives ok sb-1,sb-3|Renée,Inès"},
    {"no accepted lives", lives, "ParseHandler.onAcceptedLivesAchieved", "|", "lives ok |"},
    {"lives used status 0", useLives, "ParseHandler.onLivesUsed", "0", "used failed "},
    {"lives used status 1", useLives, "ParseHandler.onLivesUsed", "1", "used ok "},
    {"lives used status 2", useLives, "ParseHandler.onLivesUsed", "2", "used failed "},
    {"stage result flag 0", stage, "ParseHandler.onStageResultsAchieved",
     R"(0|sb-1|Ren\u{E9}e|1940)", "stage failed sb-1|Renée|1940"},
    {"stage result flag 2", stage, "ParseHandler.onStageResultsAchieved",
     R"(2|sb-5|Mika \u{1F98A}|2150)", "stage ok sb-5|Mika 🦊|2150"},
    {"stage result of Java nulls", stage, "ParseHandler.onStageResultsAchieved", "1|null|null|null",
     "stage failed ||"},
    {"level result flag 1", level, "ParseHandler.onLevelResultsAchieved",
     R"(1|sb-3|In\u{E8}s|2015)", "level ok sb-3|Inès|2015"},
    {"level result flag 0", level, "ParseHandler.onLevelResultsAchieved", "0|||",
     "level failed ||"},
    {"a downloaded picture", friends, "ParseHandler.onImageDownloaed",
     R"(/data/pics/S\u{F8}ren.png)", "image /data/pics/Søren.png"},
    {"a picture as Java null", friends, "ParseHandler.onImageDownloaed", "null", "image "},
};

using JniNativesTest = JniTest;

TEST_F(JniNativesTest, EachHostCallbackReachesTheScreenAsKXHostCallbacksReadsIt) {
    for (const auto& c : kForwards) {
        SCOPED_TRACE(c.name);
        screen.got.clear();
        // The request must come before the native call, since it names the screen as the receiver
        // of the reply.
        c.ask(social(), &screen);
        // Discards whatever the request itself sent to the host, which is not under test here.
        takeHostCalls();
        // A native that throws would give "threw ..." instead of "void".
        EXPECT_EQ(invokeNative(c.native, c.args), "void");
        // Exactly one reply is expected, so a lost or repeated delivery fails.
        EXPECT_EQ(screen.got, Items{c.delivered});
    }
}

TEST_F(JniNativesTest, ProgressStringsGoBothWaysUnchanged) {
    // Twelve levels separated by ";", with the stars first in each: 3 + 2 makes 5 for the whole
    // stage.
    const std::string played =
        "3,1,41.50;2,1,30.00;0,1,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;"
        "0,0,0.00;0,0,0.00;0,0,0.00";
    // What a stage reads back as when no levels were saved for it; it has no stars.
    const std::string fresh =
        "0,1,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;"
        "0,0,0.00;0,0,0.00;0,0,0.00";
    const std::string stages =
        "5,1,41.50,12;0,1,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12";
    const std::string betterStages =
        "9,1,60.00,12;4,1,33.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12";
    // The saved stages with their first numbers replaced by the stars counted from the levels: the
    // second entry was saved with 0 and reads 5.
    const std::string stagesCounted =
        "5,1,41.50,12;5,1,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12";
    // The merge keeps the larger third number, 60.00 over 41.50 and 33.00 over 0.00, but the 9 and
    // 4 offered as stars give way to the counted 5 and 5.
    const std::string betterCounted =
        "5,1,60.00,12;5,1,33.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12;0,0,0.00,12";
    const std::string powerups =
        "1,12.00,1;2,15.00,1;3,15.00,1;4,15.00,1;5,10.00,1;6,10.00,4;7,10.00,1";
    // The separator is left out while the result is still empty, so two parts a and b give "a:b".
    const auto joined = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const auto& p : parts) out += (out.empty() ? "" : ":") + p;
        return out;
    };

    // invokeNative shows a Java string inside quotes, so the expected text needs them too.
    const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
    // The rows run in order on the same saved progress, so moving one can break others. The stars
    // and stages rows expect 10 stars and must come before stage 5 is saved, which would add 5
    // more. The getBestLevels row expects that stage 5, counted from 0, to be there still. The
    // last row expects "1,9.00,1", which only the getBestPowerups call before it brought in, so
    // that call also stores what it merges.
    const struct {
        const char* save;
        std::string saveArgs;
        const char* read;
        std::string readArgs;
        std::string readBack;
    } cases[] = {
        // The totals are counted from the levels (5 stars in each of stages 0 and 1).
        {"saveLevelData", played + ":" + played, "getLevelString", "",
         quoted(joined({played, played, fresh, fresh, fresh, fresh, fresh}))},
        {"saveUserStars", "17", "getStarsString", "", quoted("10")},
        {"saveUserStars", "17", "getBestStars", "25", quoted("10")},
        {"saveUserStars", "null", "getBestStars", "null", quoted("10")},
        {"saveStageData", stages, "getStageString", "", quoted(stagesCounted)},
        {"saveStageData", stages, "getBestStages", betterStages, quoted(betterCounted)},
        {"saveSingleLevelData", played + "|5", "getSingleLevelString", "5", quoted(played)},
        {"saveSingleLevelData", fresh + "|1", "getBestLevels", fresh + ":" + played,
         quoted(joined({played, played, fresh, fresh, fresh, played, fresh}))},
        {"savePowerupData", "1,12.00,1;6,10.00,4", "getPowerupString", "", quoted(powerups)},
        {"savePowerupData", powerups, "getBestPowerups", "6,10.00,2;1,9.00,1",
         quoted("1,9.00,1;2,15.00,1;3,15.00,1;4,15.00,1;5,10.00,1;6,10.00,4;7,10.00,1")},
        // A bomb spent on the phone stays spent against an older copy.
        {"savePowerupData", "6,10.00,3,4,1", "getBestPowerups", "6,10.00,4",
         quoted("1,9.00,1;2,15.00,1;3,15.00,1;4,15.00,1;5,10.00,1;6,10.00,3,4,1;7,10.00,1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.save) + " then " + c.read);
        // The save must finish before the read, which may itself change the stored progress that
        // the next row starts from.
        EXPECT_EQ(invokeNative(std::string("ParseHandler.") + c.save, c.saveArgs), "void");
        EXPECT_EQ(invokeNative(std::string("ParseHandler.") + c.read, c.readArgs), c.readBack);
    }
}

}  // namespace
}  // namespace quill::testing
