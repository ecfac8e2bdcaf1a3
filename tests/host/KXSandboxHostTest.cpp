#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "engine/resource/FileUtils.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/TransitionFade.h"
#include "engine/service/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "host/KXSandboxHost.h"
#include "host/SandboxPurchaseBox.h"
#include "host/SandboxSpinner.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;
using Controller = KXSocialAPIController;
using quill::SandboxPurchaseBox;
using quill::SandboxSpinner;

/// A screen that writes down every reply it gets as one line.
class Screen : public KXSocialAPIDelegate {
public:
    Items got;
    Items names;  // the names of the latest list reply, as they arrived

    void onfacebookSignedIn(bool ok, const char*, const char*, const char*, const char*,
                            const char*) override {
        got.push_back(line("signedIn", ok));
    }
    void onfacebookSignOut(bool ok) override { got.push_back(line("signOut", ok)); }
    void onFriendListAchieved(bool ok, const Items& ids, const Items& n) override {
        list("friends", ok, ids, n);
    }
    void onRequestListAchieved(bool ok, const Items& ids, const Items& n) override {
        list("requests", ok, ids, n);
    }
    void onRequestsSent(bool ok) override { got.push_back(line("sent", ok)); }
    void onAcceptLifeRequest(bool ok) override { got.push_back(line("accepted", ok)); }
    void onAcceptedLives(bool ok, const Items& ids, const Items& n) override {
        list("lives", ok, ids, n);
    }
    void onLivesUsed(bool ok) override { got.push_back(line("used", ok)); }
    void onProductPurchasedWithOrder(bool ok, const char* id, const char* order) override {
        got.push_back(line("purchased", ok) + id + (*order ? " " : "") + order);
    }
    void onStageResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        got.push_back(line("stage", ok) + id + " " + name + " " + score);
    }
    void onLevelResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        got.push_back(line("level", ok) + id + " " + name + " " + score);
    }
    void onFriendInvited(bool ok) override { got.push_back(line("invited", ok)); }
    void onFriendInvitesAchieved(bool ok, const Items& ids, const Items& n) override {
        list("invites", ok, ids, n);
    }
    void onFriendInvitesAnswered(bool ok) override { got.push_back(line("answered", ok)); }

private:
    // The text ends in a space even when nothing follows it, which is why expected replies such as
    // "sent ok " do too.
    static std::string line(const char* what, bool ok) {
        return std::string(what) + (ok ? " ok " : " failed ");
    }
    // Ids go into the line but names are kept apart, so each list reply overwrites the names of
    // the one before.
    void list(const char* what, bool ok, const Items& ids, const Items& n) {
        got.push_back(line(what, ok) + Controller::joinIds(ids));
        names = n;
    }
};

