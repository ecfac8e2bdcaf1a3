/*
 * Tests how the controller passes requests on to the host and decides which screen, if any, hears
 * a reply. Each request gets a token, and a reply is delivered only while that token belongs to a
 * current, unanswered request of the same kind whose screen is still the delegate. Silence turns
 * into a failure at a time limit that the tests reach by stepping the harness's clock. A purchase
 * owner stands outside these rules and hears purchase replies whoever the delegate is. The
 * recording host answers nothing by itself, so the tests read its latest token and reply in its
 * place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/service/Platform.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "social/KXSocialAPIController.h"

namespace {

using Items = std::vector<std::string>;

std::string joined(const Items& items) {
    return KXSocialAPIController::joinIds(items);
}

/// A screen that writes down every reply it gets as one line.
class Screen : public KXSocialAPIDelegate {
public:
    std::vector<std::string> got;

    // The texts are joined with nothing between them and must not be null, since appending a null
    // pointer to a std::string is undefined. A failure is expected to bring empty texts and so
    // leaves just "signedIn failed ".
    void onfacebookSignedIn(bool ok, const char* a, const char* b, const char* c, const char* d,
                            const char* e) override {
        got.push_back(line("signedIn", ok) + a + b + c + d + e);
    }
    void onfacebookSignOut(bool ok) override { got.push_back(line("signOut", ok)); }
    // One space follows the outcome and another stands between the lists, so a failure with two
    // empty lists ends in two spaces. The expected lines below depend on that.
    void onFriendListAchieved(bool ok, const Items& ids, const Items& names) override {
        got.push_back(line("friends", ok) + joined(ids) + " " + joined(names));
    }
    void onRequestListAchieved(bool ok, const Items& ids, const Items& names) override {
        got.push_back(line("requests", ok) + joined(ids) + " " + joined(names));
    }
    void onRequestsSent(bool ok) override { got.push_back(line("sent", ok)); }
    void onAcceptLifeRequest(bool ok) override { got.push_back(line("accepted", ok)); }
    void onAcceptedLives(bool ok, const Items& ids, const Items& names) override {
        got.push_back(line("lives", ok) + joined(ids) + " " + joined(names));
    }
    void onLivesUsed(bool ok) override { got.push_back(line("used", ok)); }
    // Takes the form without an order id, so a reply that carried one is written down here with
    // the product alone.
    void onProductPurchased(bool ok, const char* id) override {
        got.push_back(line("purchased", ok) + id);
    }
    void onStageResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        got.push_back(line("stage", ok) + id + " " + name + " " + score);
    }
    void onLevelResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        got.push_back(line("level", ok) + id + " " + name + " " + score);
    }
    void onImageDownloaded(const char* path) override {
        got.push_back(std::string("image ") + path);
    }

private:
    static std::string line(const char* what, bool ok) {
        return std::string(what) + (ok ? " ok " : " failed ");
    }
};

class KXSocialAPIControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The controller outlives a test, so it is purged before as well as after: a delegate, a
        // recorded call or a waiting request left over would change the results.
        KXSocialAPIController::purgeSharedInstance();
        engine::Platform::clearRecord();
    }
    // Runs while the screens below still exist, because they are members of the fixture and are
    // destroyed only after it.
    void TearDown() override { KXSocialAPIController::purgeSharedInstance(); }

    KXSocialAPIController* social() { return KXSocialAPIController::getSharedInstance(); }
    /// The token the recording host was handed with the latest request.
    unsigned lastToken() {
        // Holds just the latest token, so a test with several requests open has to read it after
        // each one.
        return static_cast<KXRecordingHost*>(social()->getHost())->getLastToken();
    }

    engine::testing::Harness h;
    Screen popup;
    Screen other;
};

using Controller = KXSocialAPIController;

// One row serves two tests: one lets the host answer, the other lets it stay silent. A row without
// a reply is checked only for its host call.
struct RequestCase {
    // The call as the recording host writes it down, with its arguments after the name.
    const char* hostCall;
    std::function<void(Controller*, KXSocialAPIDelegate*)> ask;
    std::function<void(Controller*, unsigned)> reply;  // null for a call that awaits none
    const char* delivered;
    const char* timedOut = "";  // what the asker gets when the host stays silent
};

// The recorded text shows how arguments are passed on. An empty id list leaves "userUsedLives "
// with its trailing space, and getResultsForLevel(5, 2) reaches the host as "2 5", in the other
// order. Several replies are failures on purpose, to show that these are delivered to the asker
// just like successes.
const RequestCase kRequests[] = {
    {"facebookSignin", [](Controller* c, KXSocialAPIDelegate* d) { c->facebookSign(d); },
     [](Controller* c, unsigned t) { c->onfacebookSignIn(t, true); }, "signedIn ok ",
     "signedIn failed "},
    {"facebookSignout", [](Controller* c, KXSocialAPIDelegate* d) { c->facebookSignout(d); },
     [](Controller* c, unsigned t) { c->onFacebookSignout(t, false); }, "signOut failed ",
     "signOut failed "},
    {"getUserFriends", [](Controller* c, KXSocialAPIDelegate* d) { c->getFriendList(d); },
     [](Controller* c, unsigned t) {
         // Two ids with two names, because lists of different lengths would be turned into a
         // failure.
         c->onFriendListAchieved(t, true, {"1", "2"}, {"Ann", "Bo"});
     },
     "friends ok 1,2 Ann,Bo", "friends failed  "},
    {"sendLifeRequest 11,22",
     [](Controller* c, KXSocialAPIDelegate* d) {
         // Only the ids show in the recorded call; the names do not.
         c->sendFriendRequest({"11", "22"}, {"A", "B"}, d);
     },
     [](Controller* c, unsigned t) { c->onRequestSent(t, true); }, "sent ok ", "sent failed "},
    {"getLifeRequests", [](Controller* c, KXSocialAPIDelegate* d) { c->getLifeRequset(d); },
     [](Controller* c, unsigned t) { c->onRequestListAchieved(t, true, {}, {}); }, "requests ok  ",
     "requests failed  "},
    {"acceptLifeRequest 7",
     [](Controller* c, KXSocialAPIDelegate* d) { c->acceptLifeRequest({"7"}, d); },
     [](Controller* c, unsigned t) { c->onAcceptLifeRequest(t, false); }, "accepted failed ",
     "accepted failed "},
    {"getAcceptedLives", [](Controller* c, KXSocialAPIDelegate* d) { c->getAcceptedLives(d); },
     [](Controller* c, unsigned t) { c->onAcceptedLives(t, true, {"9"}, {"Cy"}); }, "lives ok 9 Cy",
     "lives failed  "},
    {"userUsedLives ", [](Controller* c, KXSocialAPIDelegate* d) { c->usedLivesFromUsers({}, d); },
     [](Controller* c, unsigned t) { c->onLivesUsed(t, true); }, "used ok ", "used failed "},
    {"getStageResults 3",
     [](Controller* c, KXSocialAPIDelegate* d) { c->getResultsForStage(3, d); },
     [](Controller* c, unsigned t) { c->onStageResultsAchieved(t, true, "5", "Di", "41.5"); },
     "stage ok 5 Di 41.5", "stage failed   "},
    {"getLevelResults 2 5",
     [](Controller* c, KXSocialAPIDelegate* d) { c->getResultsForLevel(5, 2, d); },
     [](Controller* c, unsigned t) { c->onLevelResultsAchieved(t, false, "", "", ""); },
     "level failed   ", "level failed   "},
    {"purchaseProducts coins_1",
     [](Controller* c, KXSocialAPIDelegate* d) { c->purchaseProductWithID("coins_1", d); },
     [](Controller* c, unsigned t) { c->onProductPurchased(t, true, "coins_1"); },
     "purchased ok coins_1", "purchased failed "},
    // Calls that await no reply leave the delegate alone.
    {"loadProducts", [](Controller* c, KXSocialAPIDelegate*) { c->loadIAPProducts(); }, nullptr,
     ""},
    {"updateDataOnParse", [](Controller* c, KXSocialAPIDelegate*) { c->updateDataOnParse(); },
     nullptr, ""},
    {"showProgress", [](Controller* c, KXSocialAPIDelegate*) { c->showProgress(); }, nullptr, ""},
    {"removePorgress", [](Controller* c, KXSocialAPIDelegate*) { c->removePorgress(); }, nullptr,
     ""},
    {"vibrateForTime 1", [](Controller* c, KXSocialAPIDelegate*) { c->vibrateForTime(1); }, nullptr,
     ""},
    {"showAdd", [](Controller* c, KXSocialAPIDelegate*) { c->showAdd(); }, nullptr, ""},
};

TEST_F(KXSocialAPIControllerTest, EachRequestCallsItsHostMethodAndItsReplyReachesTheAsker) {
    for (const auto& r : kRequests) {
        SCOPED_TRACE(r.hostCall);
        // A new controller for each row keeps the host's record down to the one call compared
        // below, and starts the row without a delegate.
        KXSocialAPIController::purgeSharedInstance();
        popup.got.clear();
        r.ask(social(), &popup);
        EXPECT_EQ(social()->getHostCalls(), Items{r.hostCall});
        // With no answer to wait for, the controller must not take the screen as its delegate.
        if (!r.reply) {
            EXPECT_EQ(social()->getDelegate(), nullptr);
            continue;
        }
        EXPECT_EQ(social()->getDelegate(), &popup);
        // The token is the one just handed to the host; the second reply further down uses the
        // same one and must find it spent.
        r.reply(social(), lastToken());
        EXPECT_EQ(popup.got, Items{r.delivered});
        // Answered once; the screen stays the delegate until another asks or it goes.
        r.reply(social(), lastToken());
        EXPECT_EQ(popup.got.size(), 1u);
        EXPECT_EQ(social()->getDelegate(), &popup);
    }
}

TEST_F(KXSocialAPIControllerTest, ASilentHostIsAFailureAtTheTimeLimitAndALateReplyIsDropped) {
    for (const auto& r : kRequests) {
        if (!r.reply) continue;
        SCOPED_TRACE(r.hostCall);
        KXSocialAPIController::purgeSharedInstance();
        engine::Platform::clearRecord();
        popup.got.clear();
        // Purchases have a time limit of their own, so the waiting time has to be chosen by the
        // kind of request.
        const bool purchase = std::string(r.hostCall).starts_with("purchaseProducts");
        const double limit = purchase ? Controller::kPurchaseAnswerLimit : Controller::kAnswerLimit;
        // Puts the busy indicator up before asking. That is what makes the controller take it down
        // and show a message at the limit; without an indicator the asker alone is told.
        social()->showProgress();
        r.ask(social(), &popup);
        const unsigned token = lastToken();
        // The two steps end 1 second before the limit and 1 second after it, so a failure that
        // comes too early is caught as well as one that never comes.
        h.stepSeconds(limit - 1);
        EXPECT_TRUE(popup.got.empty());
        h.stepSeconds(2);
        EXPECT_EQ(popup.got, Items{r.timedOut});
        // The screen here says nothing of the failure nor takes its indicator away.
        EXPECT_EQ(social()->getHostCalls().back(), "removePorgress");
        // The platform's record was emptied at the start of the row, so this also shows that the
        // message appears only once.
        EXPECT_EQ(engine::Platform::getRecord(),
                  Items{std::string("message ") + Controller::kNoAnswerTitle + "|" +
                        Controller::kNoAnswerText});
        EXPECT_TRUE(h.logContains("The host did not answer"));

        r.reply(social(), token);
        // Two more limits pass after the late reply, which shows that neither the reply nor a
        // second timeout is delivered.
        h.stepSeconds(limit * 2);
        EXPECT_EQ(popup.got.size(), 1u);
        EXPECT_TRUE(h.logContains("dropped: it came after the request's time limit"));
    }
}

TEST_F(KXSocialAPIControllerTest, OnlyTheLatestUnansweredRequestTimesOutAndSaysSoWhenWaitedFor) {
    // Answered in time: nothing at the limit.
    social()->getResultsForStage(1, &popup);
    // Answered at once, so the 20 seconds that follow and everything after must bring no failure
    // for this request.
    social()->onStageResultsAchieved(lastToken(), true, "1", "A", "2");
    // Asked twice: the first limit is the second's, counted from the second question.
    h.stepSeconds(20);
    social()->getResultsForLevel(1, 1, &popup);
    h.stepSeconds(20);
    social()->getResultsForLevel(2, 1, &popup);
    h.stepSeconds(20);
    // 40 seconds have passed since the first level question but only 20 since the second. Had the
    // first kept its own limit, its failure would be here by now.
    EXPECT_EQ(popup.got, Items{"stage ok 1 A 2"});
    // No busy indicator was up: the failure is the asker's alone, without a box.
    h.stepSeconds(11);
    // 31 seconds after the second question its limit has passed, and both questions together give
    // a single failure.
    EXPECT_EQ(popup.got, (Items{"stage ok 1 A 2", "level failed   "}));
    EXPECT_TRUE(engine::Platform::getRecord().empty());

    // The screen that went takes its limits with it.
    social()->getFriendList(&popup);
    social()->nullifyDelegate();
    h.stepSeconds(31);
    // Still the two earlier lines: the friend list's limit ended when its screen went.
    EXPECT_EQ(popup.got.size(), 2u);

    // A purchase owner keeps its own limit: the controller never fails a purchase for it.
    Screen owner;
    social()->setPurchaseOwner(&owner);
    social()->purchaseProductWithID("diamonds_10", &owner);
    // Twice the purchase limit passes without a word, although the owner is also the one who
    // asked.
    h.stepSeconds(Controller::kPurchaseAnswerLimit * 2);
    EXPECT_TRUE(owner.got.empty());
}

// Requests of different kinds from one screen stand side by side. The replies come in the reverse
// order of the questions, so each must be matched by its token and not by its age.
TEST_F(KXSocialAPIControllerTest, OneScreenGetsTheRepliesToAllItsOutstandingRequests) {
    social()->getResultsForStage(1, &popup);
    const unsigned stage = lastToken();
    social()->getResultsForLevel(4, 1, &popup);
    const unsigned level = lastToken();
    social()->onLevelResultsAchieved(level, true, "8", "Ed", "30");
    social()->onStageResultsAchieved(stage, true, "9", "Fay", "40");
    EXPECT_EQ(popup.got, (Items{"level ok 8 Ed 30", "stage ok 9 Fay 40"}));
}

TEST_F(KXSocialAPIControllerTest, ALateReplyNeverReachesAScreenThatDidNotAskForIt) {
    // The shop is left before the purchase is answered: nothing may be credited.
    social()->purchaseProductWithID("gems_2", &popup);
    const unsigned purchase = lastToken();
    social()->nullifyDelegate();
    // The token is right and the purchase succeeded, but the asker has gone and no purchase owner
    // is set, so the reply is dropped with a line in the log.
    social()->onProductPurchased(purchase, true, "gems_2");
    EXPECT_TRUE(popup.got.empty());
    EXPECT_TRUE(h.logContains("onProductPurchased dropped"));

    // A popup closed and another opened: the first one's results are not the second one's.
    social()->getResultsForLevel(0, 0, &popup);
    const unsigned first = lastToken();
    social()->nullifyDelegate();
    social()->getResultsForLevel(1, 0, &other);
    const unsigned second = lastToken();
    // Both requests are of the same kind and only the token tells them apart. Matching by kind
    // alone would show the first popup's results in the second.
    social()->onLevelResultsAchieved(first, true, "1", "Old", "10");
    EXPECT_TRUE(other.got.empty());
    social()->onLevelResultsAchieved(second, true, "2", "New", "20");
    EXPECT_EQ(other.got, Items{"level ok 2 New 20"});

    // Another screen asking takes the delegate over, and with it goes what the first one asked.
    social()->getResultsForStage(2, &popup);
    const unsigned replaced = lastToken();
    // No nullifyDelegate is needed here: a request from another screen is enough to end what the
    // first one was waiting for.
    social()->getFriendList(&other);
    social()->onStageResultsAchieved(replaced, true, "6", "Gone", "1");
    EXPECT_EQ(other.got, Items{"level ok 2 New 20"});

    // The same screen asking again: only the answer to its latest question counts.
    social()->getResultsForStage(0, &other);
    const unsigned stale = lastToken();
    // Unlike requests of different kinds, a second request of the same kind replaces the first,
    // even when the same screen makes it.
    social()->getResultsForStage(1, &other);
    social()->onStageResultsAchieved(stale, true, "3", "Stale", "5");
    // A reply of another kind than was asked is no answer either.
    social()->onLivesUsed(lastToken(), true);
    // The token in the last reply was current, but it belonged to a stage request and not to used
    // lives. The list is still the one line from before, so neither of the two replies got
    // through.
    EXPECT_EQ(other.got, Items{"level ok 2 New 20"});
    EXPECT_TRUE(h.logContains("onStageResultsAchieved dropped: it answers no current request"));
    EXPECT_TRUE(popup.got.empty());
}

TEST_F(KXSocialAPIControllerTest, HostListsSplitAtCommasWithoutEmptyItems) {
    const std::pair<const char*, Items> cases[] = {
        {"", {}},       {"a", {"a"}}, {"a,b", {"a", "b"}}, {"a,,b", {"a", "b"}},
        {",a,", {"a"}}, {",,", {}},
    };
    // Empty items are dropped wherever they stand, at the start, in the middle or at the end, so
    // text made of commas alone gives no items. Joining a split list therefore need not give back
    // the original text.
    for (const auto& [text, items] : cases) EXPECT_EQ(Controller::splitList(text), items) << text;
    EXPECT_EQ(Controller::joinIds({"11", "22"}), "11,22");
    EXPECT_EQ(Controller::joinIds({}), "");
}

TEST_F(KXSocialAPIControllerTest, ListsThatDoNotPairUpAreAFailureNotAShiftedPairing) {
    // A name holding a comma splits into two items, one more than the ids.
    const Items ids = Controller::splitList("1,2");
    // Three names now face two ids. Pairing them by position would give the second id the name
    // "Jr." and leave "Bo" without one.
    const Items names = Controller::splitList("Ann, Jr.,Bo");
    using Reply = std::function<void(Controller*, unsigned)>;
    // The replies hold the two lists by reference, so they may be called only while this test's
    // locals exist.
    const std::pair<std::function<void(Controller*, KXSocialAPIDelegate*)>, Reply> lists[] = {
        {[](Controller* c, KXSocialAPIDelegate* d) { c->getFriendList(d); },
         [&](Controller* c, unsigned t) { c->onFriendListAchieved(t, true, ids, names); }},
        {[](Controller* c, KXSocialAPIDelegate* d) { c->getLifeRequset(d); },
         [&](Controller* c, unsigned t) { c->onRequestListAchieved(t, true, ids, names); }},
        {[](Controller* c, KXSocialAPIDelegate* d) { c->getAcceptedLives(d); },
         [&](Controller* c, unsigned t) { c->onAcceptedLives(t, true, ids, names); }},
    };
    for (const auto& [ask, reply] : lists) {
        ask(social(), &popup);
        // The host reports success each time; the failure comes from the controller's own
        // comparison of the lengths.
        reply(social(), lastToken());
    }
    // Both lists are emptied too, so the screen cannot use the part that would have fitted.
    EXPECT_EQ(popup.got, (Items{"friends failed  ", "requests failed  ", "lives failed  "}));
    EXPECT_TRUE(h.logContains("2 ids but 3 names; taken as a failure"));
}

TEST_F(KXSocialAPIControllerTest, RepliesFromAnotherThreadWaitForTheGameLoop) {
    social()->getResultsForLevel(3, 1, &popup);
    // Read before the thread starts, while nothing else touches the controller.
    const unsigned token = lastToken();
    std::thread host([&] {
        social()->onLevelResultsAchieved(token, true, "4", "Gus", "55.25");
        social()->onImageDownloaded("/tmp/gus.png");
    });
    // Waiting for the thread to end makes sure both replies have been handed in, and lets the
    // screen's list be read without a race.
    host.join();
    // Still empty although the host's calls have returned: the screen must be called on the game
    // thread alone.
    EXPECT_TRUE(popup.got.empty());
    EXPECT_TRUE(h.logContains("onLevelResultsAchieved arrived off the game thread; queued"));
    h.step();
    // A single step delivers both, in the order they arrived. The image carries no token, yet it
    // waits in the queue like the reply before it.
    EXPECT_EQ(popup.got, (Items{"level ok 4 Gus 55.25", "image /tmp/gus.png"}));
}

TEST_F(KXSocialAPIControllerTest, SignInFlagIsTheStoredOne) {
    EXPECT_FALSE(social()->isUserLoggedIn());
    // Written straight to the store, behind the controller's back, so the next line passes only if
    // the controller reads the stored value again.
    engine::SettingsStore::getInstance()->setBoolForKey("IS_USER_LOGGED_IN", true);
    EXPECT_TRUE(social()->isUserLoggedIn());
    // Asking whether the player is signed in must not trouble the host.
    EXPECT_TRUE(social()->getHostCalls().empty());
}

}  // namespace

namespace {

TEST_F(KXSocialAPIControllerTest, APurchaseOwnerHearsEveryPurchaseReplyWhoeverAskedOrWent) {
    Screen owner;
    // Set before the purchase, so that its reply does not depend on who the delegate is when it
    // comes.
    social()->setPurchaseOwner(&owner);
    social()->purchaseProductWithID("diamonds_10", &owner);
    const unsigned purchase = lastToken();
    social()->getResultsForStage(1, &popup);  // another screen asks meanwhile
    social()->nullifyDelegate();              // and goes
    // By now another screen has taken over the delegate and left. An ordinary request would have
    // lost its reply in either step.
    social()->onProductPurchased(purchase, true, "diamonds_10", "order-1");
    // A report the game did not ask for in this run (a store delivering late) counts too.
    social()->onProductPurchased(0, true, "gold_coins_5000", "order-0");
    // Token 0 matches no request, but for an owner the purchase still counts. The order ids are
    // missing because this screen writes down only the product.
    EXPECT_EQ(owner.got, (Items{"purchased ok diamonds_10", "purchased ok gold_coins_5000"}));
    EXPECT_TRUE(popup.got.empty());
}

}  // namespace
