#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JniFixture.h"
#include "social/jni/JNIBridge.h"
#include "social/jni/KXJniHost.h"

namespace quill::testing {
namespace {

using Controller = KXSocialAPIController;

// Holds both endings of a request, so the same row serves the test with a working host and the one
// with hosts that fail.
struct RequestCase {
    const char* name;
    std::function<void(Controller*, KXSocialAPIDelegate*)> ask;
    const char* hostCall;       // as the stand-in host records it
    const char* reply;          // the native the host answers through, and its arguments
    const char* replyArgs;      // joined by "|"
    const char* delivered;      // what the screen gets from that reply
    // A failure keeps the payload's shape with empty fields, such as "stage failed ||" for id,
    // name and score.
    const char* failureOnMiss;  // what it gets when the host method is missing
};

// The host's argument order can differ from the controller's: getResultsForLevel(5, 2) arrives as
// getLevelResults("2","5"), swapped and as strings, while the stage number stays an integer.
const RequestCase kRequests[] = {
    {"sign-in", [](Controller* c, auto* d) { c->facebookSign(d); },
     "QuillmoorActivity.facebookSignin()", "QuillmoorActivity.onFacebookSignin", "1",
     "signedIn ok ", "signedIn failed "},
    {"sign-out", [](Controller* c, auto* d) { c->facebookSignout(d); },
     "QuillmoorActivity.facebookSignout()", "QuillmoorActivity.onFacebookSignout", "1",
     "signOut ok ", "signOut failed "},
    {"friends", [](Controller* c, auto* d) { c->getFriendList(d); },
     "QuillmoorActivity.getUserFriends()", "QuillmoorActivity.onFriendListAchieved",
     R"(sb-1,sb-5|Ren\u{E9}e,Mika \u{1F98A})", "friends ok sb-1,sb-5|Renée,Mika 🦊",
     "friends failed |"},
    {"life request",
     [](Controller* c, auto* d) {
         // Two ids, to show that a list crosses to Java as a single string joined by commas.
         c->sendFriendRequest({"sb-1", "sb-2"}, {}, d);
     },
     R"(ParseHandler.sendLifeRequest("sb-1,sb-2"))", "ParseHandler.onRequestSent", "1", "sent ok ",
     "sent failed "},
    {"life requests", [](Controller* c, auto* d) { c->getLifeRequset(d); },
     "ParseHandler.getLifeRequests()", "ParseHandler.onRequestListAchieved", R"(sb-2|J\u{FC}rgen)",
     "requests ok sb-2|Jürgen", "requests failed |"},
    {"accept", [](Controller* c, auto* d) { c->acceptLifeRequest({"sb-2"}, d); },
     R"(ParseHandler.acceptLifeRequest("sb-2"))", "ParseHandler.onRequestAccepted", "1",
     "accepted ok ", "accepted failed "},
    {"accepted lives", [](Controller* c, auto* d) { c->getAcceptedLives(d); },
     "ParseHandler.getAcceptedLives()", "ParseHandler.onAcceptedLivesAchieved",
     R"(sb-1|Ren\u{E9}e)", "lives ok sb-1|Renée", "lives failed |"},
    {"lives used", [](Controller* c, auto* d) { c->usedLivesFromUsers({"sb-1"}, d); },
     R"(ParseHandler.userUsedLives("sb-1"))", "ParseHandler.onLivesUsed", "1", "used ok ",
     "used failed "},
    {"stage results", [](Controller* c, auto* d) { c->getResultsForStage(3, d); },
     "ParseHandler.getStageResults(3)", "ParseHandler.onStageResultsAchieved",
     R"(1|sb-2|J\u{FC}rgen|2310)", "stage ok sb-2|Jürgen|2310", "stage failed ||"},
    {"level results", [](Controller* c, auto* d) { c->getResultsForLevel(5, 2, d); },
     R"(ParseHandler.getLevelResults("2","5"))", "ParseHandler.onLevelResultsAchieved",
     R"(1|sb-5|Mika \u{1F98A}|2050)", "level ok sb-5|Mika 🦊|2050", "level failed ||"},
    {"purchase", [](Controller* c, auto* d) { c->purchaseProductWithID("diamonds_10", d); },
     R"(QuillmoorActivity.purchaseInAppProducts("diamonds_10"))",
     "QuillmoorActivity.productPurchasedWithOrder", "diamonds_10|GPA.3344",
     "purchased ok diamonds_10|GPA.3344", "purchased failed |"},
};

using KXJniHostTest = JniTest;

TEST_F(KXJniHostTest, RequestsReachTheHostAndItsTokenlessRepliesReachTheAsker) {
    for (const auto& c : kRequests) {
        SCOPED_TRACE(c.name);
        screen.got.clear();
        c.ask(social(), &screen);
        EXPECT_EQ(takeHostCalls(), Items{c.hostCall});
        // Runs a frame with the host silent, to show that a call it accepted does not bring an
        // answer by itself.
        h.step();
        EXPECT_TRUE(screen.got.empty()) << "nothing answers before the host does";
        EXPECT_EQ(invokeNative(c.reply, c.replyArgs), "void");
        EXPECT_EQ(screen.got, Items{c.delivered});
    }
}

// Failing later rather than inside the request means a screen is never called back while it is
// still asking.
TEST_F(KXJniHostTest, ARequestTheHostCannotTakeFailsOnTheNextFrame) {
    for (const char* host : {"com/quillmoor/game/EmptyHost", "com/quillmoor/game/ThrowingHost"}) {
        JNIBridge::setActivityClass(host);
        JNIBridge::setParseHandlerClass(host);
        for (const auto& c : kRequests) {
            SCOPED_TRACE(std::string(host) + " " + c.name);
            screen.got.clear();
            // The log count below is for one request, so lines from the previous row must go
            // first.
            clearLog();
            c.ask(social(), &screen);
            EXPECT_TRUE(screen.got.empty()) << "never inside the request";
            EXPECT_EQ(logLines().size(), 1u);
            h.step();
            EXPECT_EQ(screen.got, Items{c.failureOnMiss});
            // Three further frames show that the failure is delivered once and not repeated.
            h.step(3);
            EXPECT_EQ(screen.got.size(), 1u);
        }
    }
    // Neither host recorded a call in either pass over the table.
    EXPECT_TRUE(takeHostCalls().empty());
}

// The phone's friends are the social network's: invitations never reach its host and fail.
TEST_F(KXJniHostTest, FriendInvitationsFailOnTheNextFrameWithoutReachingTheHost) {
    social()->inviteFriend("someone", &screen);
    social()->getFriendInvites(&screen);
    social()->answerFriendInvites({"sb-1"}, true, &screen);
    EXPECT_TRUE(screen.got.empty()) << "never inside the request";
    h.step();
    EXPECT_EQ(screen.got, (Items{"invited failed ", "invites failed |", "answered failed "}));
    EXPECT_TRUE(takeHostCalls().empty());
}

// Both requests are of the same kind and from the same screen, so the delegate alone cannot tell
// them apart; the pending failure has to be tied to the particular request.
TEST_F(KXJniHostTest, AFailureOnItsWayAnswersOnlyTheRequestItWasFor) {
    JNIBridge::setActivityClass("com/quillmoor/game/EmptyHost");
    social()->getFriendList(&screen);
    // Null drops the override, so the second request goes to the host that accepts it.
    JNIBridge::setActivityClass(nullptr);
    social()->getFriendList(&screen);  // asked again before the next frame; the host takes it
    h.step(2);
    EXPECT_TRUE(screen.got.empty()) << "the failure belonged to the older request";

    // The newer request must still be waiting after the stale failure was dropped, or this reply
    // would reach nobody.
    EXPECT_EQ(invokeNative("QuillmoorActivity.onFriendListAchieved", "sb-3|Ines"), "void");
    EXPECT_EQ(screen.got, Items{"friends ok sb-3|Ines"});
}

TEST_F(KXJniHostTest, CallsThatAwaitNoReplyReachTheHostOrOnlyLog) {
    // The order here is the order expected in the record below, and the number of entries is the
    // number of log lines expected later.
    const std::function<void(Controller*)> calls[] = {
        [](Controller* c) { c->updateDataOnParse(); }, [](Controller* c) { c->showProgress(); },
        [](Controller* c) { c->removePorgress(); },    [](Controller* c) { c->vibrateForTime(2); },
        [](Controller* c) { c->showAdd(); },           [](Controller* c) { c->loadIAPProducts(); },
    };
    // With a request pending, a failure sent to the wrong place would show up in screen.got.
    social()->getFriendList(&screen);  // a screen waiting for something else
    // Removes the friends call from the record, which would otherwise come first in the list
    // compared below.
    takeHostCalls();
    for (const auto& call : calls) call(social());
    EXPECT_EQ(
        takeHostCalls(),
        (Items{"ParseHandler.updateDataOnParse()", "QuillmoorActivity.showProgress()",
               "QuillmoorActivity.removeProgress()", "QuillmoorActivity.vibrateFor(2)",
               "QuillmoorActivity.showInterstitial()", "QuillmoorActivity.loadInAppProducts()"}));

    JNIBridge::setActivityClass("com/quillmoor/game/EmptyHost");
    JNIBridge::setParseHandlerClass("com/quillmoor/game/EmptyHost");
    clearLog();
    for (const auto& call : calls) call(social());
    h.step(2);
    // One line for each call, six in all, and the two frames before it give any wrongly queued
    // failure time to arrive.
    EXPECT_EQ(logLines().size(), std::size(calls));
    EXPECT_TRUE(screen.got.empty());
}

}  // namespace
}  // namespace quill::testing