const std::string kFox = "Mika \xF0\x9F\xA6\x8A Tanaka";
constexpr const char* kSeededFriends = "friends ok sb-1,sb-2,sb-3,sb-4,sb-5";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class KXSandboxHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Controller::purgeSharedInstance();
        ASSERT_FALSE(folder.empty());
        host = install();
    }
    void TearDown() override {
        // The controller goes first because it owns the host; the progress and settings stores are
        // closed after it, when no host is left to use them.
        Controller::purgeSharedInstance();
        KXDBController::purgeSharedInstence();
        engine::SettingsStore::getInstance()->close();
    }

    /// A fresh host on the test's folder, now the controller's.
    KXSandboxHost* install() {
        // Ownership moves to the controller, so the raw pointer is kept only for switches and for
        // reading the record, and is good until the next setHost or purge. The folder is not
        // touched: a new host finds the files the last one wrote.
        auto owned = std::make_unique<KXSandboxHost>(folder);
        KXSandboxHost* raw = owned.get();
        social()->setHost(std::move(owned));
        host = raw;
        return raw;
    }
    Controller* social() { return Controller::getSharedInstance(); }
    /// Long enough for every reply asked for so far to arrive.
    void settle() { h.stepSeconds(KXSandboxHost::kReplyDelay + 0.1); }
    // These two names must match the files the host uses, since the tests write, read and delete
    // them directly.
    std::string statePath() const { return (fs::path(folder) / "sandbox-state.txt").string(); }
    std::string cloudPath() const { return (fs::path(folder) / "sandbox-cloud.txt").string(); }
    /// The host's own log lines (the buffer also keeps the verbose call and reply lines).
    Items hostLog() const {
        Items out;
        // rfind with position 0 can match only at the front, so this is a starts-with check.
        for (auto& line : h.logLines())
            if (line.rfind("Sandbox host:", 0) == 0) out.push_back(line);
        return out;
    }
    engine::Node* shown(const char* name) const {
        auto* scene = h.runningScene();
        return scene ? scene->getChildByName(name) : nullptr;
    }
    /// Asks for a purchase and waits for its box (a plain scene is started when none runs).
    SandboxPurchaseBox* askToBuy(const char* productId, Screen& shop) {
        if (!h.runningScene()) h.runScene(engine::Scene::create());
        // The box opens only after the reply delay, so it is looked for after settle(). Null comes
        // back when none opened, as with purchases switched to fail.
        social()->purchaseProductWithID(productId, &shop);
        settle();
        return dynamic_cast<SandboxPurchaseBox*>(shown(SandboxPurchaseBox::kName));
    }
    /// The answer the box's "Buy" brings.
    std::string buy(const char* productId) {
        Screen shop;
        if (!askToBuy(productId, shop)) return "no box";
        h.tap(h.findLabel(SandboxPurchaseBox::kBuyLabel));
        return shop.got.empty() ? "no answer" : shop.got.back();
    }
    /// What a relaunch on a new profile does: both stores start over in an empty folder.
    void freshProfile(const std::string& name) {
        // Both stores are dropped before the writable path changes, so that they open again in the
        // new folder. The host's folder stays the same, which makes this a second profile beside
        // the same cloud copy. Pointers to the old database must not be used after this.
        KXDBController::purgeSharedInstence();
        engine::SettingsStore::getInstance()->close();
        const std::string fresh = h.writablePath() + name + "/";
        fs::create_directories(fresh);
        engine::FileUtils::getInstance()->setWritablePath(fresh);
    }

    // Members are destroyed in reverse, so the harness goes last; scratch must stand before
    // folder, which is filled from it.
    engine::testing::Harness h;
    engine::testing_io::TempDir scratch;
    const std::string folder = scratch.path();  // the host's own, apart from the harness's
    KXSandboxHost* host = nullptr;
    Screen screen;
};

TEST_F(KXSandboxHostTest, SignInIsAnsweredLaterOnTheLoopThroughTheCallbacksAndSignOutUndoesIt) {
    social()->facebookSign(&screen);
    EXPECT_TRUE(screen.got.empty()) << "answered inside the request";
    h.step();
    EXPECT_TRUE(screen.got.empty()) << "answered on the very next frame";
    settle();
    EXPECT_EQ(screen.got, Items{"signedIn ok "});
    // The key is the callbacks' to write; the host only tells them the flag.
    EXPECT_TRUE(engine::SettingsStore::getInstance()->getBoolForKey("IS_USER_LOGGED_IN", false));

    social()->facebookSignout(&screen);
    settle();
    EXPECT_EQ(screen.got.back(), "signOut ok ");
    EXPECT_FALSE(social()->isUserLoggedIn());
    // The cloud step is recorded before the reply, so progress is dealt with before the screen
    // hears of the sign-in. Requests and replies share one list, in the order they happen.
    EXPECT_EQ(host->getCalls(),
              (Items{"facebookSignin", "cloud missing", "reply onFacebookSignin 1",
                     "facebookSignout", "reply onFacebookSignout 1"}));
}

// The sandbox player has no account: friend invitations are answered, with a failure.
TEST_F(KXSandboxHostTest, FriendInvitationsAreAnsweredWithAFailure) {
    social()->inviteFriend("someone", &screen);
    settle();
    social()->getFriendInvites(&screen);
    settle();
    social()->answerFriendInvites({"sb-1"}, true, &screen);
    settle();
    EXPECT_EQ(screen.got, (Items{"invited failed ", "invites failed ", "answered failed "}));
    EXPECT_EQ(host->getCalls(),
              (Items{"inviteFriend someone", "reply onFriendInvited 0", "getFriendInvites",
                     "reply onFriendInvitesAchieved 0 \"\" \"\"", "answerFriendInvites sb-1 1",
                     "reply onFriendInvitesAnswered 0"}));
}

