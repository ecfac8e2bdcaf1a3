// Two players on two data folders against the real server: scripts/online-test.sh starts one
// and names it in QUILL_SERVER_URL, with its fault-injecting proxy in QUILL_FAULT_PROXY;
// without them these tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "data/KXDBController.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/service/HttpClient.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "host/KXOnlineHost.h"
#include "host/KXSandboxHost.h"
#include "host/OnlineSignInForm.h"
#include "host/SandboxPurchaseBox.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;
using Controller = KXSocialAPIController;

class Screen : public KXSocialAPIDelegate {
public:
    Items got;
    Items ids;

    void onfacebookSignedIn(bool ok, const char*, const char*, const char*, const char*,
                            const char*) override {
        got.push_back(ok ? "signedIn ok" : "signedIn failed");
    }
    void onFriendListAchieved(bool ok, const Items& i, const Items&) override {
        list("friends", ok, i);
    }
    void onRequestListAchieved(bool ok, const Items& i, const Items&) override {
        list("requests", ok, i);
    }
    void onRequestsSent(bool ok) override { got.push_back(ok ? "sent ok" : "sent failed"); }
    void onAcceptLifeRequest(bool ok) override {
        got.push_back(ok ? "accepted ok" : "accepted failed");
    }
    void onAcceptedLives(bool ok, const Items& i, const Items&) override { list("lives", ok, i); }
    void onLivesUsed(bool ok) override { got.push_back(ok ? "used ok" : "used failed"); }
    void onProductPurchasedWithOrder(bool ok, const char* id, const char*) override {
        got.push_back(std::string(ok ? "purchased ok " : "purchased failed ") + id);
    }
    void onFriendInvited(bool ok) override { got.push_back(ok ? "invited ok" : "invited failed"); }
    void onFriendInvitesAchieved(bool ok, const Items& i, const Items&) override {
        list("invites", ok, i);
    }
    void onFriendInvitesAnswered(bool ok) override {
        got.push_back(ok ? "answered ok" : "answered failed");
    }
    void onLevelResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        got.push_back(std::string(ok ? "level ok " : "level failed ") + id + " " + name + " " +
                      score);
    }

private:
    void list(const char* what, bool ok, const Items& i) {
        ids = i;
        got.push_back(std::string(what) + (ok ? " ok " : " failed ") + Controller::joinIds(i));
    }
};

std::string runTag() {
    std::random_device device;
    return std::to_string(device() % 1000000);
}

class KXOnlineHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* url = std::getenv("QUILL_SERVER_URL");
        if (!url || !*url) GTEST_SKIP() << "no server (scripts/online-test.sh names one)";
        server = url;
        Controller::purgeSharedInstance();
        h.runScene(engine::Scene::create());
    }
    void TearDown() override {
        Controller::purgeSharedInstance();
        KXDBController::purgeSharedInstence();
        engine::SettingsStore::getInstance()->close();
        engine::HttpClient::getInstance()->shutdown();
    }

    /// The game on `profile`'s data folder, with an online host of its own.
    KXOnlineHost* play(const std::string& profile) {
        Controller::purgeSharedInstance();
        KXDBController::purgeSharedInstence();
        engine::SettingsStore::getInstance()->close();
        const std::string dir = h.writablePath() + profile + "/";
        fs::create_directories(dir);
        engine::FileUtils::getInstance()->setWritablePath(dir);
        auto owned =
            std::make_unique<KXOnlineHost>(server, scratch.path() + "/" + sandbox(profile));
        host = owned.get();
        Controller::getSharedInstance()->setHost(std::move(owned));
        return host;
    }
    Controller* social() { return Controller::getSharedInstance(); }
    /// The sandbox folder a profile's store keeps its orders in: one of its own, unless told.
    std::string sandbox(const std::string& profile) {
        return sharedStore.empty() ? profile : sharedStore;
    }
    std::string sharedStore;

    /// Frames run (the fake clock steps) while the server answers; bounded in real time.
    bool pumpUntil(const std::function<bool()>& done, int seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            h.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool answered(Screen& s, std::size_t count) {
        return pumpUntil([&] { return s.got.size() >= count; });
    }

    /// Signs in through the form, making the account when `create`.
    void signInWithForm(const std::string& name, bool create) {
        Screen s;
        social()->facebookSign(&s);
        ASSERT_TRUE(pumpUntil([&] { return formShown() != nullptr; }));
        formShown()->fill(name, "pw-" + name);
        formShown()->press(create);
        ASSERT_TRUE(answered(s, 1));
        ASSERT_EQ(s.got.back(), "signedIn ok");
        EXPECT_EQ(formShown(), nullptr);
    }
    quill::OnlineSignInForm* formShown() {
        auto* scene = h.runningScene();
        return dynamic_cast<quill::OnlineSignInForm*>(
            scene ? scene->getChildByName(quill::OnlineSignInForm::kName) : nullptr);
    }
    bool queueEmpties() {
        return pumpUntil([&] { return host->getQueuedCount() == 0; });
    }
    /// A stage's levels with level 4 played; level 0 is open in every game.
    static std::string levels(int stars, const char* wpm) {
        std::string part = "0,1,0.00";
        for (int l = 1; l < 12; ++l)
            part += ";" + (l == 4 ? std::to_string(stars) + ",1," + wpm : "0,0,0.00");
        return part;
    }

    /// Sets the proxy's fault ("pass", "500", "silent", "slow", "lost").
    void fault(const std::string& mode) {
        bool set = false;
        engine::HttpClient::getInstance()->get(
            proxy + "/fault/" + mode, [&](const engine::HttpResponse& r) { set = r.succeeded; });
        ASSERT_TRUE(pumpUntil([&] { return set; }));
    }
    /// Two players who are friends: the first id is `first`'s, the second `second`'s.
    std::pair<std::string, std::string> friends(const std::string& first,
                                                const std::string& second) {
        play(second);
        signInWithForm(second, true);
        play(first);
        signInWithForm(first, true);
        bool asked = false;
        host->askFriend(second, [&](bool ok, const std::string&) { asked = ok; });
        EXPECT_TRUE(pumpUntil([&] { return asked; }));
        play(second);
        Screen s;
        social()->facebookSign(&s);
        EXPECT_TRUE(answered(s, 1));
        Items askers;
        host->getFriendRequests([&](bool, const Items& ids, const Items&) { askers = ids; });
        EXPECT_TRUE(pumpUntil([&] { return !askers.empty(); }));
        bool accepted = false;
        host->answerFriendRequests(askers.at(0), true,
                                   [&](bool ok, const std::string&) { accepted = ok; });
        EXPECT_TRUE(pumpUntil([&] { return accepted; }));
        play(first);
        Screen t;
        social()->facebookSign(&t);
        EXPECT_TRUE(answered(t, 1));
        social()->getFriendList(&t);
        EXPECT_TRUE(answered(t, 2));
        return {askers.at(0), t.ids.at(0)};
    }

    engine::testing::Harness h;
    engine::testing_io::TempDir scratch;
    std::string proxy = std::getenv("QUILL_FAULT_PROXY") ? std::getenv("QUILL_FAULT_PROXY") : "";
    std::string server;
    KXOnlineHost* host = nullptr;
    const std::string tag = runTag();
};

