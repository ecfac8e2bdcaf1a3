/*
 * Plays the host's side of the social calls: a screen asks through the controller, then a host
 * callback is called with raw flags, strings and sometimes a token, and the test looks at what the
 * screen was told. The same callbacks also write the stored sign-in flag and carry progress to and
 * from the cloud, so the settings and the database are checked too. Requests matter to the order
 * of calls, since a reply without a token is matched to the latest request of its kind. The
 * controller, the database and the settings are shared instances and are let go after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

namespace {

using Items = std::vector<std::string>;
using Controller = KXSocialAPIController;
namespace cb = KXHostCallbacks;

/// Writes each reply down as "what ok|failed details".
class Screen : public KXSocialAPIDelegate {
public:
    Items got;

    void onfacebookSignedIn(bool ok, const char*, const char*, const char*, const char*,
                            const char*) override {
        add("signedIn", ok, "");
    }
    void onfacebookSignOut(bool ok) override { add("signOut", ok, ""); }
    void onFriendListAchieved(bool ok, const Items& ids, const Items& names) override {
        add("friends", ok, Controller::joinIds(ids) + "|" + Controller::joinIds(names));
    }
    void onRequestsSent(bool ok) override { add("sent", ok, ""); }
    void onAcceptLifeRequest(bool ok) override { add("accepted", ok, ""); }
    void onLivesUsed(bool ok) override { add("used", ok, ""); }
    // Takes the form of the reply that carries the order id, so a purchase without one is written
    // with nothing after the bar, as in "diamonds_10|".
    void onProductPurchasedWithOrder(bool ok, const char* id, const char* order) override {
        add("purchased", ok, std::string(id) + "|" + order);
    }
    void onStageResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        add("stage", ok, std::string(id) + "|" + name + "|" + score);
    }

private:
    // The space after ok or failed is written even when no details follow, which is why expected
    // lines such as "sent ok " end in a space.
    void add(const char* what, bool ok, const std::string& rest) {
        got.push_back(std::string(what) + (ok ? " ok " : " failed ") + rest);
    }
};

class KXHostCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override { Controller::purgeSharedInstance(); }
    // The harness is a member, so it is still alive here and is destroyed only after the shared
    // stores have been let go. The next test then opens them afresh under its own harness.
    void TearDown() override {
        Controller::purgeSharedInstance();
        KXDBController::purgeSharedInstence();
        engine::SettingsStore::getInstance()->close();
    }
    Controller* social() { return Controller::getSharedInstance(); }
    engine::SettingsStore* settings() { return engine::SettingsStore::getInstance(); }

    engine::testing::Harness h;
    Screen screen;
};

// One question and the host's answer to it. The question has to come first, because a reply
// without a token finds its screen through the request that is waiting.
struct ReplyCase {
    const char* name;
    std::function<void(Controller*, KXSocialAPIDelegate*)> ask;
    std::function<void()> reply;  // as the host calls it, with no token
    // The exact line the screen writes down, including the trailing space when there are no
    // details.
    const char* delivered;
};

// The flags are not all read alike. For the sign-in 2 is a success, and for stage results 7 is,
// but a request status of 2 is a failure and only 1 is shown to succeed. Lists are split at commas
// without empty items, so "a,,b" and "Ann,Bo," both give two items and pair up, while "Ann,
// Jr.,Bo" gives three names for two ids and fails with both lists empty. Null text reaches the
// screen as empty text: a null result id fails, yet its score is still passed on, giving "||12.5".
const ReplyCase kReplies[] = {
    {"sign-in flag 2 is success", [](Controller* c, auto* d) { c->facebookSign(d); },
     [] { cb::onFacebookSignin(2); }, "signedIn ok "},
    {"sign-in flag 0 is failure", [](Controller* c, auto* d) { c->facebookSign(d); },
     [] { cb::onFacebookSignin(0); }, "signedIn failed "},
    {"sign-out flag 0 is failure", [](Controller* c, auto* d) { c->facebookSignout(d); },
     [] { cb::onFacebookSignout(0); }, "signOut failed "},
    {"request status 2 is failure",
     [](Controller* c, auto* d) { c->sendFriendRequest({"1"}, {"A"}, d); },
     [] { cb::onRequestSent(2); }, "sent failed "},
    {"request status 1 is success",
     [](Controller* c, auto* d) { c->sendFriendRequest({"1"}, {"A"}, d); },
     [] { cb::onRequestSent(1); }, "sent ok "},
    {"acceptance status -1 is failure",
     [](Controller* c, auto* d) { c->acceptLifeRequest({"1"}, d); },
     [] { cb::onRequestAccepted(-1); }, "accepted failed "},
    {"lives used status 1 is success",
     [](Controller* c, auto* d) { c->usedLivesFromUsers({"1"}, d); }, [] { cb::onLivesUsed(1); },
     "used ok "},
    {"two commas in a row give two ids", [](Controller* c, auto* d) { c->getFriendList(d); },
     [] { cb::onFriendListAchieved("a,,b", "Ann,Bo,"); }, "friends ok a,b|Ann,Bo"},
    {"empty lists are a success with no items", [](Controller* c, auto* d) { c->getFriendList(d); },
     [] { cb::onFriendListAchieved("", ""); }, "friends ok |"},
    {"null lists read as empty", [](Controller* c, auto* d) { c->getFriendList(d); },
     [] { cb::onFriendListAchieved(nullptr, nullptr); }, "friends ok |"},
    {"a comma in a name unpairs the lists", [](Controller* c, auto* d) { c->getFriendList(d); },
     [] { cb::onFriendListAchieved("a,b", "Ann, Jr.,Bo"); }, "friends failed |"},
    {"a purchase without an order id",
     [](Controller* c, auto* d) { c->purchaseProductWithID("diamonds_10", d); },
     [] { cb::productPurchased("diamonds_10"); }, "purchased ok diamonds_10|"},
    {"a purchase with its order id",
     [](Controller* c, auto* d) { c->purchaseProductWithID("diamonds_10", d); },
     [] { cb::productPurchasedWithOrder("diamonds_10", "GPA.1"); },
     "purchased ok diamonds_10|GPA.1"},
    {"a purchase with a null product is a failure",
     [](Controller* c, auto* d) { c->purchaseProductWithID("diamonds_10", d); },
     [] { cb::productPurchasedWithOrder(nullptr, "GPA.1"); }, "purchased failed |"},
    {"a failed purchase names no product",
     [](Controller* c, auto* d) { c->purchaseProductWithID("diamonds_10", d); },
     [] { cb::productPurchaseFailed(); }, "purchased failed |"},
    {"a result with a null id is a failure",
     [](Controller* c, auto* d) { c->getResultsForStage(2, d); },
     [] { cb::onStageResultsAchieved(1, nullptr, nullptr, "12.5"); }, "stage failed ||12.5"},
    {"any nonzero result flag is success",
     [](Controller* c, auto* d) { c->getResultsForStage(2, d); },
     [] { cb::onStageResultsAchieved(7, "f1", "Inès", "12.5"); }, "stage ok f1|Inès|12.5"},
};

TEST_F(KXHostCallbacksTest, HostRepliesReachTheScreenAsTheControllerReadsThem) {
    // The controller is kept from case to case. That works because each request is answered before
    // the next one is made, so a tokenless reply has just one candidate.
    for (const auto& c : kReplies) {
        SCOPED_TRACE(c.name);
        screen.got.clear();
        c.ask(social(), &screen);
        c.reply();
        // Comparing the whole list also catches a reply that is delivered twice.
        EXPECT_EQ(screen.got, Items{c.delivered});
    }
}

// The first three cases start from the opposite of the expected flag, so they pass only if the
// reply writes it. The last two start signed in and must stay so: one is a failed sign-out, the
// other a reply of an unrelated kind.
TEST_F(KXHostCallbacksTest, OnlyTheSignInAndSignOutRepliesWriteTheSignInKey) {
    const struct {
        std::function<void()> reply;
        bool before, after;
    } cases[] = {
        {[] { cb::onFacebookSignin(2); }, false, true},
        {[] { cb::onFacebookSignin(0); }, true, false},
        {[] { cb::onFacebookSignout(1); }, true, false},
        {[] { cb::onFacebookSignout(0); }, true, true},  // a failed sign-out keeps the player in
        {[] { cb::onFriendListAchieved("a", "A"); }, true, true},
    };
    for (const auto& c : cases) {
        settings()->setBoolForKey("IS_USER_LOGGED_IN", c.before);
        c.reply();  // no screen waits: the key is written all the same
        // Read both from the store and through the controller, which must agree right after the
        // reply without a restart.
        EXPECT_EQ(settings()->getBoolForKey("IS_USER_LOGGED_IN"), c.after);
        EXPECT_EQ(social()->isUserLoggedIn(), c.after);
    }
}

// The player was told the sign-in or sign-out failed when the host said nothing in time; the
// host's reply after that, with the request's token or none, changes nothing: not the screen,
// not the stored flag. Each says so in one line.
TEST_F(KXHostCallbacksTest, AReplyAfterTheTimeLimitLeavesTheSignInFlagAsItWas) {
    const struct {
        const char* name;
        std::function<void(Controller*, KXSocialAPIDelegate*)> ask;
        std::function<void(unsigned)> reply;
        // Set to the opposite of what the late reply would store. The sign-in reply 2 would turn
        // false into true and the sign-out reply 1 would turn true into false, so a late write
        // cannot go unseen.
        bool before;
        const char* timedOut;
    } cases[] = {
        {"sign-in", [](Controller* c, auto* d) { c->facebookSign(d); },
         [](unsigned token) { cb::onFacebookSignin(2, token); }, false, "signedIn failed "},
        {"sign-out", [](Controller* c, auto* d) { c->facebookSignout(d); },
         [](unsigned token) { cb::onFacebookSignout(1, token); }, true, "signOut failed "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings()->setBoolForKey("IS_USER_LOGGED_IN", c.before);
        screen.got.clear();
        c.ask(social(), &screen);
        // The cast relies on the controller's host being the recording one, which keeps the token
        // handed over with the latest request. It is read before the time limit passes and before
        // another request replaces it.
        const unsigned token = static_cast<KXRecordingHost*>(social()->getHost())->getLastToken();
        h.stepSeconds(Controller::kAnswerLimit + 1);
        ASSERT_EQ(screen.got, Items{c.timedOut});
        // Empties the log so that the count below covers the late replies alone and not lines from
        // the timeout or the case before.
        engine::logbuffer::clear();

        // Token 0 stands for a host that sends none. Such a reply cannot be told apart by its
        // number, so the controller has to remember that the request of this kind has already
        // timed out.
        for (const unsigned late : {token, 0u}) {
            c.reply(late);
            h.step();
        }
        EXPECT_EQ(screen.got, Items{c.timedOut});
        EXPECT_EQ(social()->isUserLoggedIn(), c.before);
        // Two late replies must give exactly two lines, one for each.
        const auto lines = engine::logbuffer::lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) {
                                    return l.find("after the request's time limit") != l.npos;
                                }),
                  2);

        // Having dropped late replies must not block the next request. The tokenless form that was
        // refused a moment ago is accepted now, because a request of its kind is waiting again.
        c.ask(social(), &screen);
        c.reply(0);  // in time, the next request's reply stores it
        EXPECT_EQ(social()->isUserLoggedIn(), !c.before);
    }
}

// The host's own sign-in form may stay up for minutes while the player types: only the time
// after the form is sent counts, and a form shown again (a wrong password) holds it again.
TEST_F(KXHostCallbacksTest, TheSignInLimitCountsOnlyTheTimeWithTheServer) {
    social()->facebookSign(&screen);
    const unsigned token = static_cast<KXRecordingHost*>(social()->getHost())->getLastToken();
    // From here the time is the player's, so four whole limits may pass without a failure.
    cb::signInWaitsOnPlayer(1, token);
    h.stepSeconds(Controller::kAnswerLimit * 4);
    EXPECT_TRUE(screen.got.empty());

    cb::signInWaitsOnPlayer(0, token);  // sent
    // Uses up all but 5 seconds of the limit before the form comes back.
    h.stepSeconds(Controller::kAnswerLimit - 5);
    cb::signInWaitsOnPlayer(1, token);  // refused; the form asks again
    h.stepSeconds(Controller::kAnswerLimit * 2);
    EXPECT_TRUE(screen.got.empty());

    cb::signInWaitsOnPlayer(0, token);  // the limit starts afresh
    // Tells a fresh start from a resumed one: if the earlier time still counted, only 5 seconds
    // would be left and the failure would already have come. The 2 seconds that follow end 1
    // second past the new limit.
    h.stepSeconds(Controller::kAnswerLimit - 1);
    EXPECT_TRUE(screen.got.empty());
    h.stepSeconds(2);
    EXPECT_EQ(screen.got, Items{"signedIn failed "});
}

TEST_F(KXHostCallbacksTest, ATokenlessReplyAnswersOnlyTheLatestRequestOfItsKind) {
    Screen other;
    social()->getResultsForStage(1, &screen);
    social()->nullifyDelegate();  // the popup closed before the host answered
    // The reply names no request, and the one it would fit went away with its screen, so nobody is
    // told.
    cb::onStageResultsAchieved(1, "f1", "Ann", "3");
    EXPECT_TRUE(screen.got.empty());

    social()->getResultsForStage(1, &other);
    cb::onStageResultsAchieved(1, "f2", "Bo", "4");
    cb::onStageResultsAchieved(1, "f3", "Cy", "5");  // a second report of one request
    // The first report used the request up, so the second finds none waiting and only Bo's line is
    // there.
    EXPECT_EQ(other.got, Items{"stage ok f2|Bo|4"});
}

TEST_F(KXHostCallbacksTest, SingleLevelDataReplacesThatStageOnly) {
    // The stages on both sides of stage 3 are kept for comparison, so a write that lands one stage
    // off is noticed.
    const std::string before2 = cb::getSingleLevelString(2);
    const std::string before4 = cb::getSingleLevelString(4);
    // Twelve entries, one for each level of a stage, with semicolons between them and none at the
    // end. The text read back must match it character for character, including the two decimals.
    const std::string stage3 =
        "3,1,45.50;2,1,40.00;0,1,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;0,0,0.00;"
        "0,0,0.00;0,0,0.00;0,0,0.00";
    cb::saveSingleLevelData(stage3.c_str(), 3);
    EXPECT_EQ(cb::getSingleLevelString(3), stage3);
    EXPECT_EQ(cb::getSingleLevelString(2), before2);
    EXPECT_EQ(cb::getSingleLevelString(4), before4);
}

TEST_F(KXHostCallbacksTest, ACloudCopyBringsProgressBackToAFreshProfile) {
    auto* db = KXDBController::sharedInstence();
    db->updateStageStatus(1, 1);
    db->updateLevelStars(0, 3, 2);
    // The sums below are set by hand to fit the levels: 2 stars in stage 0 and 3 in stage 1 make 5
    // in all.
    db->updateLevelStars(1, 0, 3);
    db->updateStageStars(0, 2);
    db->updateStageStars(1, 3);
    db->updateUserStars(5);
    db->addBoughtUnits(6, 2);
    db->spendUnit(6);  // three bombs: two bought, one spent
    const cb::CloudCopy uploaded = cb::progressForCloud();

    // A new profile: both stores start over in an empty folder.
    KXDBController::purgeSharedInstence();
    // Both stores are let go before the writable path changes, so that they are opened again in
    // the new folder and not carried on from the old one.
    settings()->close();
    const std::string fresh = h.writablePath() + "fresh/";
    std::filesystem::create_directories(fresh);
    engine::FileUtils::getInstance()->setWritablePath(fresh);
    // Makes sure the new profile really starts out different; otherwise the equal copies below
    // would prove nothing.
    EXPECT_NE(cb::progressForCloud().stars, uploaded.stars);

    const cb::CloudCopy merged = cb::mergeCloudCopy(uploaded);
    EXPECT_EQ(merged.stars, uploaded.stars);
    EXPECT_EQ(merged.stages, uploaded.stages);
    EXPECT_EQ(merged.levels, uploaded.levels);
    EXPECT_EQ(merged.powerups, uploaded.powerups);
    // The instance is fetched again because `db` was taken before the purge. Both numbers are
    // checked: of three bombs one is spent, so 2 remain, and the spent one must be remembered as
    // well as the remainder.
    EXPECT_EQ(KXDBController::sharedInstence()->getPowerupStatus(6), 2);
    EXPECT_EQ(KXDBController::sharedInstence()->getPowerupUnits(6).spent, 1);
}

}  // namespace