TEST_F(KXSandboxHostTest, FriendListPairsIdsWithUtf8NamesAndResultsNameTheBestFriend) {
    // The first request seeds the state file; the second reads the names back from it.
    for (int i = 0; i < 2; ++i) {
        social()->getFriendList(&screen);
        settle();
    }
    ASSERT_EQ(screen.got, Items(2, "friends ok sb-1,sb-2,sb-3,sb-4,sb-5"));
    EXPECT_EQ(screen.names,
              (Items{"Renée Fontaine", "Jürgen Weiß", "Inès Côté", "Søren Ødegård", kFox}));
    // Recorded as the host's own call, which a replay's `host` line can repeat word for word.
    EXPECT_EQ(host->getCalls()[1],
              "reply onFriendListAchieved sb-1,sb-2,sb-3,sb-4,sb-5 "
              "\"Renée Fontaine,Jürgen Weiß,Inès Côté,Søren Ødegård," +
                  kFox + "\"");

    social()->getResultsForStage(3, &screen);
    social()->getResultsForLevel(5, 2, &screen);
    settle();
    EXPECT_EQ(screen.got[2], "stage ok sb-2 Jürgen Weiß 2610");
    EXPECT_EQ(screen.got[3], "level ok sb-2 Jürgen Weiß 2560");
    // The controller is given 5, 2 and the host records 2 5: the order is turned round on the way.
    // Index 5 holds because both requests are recorded before either reply: 0 to 3 are the two
    // friend-list rounds and 4 is the stage request.
    EXPECT_EQ(host->getCalls()[5], "getLevelResults 2 5");
}

// Each change goes through one host; a second host on the same folder then reads the effect.
TEST_F(KXSandboxHostTest, ChangesAreSeenByASecondHostOnTheSameFolder) {
    enum Call { kSend, kAccept, kUse };
    // A new state file holds one life waiting from sb-1 and requests from sb-2 and sb-4. Sending
    // to sb-3 and sb-5 adds both to the lives, giving sb-1,sb-3,sb-5. A stranger's id, an
    // acceptance without a request and an empty id list fail and leave the lists as they were.
    struct Case {
        Call call;
        Items ids;
        const char* reply;
        const char* seen;  // what the second host's list then holds
    } cases[] = {
        {kSend, {"sb-3", "sb-5"}, "sent ok ", "lives ok sb-1,sb-3,sb-5"},
        {kSend, {"sb-1"}, "sent ok ", "lives ok sb-1"},  // one waiting life per friend
        {kSend, {"stranger"}, "sent failed ", "lives ok sb-1"},
        {kAccept, {"sb-2"}, "accepted ok ", "requests ok sb-4"},
        {kAccept, {"sb-3"}, "accepted failed ", "requests ok sb-2,sb-4"},
        {kUse, {"sb-1"}, "used ok ", "lives ok "},
        {kUse, {}, "used failed ", "lives ok sb-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seen);
        // Without this, a row would start from the changes of the row before and not from the
        // seed.
        fs::remove(statePath());
        install();
        Screen first;
        if (c.call == kSend) social()->sendFriendRequest(c.ids, c.ids, &first);
        if (c.call == kAccept) social()->acceptLifeRequest(c.ids, &first);
        if (c.call == kUse) social()->usedLivesFromUsers(c.ids, &first);
        settle();
        EXPECT_EQ(first.got, Items{c.reply});

        // Replacing the host drops whatever the first one held in memory, so the second answer has
        // to come from the file.
        install();
        Screen second;
        if (c.call == kAccept)
            social()->getLifeRequset(&second);
        else
            social()->getAcceptedLives(&second);
        settle();
        EXPECT_EQ(second.got, Items{c.seen});
    }
}

// The box is the one way a purchase succeeds; every other end of it is a failure.
TEST_F(KXSandboxHostTest, PurchaseIsAnsweredByItsConfirmationBox) {
    struct Case {
        const char* name;
        std::function<void()> act;  // with the box on screen
        const char* got;            // null: no answer at all
        const char* recorded;       // the record's last line
    } cases[] = {
        {"Buy", [this] { h.tap(h.findLabel("Buy")); }, "purchased ok diamonds_10 ",
         "reply productPurchasedWithOrder diamonds_10 sandbox-order-"},
        {"Cancel", [this] { h.tap(h.findLabel("Cancel")); }, "purchased failed ",
         "reply productPurchaseFailed"},
        {"back key", [this] { h.pressBack(); }, "purchased failed ", "reply productPurchaseFailed"},
        {"scene replaced", [this] { h.runScene(engine::Scene::create()); }, "purchased failed ",
         "reply productPurchaseFailed"},
        {"host swapped", [this] { social()->setHost(nullptr); }, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install();
        h.runScene(engine::Scene::create());
        // Something below the box that would hear a touch or the back key.
        int heardBelow = 0;
        auto below = engine::EventListenerTouchOneByOne::create();
        below->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++heardBelow > 0; };
        h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            below, h.runningScene());

        Screen shop;
        SandboxPurchaseBox* box = askToBuy("diamonds_10", shop);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(h.findLabel("Buy 10 diamonds for $0.99?"), nullptr);
        EXPECT_TRUE(shop.got.empty()) << "answered before the player chose";
        h.tap({20, 20});
        EXPECT_EQ(heardBelow, 0) << "the box let a touch through";
        EXPECT_EQ(shown(SandboxPurchaseBox::kName), box);

        Items calls = host->getCalls();
        c.act();
        h.step();
        EXPECT_EQ(shown(SandboxPurchaseBox::kName), nullptr);
        EXPECT_EQ(heardBelow, 0);
        if (!c.got) {
            EXPECT_TRUE(shop.got.empty());
            continue;
        }
        ASSERT_EQ(shop.got.size(), 1u);
        EXPECT_EQ(shop.got.front().rfind(c.got, 0), 0u) << shop.got.front();
        EXPECT_EQ(host->getCalls().back().rfind(c.recorded, 0), 0u) << host->getCalls().back();
    }
}