TEST_F(KXOnlineHostTest, TwoPlayersBefriendSendALifeSeeResultsAndGetProgressBack) {
    const std::string ann = "ann" + tag, bob = "bob" + tag;
    play("bob");
    signInWithForm(bob, true);
    // Bob's result on stage 1 level 4 goes up with his cloud copy.
    KXHostCallbacks::saveSingleLevelData(levels(3, "72.40").c_str(), 1);
    host->updateDataOnParse();
    ASSERT_TRUE(queueEmpties());

    // Ann invites Bob by his user name; Bob accepts.
    play("ann");
    signInWithForm(ann, true);
    Screen i;
    social()->inviteFriend(bob, &i);
    ASSERT_TRUE(answered(i, 1));
    EXPECT_EQ(i.got[0], "invited ok");

    play("bob");
    Screen s;
    social()->facebookSign(&s);  // the kept session: no form
    ASSERT_TRUE(answered(s, 1));
    EXPECT_EQ(formShown(), nullptr);
    social()->getFriendInvites(&s);
    ASSERT_TRUE(answered(s, 2));
    ASSERT_EQ(s.ids.size(), 1u);
    const std::string annId = s.ids[0];
    social()->answerFriendInvites({annId}, true, &s);
    ASSERT_TRUE(answered(s, 3));
    EXPECT_EQ(s.got[2], "answered ok");

    play("ann");
    Screen a;
    social()->facebookSign(&a);
    ASSERT_TRUE(answered(a, 1));
    social()->getFriendList(&a);
    ASSERT_TRUE(answered(a, 2));
    ASSERT_EQ(a.ids.size(), 1u);
    const std::string bobId = a.ids[0];
    social()->sendFriendRequest({bobId}, {bob}, &a);
    ASSERT_TRUE(answered(a, 3));
    EXPECT_EQ(a.got[2], "sent ok");
    // The level start popup's question: the best of Ann's friends on Bob's level.
    social()->getResultsForLevel(4, 1, &a);
    ASSERT_TRUE(answered(a, 4));
    EXPECT_EQ(a.got[3], "level ok " + bobId + " " + bob + " 72");

    play("bob");
    Screen b;
    social()->facebookSign(&b);
    ASSERT_TRUE(answered(b, 1));
    social()->getLifeRequset(&b);
    ASSERT_TRUE(answered(b, 2));
    EXPECT_EQ(b.got[1], "requests ok " + annId);
    social()->acceptLifeRequest({annId}, &b);
    ASSERT_TRUE(answered(b, 3));
    EXPECT_EQ(b.got[2], "accepted ok");

    play("ann");
    Screen c;
    social()->facebookSign(&c);
    ASSERT_TRUE(answered(c, 1));
    social()->getAcceptedLives(&c);
    ASSERT_TRUE(answered(c, 2));
    EXPECT_EQ(c.got[1], "lives ok " + bobId);
    social()->usedLivesFromUsers({bobId}, &c);
    ASSERT_TRUE(answered(c, 3));
    EXPECT_EQ(c.got[2], "used ok");

    // Bob on a fresh data folder gets his progress back by signing in.
    play("bob-second");
    signInWithForm(bob, false);
    EXPECT_EQ(KXHostCallbacks::getSingleLevelString(1), levels(3, "72.40"));
}

TEST_F(KXOnlineHostTest, OfflineTheCloudCopyWaitsInTheQueueAndGoesUpOnceTheServerAnswers) {
    const std::string cid = "cid" + tag;
    play("cid");
    signInWithForm(cid, true);
    const std::string url = server;
    // The same session through a dead address: the copy waits, kept in the settings store.
    Controller::getSharedInstance()->setHost(
        std::make_unique<KXOnlineHost>("http://127.0.0.1:9/parse", scratch.path() + "/cid"));
    host = static_cast<KXOnlineHost*>(social()->getHost());
    KXHostCallbacks::saveSingleLevelData(levels(2, "33.00").c_str(), 0);
    host->updateDataOnParse();
    ASSERT_TRUE(pumpUntil([&] {
        const auto& calls = host->getCalls();
        return !calls.empty() && calls.back() == "queue waits: saveProgress";
    }));
    EXPECT_EQ(host->getQueuedCount(), 1u);

    // The game starts again on the right address: the queue from the store goes up.
    social()->setHost(std::make_unique<KXOnlineHost>(url, scratch.path() + "/cid"));
    host = static_cast<KXOnlineHost*>(social()->getHost());
    EXPECT_EQ(host->getQueuedCount(), 1u);
    Screen s;
    social()->facebookSign(&s);
    ASSERT_TRUE(answered(s, 1));
    ASSERT_TRUE(queueEmpties());

    play("cid-second");
    signInWithForm(cid, false);
    EXPECT_EQ(KXHostCallbacks::getSingleLevelString(0), levels(2, "33.00"));
}