TEST_F(KXSandboxHostTest, PurchasesSwitchedToFailNeedNoBox) {
    host->setPurchasesFail(true);
    Screen shop;
    EXPECT_EQ(askToBuy("coins_100", shop), nullptr);
    EXPECT_EQ(shop.got, Items{"purchased failed "});
    host->setPurchasesFail(false);
    EXPECT_TRUE(buy("coins_100").starts_with("purchased ok coins_100 sandbox-order-1-"));
}

// Each purchase is made by a new host on the folder, as after a restart of the game.
TEST_F(KXSandboxHostTest, OrderIdsAreNewForEveryPurchaseAcrossRestarts) {
    // Each case's state file is found at the first start; the second purchase follows a
    // restart that finds what the first left, the third one whose state file was lost.
    struct Case {
        const char* name;
        const char* state;    // the state file found; null: none
        const char* count;    // the count the first id carries
        const char* friends;  // the friend list it goes on with
    } cases[] = {
        {"fresh folder", nullptr, "1", kSeededFriends},
        {"state from before order numbers", "quillmoor-sandbox 1\nfriend\tsb-9\t5\tNia\n", "1",
         "friends ok sb-9"},
        {"counted on", "quillmoor-sandbox 1\nfriend\tsb-9\t5\tNia\norder\t41\n", "42",
         "friends ok sb-9"},
        {"damaged, its count kept", "quillmoor-sandbox 1\nfriend\tsb-9\tlots\tNia\norder\t7\n", "8",
         kSeededFriends},
    };
    std::set<std::string> seen;
    const std::string prefix = "purchased ok diamonds_10 ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(statePath());
        if (c.state) std::ofstream(statePath(), std::ios::binary) << c.state;
        for (int i = 0; i < 3; ++i) {
            if (i == 2) fs::remove(statePath());
            install();
            const std::string got = buy("diamonds_10");
            ASSERT_TRUE(got.starts_with(prefix)) << got;
            const std::string order = got.substr(prefix.size());
            EXPECT_TRUE(order.starts_with(KXSandboxHost::kOrderPrefix)) << order;
            EXPECT_TRUE(seen.insert(order).second) << order << " was handed out before";
            if (i == 0) {
                EXPECT_TRUE(
                    order.starts_with(std::string(KXSandboxHost::kOrderPrefix) + c.count + "-"))
                    << order;
                install();
                Screen friends;
                social()->getFriendList(&friends);
                settle();
                EXPECT_EQ(friends.got, Items{c.friends});
            }
        }
    }
}

// A purchase stays delivered until the game acknowledges it: a restarted host delivers it
// again when the products are next loaded, once acknowledged never.
TEST_F(KXSandboxHostTest, APurchaseIsDeliveredAgainUntilAcknowledged) {
    const std::string got = buy("diamonds_25");
    const std::string prefix = "purchased ok diamonds_25 ";
    ASSERT_TRUE(got.starts_with(prefix)) << got;
    const std::string order = got.substr(prefix.size());

    // The purchase owner hears every report, whoever asked.
    Screen owner;
    for (int round = 0; round < 2; ++round) {
        install();
        social()->setPurchaseOwner(&owner);
        social()->loadIAPProducts();
        settle();
        EXPECT_EQ(owner.got, (Items(static_cast<std::size_t>(round + 1), got)));
    }
    social()->acknowledgePurchase(order.c_str());
    EXPECT_EQ(host->getCalls().back(), "acknowledgePurchase " + order);
    install();
    social()->setPurchaseOwner(&owner);
    social()->loadIAPProducts();
    settle();
    EXPECT_EQ(owner.got.size(), 2u) << "acknowledged: not delivered again";
    social()->setPurchaseOwner(nullptr);
}

// The indicator is drawn over whatever scene runs, across a plain change and a cross-fade.
TEST_F(KXSandboxHostTest, SpinnerStaysOverTheTopUntilRemovedAcrossSceneChanges) {
    h.runScene(engine::Scene::create());
    social()->showProgress();
    auto* spinner = dynamic_cast<SandboxSpinner*>(shown(SandboxSpinner::kName));
    ASSERT_NE(spinner, nullptr);
    EXPECT_NE(h.findLabel(SandboxSpinner::kCaption), nullptr);

    const std::function<void()> changes[] = {
        [&] { h.runScene(engine::Scene::create()); },
        [&] {
            h.director()->replaceScene(
                engine::TransitionFade::create(0.5f, engine::Scene::create()));
            // Two frames bring the transition on as the running scene, and the spinner has to hang
            // on it during the fade as well. The 0.6 s that follow outlast the 0.5 s fade, so the
            // new scene is running at the end.
            h.step(2);
            EXPECT_EQ(spinner->getParent(), h.runningScene()) << "not over the cross-fade";
            h.stepSeconds(0.6);
        },
    };
    for (const auto& change : changes) {
        engine::Scene* before = h.runningScene();
        change();
        h.step();
        ASSERT_NE(h.runningScene(), before);
        // The same node is carried over, not built again, so the pointer taken at the start stays
        // good through both changes.
        EXPECT_EQ(shown(SandboxSpinner::kName), spinner);
        EXPECT_EQ(spinner->getLocalZOrder(), KXSandboxHost::kOverlayZ + 1);
        // The angle is compared over a quarter of a second because being on the new scene does not
        // prove that the wheel still turns there.
        const float turned = spinner->getWheel()->getRotation();
        h.stepSeconds(0.25);
        EXPECT_NE(spinner->getWheel()->getRotation(), turned) << "the wheel stopped";
    }
    social()->removePorgress();
    EXPECT_EQ(shown(SandboxSpinner::kName), nullptr);
    h.runScene(engine::Scene::create());
    h.step();
    EXPECT_EQ(shown(SandboxSpinner::kName), nullptr) << "came back after its removal";
    EXPECT_EQ(host->getCalls(), (Items{"showProgress", "removePorgress"}));
}

TEST_F(KXSandboxHostTest, NeverAnsweringHostRecordsCallsAndLeavesScreensWaiting) {
    host->setNeverAnswers(true);
    social()->facebookSign(&screen);
    social()->getFriendList(&screen);
    h.stepSeconds(3);
    EXPECT_TRUE(screen.got.empty());
    // The record holds the requests but no reply or cloud line: a silent host skips the cloud step
    // too.
    EXPECT_EQ(host->getCalls(), (Items{"facebookSignin", "getUserFriends"}));
    EXPECT_FALSE(social()->isUserLoggedIn());
}

TEST_F(KXSandboxHostTest, AdvertsAndVibrationAreLoggedAndRecordedWithoutAReply) {
    social()->vibrateForTime(2);
    social()->showAdd();
    settle();
    EXPECT_EQ(host->getCalls(), (Items{"vibrateForTime 2", "showAdd"}));
    EXPECT_EQ(hostLog(), (Items{"Sandbox host: vibrateForTime 2", "Sandbox host: showAdd"}));
    EXPECT_TRUE(screen.got.empty());
}

TEST_F(KXSandboxHostTest, ReplyInFlightGoesWithItsHost) {
    social()->facebookSign(&screen);
    // Removing the host must cancel its pending reply. The host pointer is dangling from here on,
    // so only the screen is checked.
    social()->setHost(nullptr);
    settle();
    EXPECT_TRUE(screen.got.empty());
}