// The server keeps a request id even when the call failed inside it: a queued copy refused as
// a duplicate goes again under a new key, never dropped.
TEST_F(KXOnlineHostTest, AQueuedCopyRefusedAsADuplicateGoesAgainUnderANewKey) {
    const std::string gil = "gil" + tag;
    play("gil");
    signInWithForm(gil, true);
    // A first copy goes up under the key, then a second waits under the same one.
    KXHostCallbacks::saveSingleLevelData(levels(1, "10.00").c_str(), 2);
    const auto queued = [&](const std::string& key) {
        const auto copy = KXHostCallbacks::progressForCloud();
        const std::string json = "{\"copy\":{\"levels\":\"" + copy.levels + "\",\"powerups\":\"" +
                                 copy.powerups + "\",\"stages\":\"" + copy.stages +
                                 "\",\"stars\":\"" + copy.stars + "\"}}";
        engine::SettingsStore::getInstance()->setStringForKey(
            KXOnlineHost::kQueueKey, key + "\tsaveProgress\t" + json + "\n");
    };
    queued("dup-" + tag);
    social()->setHost(std::make_unique<KXOnlineHost>(server, scratch.path() + "/gil"));
    host = static_cast<KXOnlineHost*>(social()->getHost());
    Screen first;
    social()->facebookSign(&first);
    ASSERT_TRUE(answered(first, 1));
    ASSERT_TRUE(queueEmpties());
    KXHostCallbacks::saveSingleLevelData(levels(3, "90.00").c_str(), 2);
    queued("dup-" + tag);
    social()->setHost(std::make_unique<KXOnlineHost>(server, scratch.path() + "/gil"));
    host = static_cast<KXOnlineHost*>(social()->getHost());
    EXPECT_EQ(host->getQueuedCount(), 1u);
    Screen s;
    social()->facebookSign(&s);
    ASSERT_TRUE(answered(s, 1));
    ASSERT_TRUE(queueEmpties());
    EXPECT_NE(std::find(host->getCalls().begin(), host->getCalls().end(),
                        "queue sends again: saveProgress"),
              host->getCalls().end());

    play("gil-second");
    signInWithForm(gil, false);
    EXPECT_EQ(KXHostCallbacks::getSingleLevelString(2), levels(3, "90.00"));
}

// Two data folders of one player on one store: the order the store delivers again to the
// second is recorded on the server already, so it is not credited twice.
TEST_F(KXOnlineHostTest, AStoreOrderIsCreditedOnceWhateverDeviceItIsDeliveredTo) {
    const std::string hal = "hal" + tag;
    sharedStore = "store";
    play("hal");
    signInWithForm(hal, true);
    Screen s;
    social()->purchaseProductWithID("diamonds_10", &s);
    ASSERT_TRUE(pumpUntil([&] { return h.findLabel(quill::SandboxPurchaseBox::kBuyLabel); }));
    h.tap(h.findLabel(quill::SandboxPurchaseBox::kBuyLabel));
    ASSERT_TRUE(answered(s, 1));
    EXPECT_EQ(s.got[0], "purchased ok diamonds_10");

    // Not acknowledged: the store delivers it again, here to a second data folder.
    play("hal-second");
    signInWithForm(hal, false);
    social()->loadIAPProducts();
    ASSERT_TRUE(pumpUntil([&] {
        const auto& calls = host->getSandbox().getCalls();
        return std::any_of(calls.begin(), calls.end(),
                           [](const std::string& l) { return l.rfind("order withheld", 0) == 0; });
    }));
    EXPECT_EQ(std::count(host->getCalls().begin(), host->getCalls().end(), "reply creditOrder 0"),
              1);
}