// A second profile (a fresh data folder) signs in on the same host folder and gets the
// progress the first uploaded; it cannot overwrite that copy before it has signed in.
TEST_F(KXSandboxHostTest, CloudCopyCarriesProgressToAFreshProfileOnSignIn) {
    namespace cb = KXHostCallbacks;
    social()->facebookSign(&screen);
    settle();
    auto* db = KXDBController::sharedInstence();
    db->updateUserStars(2);
    db->updateStageStars(0, 2);
    db->updateLevelStars(0, 3, 2);
    db->updatePowerupStatus(6, 2);
    social()->updateDataOnParse();
    const cb::CloudCopy uploaded = cb::progressForCloud();
    const std::string file = readFile(cloudPath());
    EXPECT_NE(file.find("\nstars\t2\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nlevels\t" + uploaded.levels + "\n"), std::string::npos);

    freshProfile("second");
    ASSERT_NE(cb::progressForCloud().stars, uploaded.stars);
    social()->updateDataOnParse();
    EXPECT_EQ(readFile(cloudPath()), file) << "a signed-out profile overwrote the cloud copy";

    Screen second;
    social()->facebookSign(&second);
    settle();
    EXPECT_EQ(second.got, Items{"signedIn ok "});
    const cb::CloudCopy local = cb::progressForCloud();
    EXPECT_EQ(local.stars, uploaded.stars);
    EXPECT_EQ(local.stages, uploaded.stages);
    EXPECT_EQ(local.levels, uploaded.levels);
    EXPECT_EQ(local.powerups, uploaded.powerups);
    EXPECT_EQ(readFile(cloudPath()), file) << "the merged copy is not the one written back";
    const Items& calls = host->getCalls();
    const Items tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (Items{"facebookSignin", "cloud merged", "reply onFacebookSignin 1"}));
}

// The cloud copy still holds the bomb; signing in again merges it back without returning it.
TEST_F(KXSandboxHostTest, ABombSpentWhileSignedOutIsStillSpentAfterSigningIn) {
    namespace cb = KXHostCallbacks;
    auto* db = KXDBController::sharedInstence();
    social()->facebookSign(&screen);
    settle();
    db->addBoughtUnits(kPowerupBomb, 3);
    social()->updateDataOnParse();
    EXPECT_NE(readFile(cloudPath()).find("6,10.00,4;"), std::string::npos);

    social()->facebookSignout(&screen);
    settle();
    EXPECT_TRUE(db->spendUnit(kPowerupBomb));
    social()->updateDataOnParse();  // kept: signed out
    EXPECT_NE(readFile(cloudPath()).find("6,10.00,4;"), std::string::npos);

    social()->facebookSign(&screen);
    settle();
    EXPECT_EQ(db->getPowerupStatus(kPowerupBomb), 3);
    EXPECT_EQ(db->getPowerupUnits(kPowerupBomb), (quill::exchange::Units{3, 4, 1}));
    EXPECT_NE(readFile(cloudPath()).find("6,10.00,3,4,1;"), std::string::npos)
        << "the merged copy carries the spend";
}

TEST_F(KXSandboxHostTest, DamagedOrMissingCloudCopyMergesNothing) {
    // A copy is taken only as a whole: the header, then stars, stages, levels and powerups in that
    // order, with nothing after them. Three of the damaged rows carry 99 stars, so a partial merge
    // would show in the star count.
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* logged;
    } cases[] = {
        {"missing", nullptr, "no cloud copy"},
        {"garbage", "\x01\xff not a copy\n", "damaged cloud copy"},
        {"cut short", "quillmoor-cloud 1\nstars\t99\nstages\t1,1,1,1\n", "damaged cloud copy"},
        {"out of order", "quillmoor-cloud 1\nstages\t\nstars\t99\nlevels\t\npowerups\t\n",
         "damaged cloud copy"},
        {"trailing junk", "quillmoor-cloud 1\nstars\t99\nstages\t\nlevels\t\npowerups\t\nx\n",
         "damaged cloud copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(cloudPath());
        if (c.text) std::ofstream(cloudPath(), std::ios::binary) << c.text;
        const auto before = KXHostCallbacks::progressForCloud();
        const auto logged = hostLog().size();
        Screen s;
        social()->facebookSign(&s);
        settle();
        // A missing or damaged copy does not stop the sign-in itself.
        EXPECT_EQ(s.got, Items{"signedIn ok "});
        const auto lines = hostLog();
        ASSERT_EQ(lines.size(), logged + 1);
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find("nothing merged"), std::string::npos) << lines.back();
        EXPECT_EQ(KXHostCallbacks::progressForCloud().stars, before.stars);
        // A missing file is not created and a damaged one is left exactly as found, unlike the
        // state file, which is written anew.
        EXPECT_EQ(fs::exists(cloudPath()), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(readFile(cloudPath()), c.text);
        }
    }
}

TEST_F(KXSandboxHostTest, DamagedOrMissingStateLogsOnceAndFallsBackToTheSandboxFriends) {
    // One bad line is enough to swap the file's friends for the seeded five: friend x is well
    // formed in the rows with the bad request and the bad order, yet is not kept. A comma in a
    // name counts as damage; names are joined with commas in the host's recorded reply, where it
    // would look like two friends.
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* logged;
    } cases[] = {
        {"missing", nullptr, "no state at"},
        {"garbage", "\x01\xff not a sandbox\n", "damaged state"},
        {"no friends", "quillmoor-sandbox 1\n", "damaged state"},
        {"stranger's request", "quillmoor-sandbox 1\nfriend\tx\t5\tX\nrequest\ty\n",
         "damaged state"},
        {"bad score", "quillmoor-sandbox 1\nfriend\tx\tlots\tX\n", "damaged state"},
        {"cut short", "quillmoor-sandbox 1\nfriend\tx\t5\n", "damaged state"},
        {"comma in a name", "quillmoor-sandbox 1\nfriend\tx\t5\tX, Jr\n", "damaged state"},
        {"bad order", "quillmoor-sandbox 1\nfriend\tx\t5\tX\norder\tmany\n", "damaged state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(statePath());
        if (c.text) std::ofstream(statePath(), std::ios::binary) << c.text;
        const auto before = hostLog().size();
        Screen s;
        social()->getFriendList(&s);
        settle();
        EXPECT_EQ(s.got, Items{"friends ok sb-1,sb-2,sb-3,sb-4,sb-5"});
        const auto lines = hostLog();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();

        // The seeded state was written back whole: the next read is clean.
        social()->getFriendList(&s);
        settle();
        EXPECT_EQ(hostLog().size(), before + 1);
        // No .tmp file may be left beside the state once it has been written.
        EXPECT_FALSE(fs::exists(statePath() + ".tmp"));
    }
}

// What a damaged or unreadable state held stays on the disk beside the fresh one.
TEST_F(KXSandboxHostTest, ADamagedStateIsMovedAsideWholeAndNeverWrittenOver) {
    // A state the host wrote, with a change of the player's in it, to be cut short.
    social()->sendFriendRequest({"sb-3"}, {"sb-3"}, &screen);
    settle();
    const std::string written = readFile(statePath());
    ASSERT_NE(written.find("life\tsb-3"), std::string::npos);

    struct Case {
        const char* name;
        std::string text;  // empty: a folder stands at the state's name, so it cannot be read
        const char* logged;
    } cases[] = {
        {"cut short in a line", written.substr(0, written.find("life\tsb-3") + 6),
         "damaged state at "},
        {"cut short before its friends", written.substr(0, 10), "damaged state at "},
        {"garbage", "\x01\xff not a sandbox\n", "damaged state at "},
        {"unreadable", "", "unreadable state (Is a directory) at "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.text.empty())
            fs::create_directories(fs::path(statePath()) / "inside");
        else
            std::ofstream(statePath(), std::ios::binary) << c.text;
        install();
        const auto before = hostLog().size();
        Screen s;
        social()->getFriendList(&s);
        settle();
        EXPECT_EQ(s.got, Items{kSeededFriends});

        const auto lines = hostLog();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back().rfind(std::string("Sandbox host: ") + c.logged + statePath() +
                                         " moved to " + statePath() + ".broken-",
                                     0),
                  0u)
            << lines.back();
        Items aside;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("sandbox-state.txt.broken-", 0) == 0)
                aside.push_back(entry.path().string());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(lines.back().find(aside[0]), std::string::npos);
        if (c.text.empty())
            EXPECT_TRUE(fs::exists(fs::path(aside[0]) / "inside"));
        else
            EXPECT_EQ(readFile(aside[0]), c.text);

        // The fresh state is whole; the next start reads it without a word.
        EXPECT_EQ(readFile(statePath()).rfind("quillmoor-sandbox 1\nfriend\tsb-1\t", 0), 0u);
        install();
        social()->getFriendList(&s);
        settle();
        EXPECT_EQ(hostLog().size(), before + 1);
    }
}