TEST_F(KXOnlineHostTest, AWrongPasswordKeepsTheFormWithTheServersMessage) {
    play("dan");
    signInWithForm("dan" + tag, true);
    play("dan-second");
    Screen s;
    social()->facebookSign(&s);
    ASSERT_TRUE(pumpUntil([&] { return formShown() != nullptr; }));
    // The player may take longer than the answer limit to type: only time with the server counts.
    h.stepSeconds(KXSocialAPIController::kAnswerLimit * 2);
    EXPECT_TRUE(s.got.empty());
    formShown()->fill("dan" + tag, "wrong");
    formShown()->press(false);
    const auto refused = [&] {
        for (const auto& line : h.logLines())
            if (line.find("/login failed") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(pumpUntil(refused));
    h.stepSeconds(KXSocialAPIController::kAnswerLimit * 2);
    EXPECT_TRUE(s.got.empty());
    EXPECT_NE(formShown(), nullptr);
    EXPECT_EQ(host->getUserName(), "");
    h.tap(h.findLabel(quill::OnlineSignInForm::kCancelLabel));
    ASSERT_TRUE(answered(s, 1));
    EXPECT_EQ(s.got[0], "signedIn failed");
}

TEST_F(KXOnlineHostTest, ThroughFaultsNothingIsLostNothingDoubledAndEveryRequestIsAnswered) {
    if (proxy.empty()) GTEST_SKIP() << "no fault proxy (scripts/online-test.sh starts one)";
    const std::string eve = "eve" + tag, fay = "fay" + tag;
    const auto [eveId, fayId] = friends(eve, fay);
    // Fay, on the server directly, asks Eve for a life.
    play(fay);
    Screen f;
    social()->facebookSign(&f);
    ASSERT_TRUE(answered(f, 1));
    social()->sendFriendRequest({eveId}, {eve}, &f);
    ASSERT_TRUE(answered(f, 2));
    ASSERT_EQ(f.got[1], "sent ok");

    // Eve plays through the proxy.
    play(eve);
    const std::string direct = server;
    server = proxy + "/parse";
    play(eve);
    server = direct;
    host->setTimeLimit(1);
    Screen e;
    social()->facebookSign(&e);
    ASSERT_TRUE(answered(e, 1));

    // The server gives the life, and the answer never comes back: a failure, then a retry
    // that finds it given.
    fault("lost");
    social()->acceptLifeRequest({fayId}, &e);
    ASSERT_TRUE(answered(e, 2));
    EXPECT_EQ(e.got[1], "accepted failed");
    fault("pass");
    social()->acceptLifeRequest({fayId}, &e);
    ASSERT_TRUE(answered(e, 3));
    EXPECT_EQ(e.got[2], "accepted ok");

    // 500s and no answer at all: each request still gets its (failed) reply.
    fault("500");
    social()->sendFriendRequest({fayId}, {fay}, &e);
    ASSERT_TRUE(answered(e, 4));
    EXPECT_EQ(e.got[3], "sent failed");
    fault("silent");
    social()->sendFriendRequest({fayId}, {fay}, &e);
    ASSERT_TRUE(answered(e, 5));
    EXPECT_EQ(e.got[4], "sent failed");
    // A slow server within the time limit is only slow.
    host->setTimeLimit(4);
    fault("slow");
    social()->sendFriendRequest({fayId}, {fay}, &e);
    ASSERT_TRUE(answered(e, 6));
    EXPECT_EQ(e.got[5], "sent ok");

    // A level's result made while the server fails waits, and goes up once it answers.
    fault("500");
    KXHostCallbacks::saveSingleLevelData(levels(1, "20.00").c_str(), 3);
    host->updateDataOnParse();
    ASSERT_TRUE(pumpUntil([&] { return host->getCalls().back() == "queue waits: saveProgress"; }));
    fault("pass");
    ASSERT_TRUE(queueEmpties());

    // Fay has Eve's life once, and Eve's result.
    play(fay);
    Screen g;
    social()->facebookSign(&g);
    ASSERT_TRUE(answered(g, 1));
    social()->getAcceptedLives(&g);
    ASSERT_TRUE(answered(g, 2));
    EXPECT_EQ(g.got[1], "lives ok " + eveId);
    social()->getResultsForLevel(4, 3, &g);
    ASSERT_TRUE(answered(g, 3));
    EXPECT_EQ(g.got[2], "level ok " + eveId + " " + eve + " 20");
}

}  // namespace