// Each write goes to a file of its own making, so a link left at any name beside the state
// is replaced or passed by, never written through.
TEST_F(KXSandboxHostTest, ALinkPlantedBesideTheStateIsNeverWrittenThrough) {
    const std::string outside = (fs::path(h.writablePath()) / "outside.txt").string();
    for (const std::string& planted : {statePath() + ".tmp", cloudPath() + ".tmp", statePath()}) {
        SCOPED_TRACE(planted);
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(outside, std::ios::binary) << "not the host's";
        fs::create_symlink(outside, planted);
        install();
        Screen s;
        social()->sendFriendRequest({"sb-3"}, {"sb-3"}, &s);
        settle();
        host->updateDataOnParse();  // while signed out: the cloud copy is left alone
        social()->facebookSign(&s);
        settle();
        host->updateDataOnParse();

        EXPECT_EQ(s.got.front(), "sent ok ");
        EXPECT_EQ(readFile(outside), "not the host's");
        EXPECT_NE(readFile(statePath()).find("life\tsb-3"), std::string::npos);
        EXPECT_EQ(readFile(cloudPath()).rfind("quillmoor-cloud 1\n", 0), 0u);
        EXPECT_FALSE(fs::is_symlink(statePath()));  // a link there is replaced, not followed
        // No temporary file of the host's is left, and a link planted at one's name is
        // passed by.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path() != planted) {
                EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
            }
    }
}

// The state is kept in memory between changes; one made on the disk by another program is
// still seen by the next reply.
TEST_F(KXSandboxHostTest, AStateChangedOnTheDiskIsSeenByTheNextReply) {
    social()->getAcceptedLives(&screen);
    settle();
    const std::string seeded = readFile(statePath());
    struct Case {
        const char* name;
        std::string from, to;  // what the file's lives line says before and after
        bool inPlace;          // else a new file renamed over it, as another host writes
        const char* seen;
    } cases[] = {
        {"rewritten in place", "life\tsb-1\n", "life\tsb-1\nlife\tsb-2\n", true,
         "lives ok sb-1,sb-2"},
        {"replaced, the same size", "life\tsb-1\n", "life\tsb-4\n", false, "lives ok sb-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = seeded;
        text.replace(text.find(c.from), c.from.size(), c.to);
        if (c.inPlace) {
            std::ofstream(statePath(), std::ios::binary) << text;
        } else {
            std::ofstream(statePath() + ".other", std::ios::binary) << text;
            fs::rename(statePath() + ".other", statePath());
        }
        Screen s;
        social()->getAcceptedLives(&s);
        settle();
        EXPECT_EQ(s.got, Items{c.seen});
        std::ofstream(statePath(), std::ios::binary) << seeded;
    }
}

// A large circle of friends answers as a small one does (its cost is measured under bench/).
TEST_F(KXSandboxHostTest, FiftyThousandFriendsAreServedWhole) {
    constexpr int kFriends = 50000;
    std::string text = "quillmoor-sandbox 1\n";
    Items ids;
    for (int i = 0; i < kFriends; ++i) {
        ids.push_back("f-" + std::to_string(i));
        text += "friend\t" + ids.back() + "\t" + std::to_string(i % 3000) + "\tFriend " +
                std::to_string(i) + "\n";
    }
    text += "request\tf-7\nlife\tf-49999\norder\t3\n";
    std::ofstream(statePath(), std::ios::binary) << text;
    install();

    social()->getFriendList(&screen);
    settle();
    ASSERT_EQ(screen.got.size(), 1u);
    EXPECT_EQ(screen.got[0], "friends ok " + Controller::joinIds(ids));
    ASSERT_EQ(screen.names.size(), static_cast<std::size_t>(kFriends));
    EXPECT_EQ(screen.names.back(), "Friend 49999");

    social()->sendFriendRequest({"f-0", "f-49999"}, {"f-0", "f-49999"}, &screen);
    settle();
    install();  // a second host reads what the first wrote
    social()->getAcceptedLives(&screen);
    social()->getLifeRequset(&screen);
    settle();
    EXPECT_EQ(screen.got,
              (Items{screen.got[0], "sent ok ", "lives ok f-49999,f-0", "requests ok f-7"}));
    EXPECT_TRUE(hostLog().empty());
}

}  // namespace
