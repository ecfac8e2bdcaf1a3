#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "host/KXSandboxHost.h"
#include "social/KXSocialAPIController.h"

namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;
using Controller = KXSocialAPIController;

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

private:
    static std::string line(const char* what, bool ok) {
        return std::string(what) + (ok ? " ok " : " failed ");
    }
    void list(const char* what, bool ok, const Items& ids, const Items& n) {
        got.push_back(line(what, ok) + Controller::joinIds(ids));
        names = n;
    }
};

const std::string kFox = "Mika \xF0\x9F\xA6\x8A Tanaka";

class KXSandboxHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Controller::purgeSharedInstance();
        // The host's own folder, apart from the harness's writable one.
        std::string pattern = (fs::temp_directory_path() / "quill-sandbox-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        host = install();
    }
    void TearDown() override {
        Controller::purgeSharedInstance();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    /// A fresh host on the test's folder, now the controller's.
    KXSandboxHost* install() {
        auto owned = std::make_unique<KXSandboxHost>(folder);
        KXSandboxHost* raw = owned.get();
        social()->setHost(std::move(owned));
        return raw;
    }
    Controller* social() { return Controller::getSharedInstance(); }
    /// Long enough for every reply asked for so far to arrive.
    void settle() { h.stepSeconds(KXSandboxHost::kReplyDelay + 0.1); }
    std::string statePath() const { return (fs::path(folder) / "sandbox-state.txt").string(); }
    /// The host's own log lines (the buffer also keeps the verbose call and reply lines).
    Items hostLog() const {
        Items out;
        for (auto& line : h.logLines())
            if (line.rfind("Sandbox host:", 0) == 0) out.push_back(line);
        return out;
    }

    engine::testing::Harness h;
    std::string folder;
    KXSandboxHost* host = nullptr;
    Screen screen;
};

TEST_F(KXSandboxHostTest, SignInIsAnsweredLaterOnTheLoopAndSignOutUndoesIt) {
    social()->facebookSign(&screen);
    EXPECT_TRUE(screen.got.empty()) << "answered inside the request";
    h.step();
    EXPECT_TRUE(screen.got.empty()) << "answered on the very next frame";
    settle();
    EXPECT_EQ(screen.got, Items{"signedIn ok "});
    EXPECT_TRUE(social()->isUserLoggedIn());

    social()->facebookSignout(&screen);
    settle();
    EXPECT_EQ(screen.got.back(), "signOut ok ");
    EXPECT_FALSE(social()->isUserLoggedIn());
    EXPECT_EQ(host->getCalls(), (Items{"facebookSignin", "onfacebookSignIn ok", "facebookSignout",
                                       "onFacebookSignout ok"}));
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

    social()->getResultsForStage(3, &screen);
    social()->getResultsForLevel(5, 2, &screen);
    settle();
    EXPECT_EQ(screen.got[2], "stage ok sb-2 Jürgen Weiß 2610");
    EXPECT_EQ(screen.got[3], "level ok sb-2 Jürgen Weiß 2560");
    EXPECT_EQ(host->getCalls()[5], "getLevelResults 2 5");
}

// Each change goes through one host; a second host on the same folder then reads the effect.
TEST_F(KXSandboxHostTest, ChangesAreSeenByASecondHostOnTheSameFolder) {
    enum Call { kSend, kAccept, kUse };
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
        fs::remove(statePath());
        install();
        Screen first;
        if (c.call == kSend) social()->sendFriendRequest(c.ids, c.ids, &first);
        if (c.call == kAccept) social()->acceptLifeRequest(c.ids, &first);
        if (c.call == kUse) social()->usedLivesFromUsers(c.ids, &first);
        settle();
        EXPECT_EQ(first.got, Items{c.reply});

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

TEST_F(KXSandboxHostTest, PurchasesSucceedUnlessTheSwitchMakesThemFail) {
    struct Case {
        bool fail;
        const char* got;
    } cases[] = {{false, "purchased ok coins_100"}, {true, "purchased failed coins_100"}};
    for (const auto& c : cases) {
        Screen shop;
        host->setPurchasesFail(c.fail);
        social()->purchaseProductWithID("coins_100", &shop);
        settle();
        EXPECT_EQ(shop.got, Items{c.got});
    }
}

TEST_F(KXSandboxHostTest, NeverAnsweringHostRecordsCallsAndLeavesScreensWaiting) {
    host->setNeverAnswers(true);
    social()->facebookSign(&screen);
    social()->getFriendList(&screen);
    h.stepSeconds(3);
    EXPECT_TRUE(screen.got.empty());
    EXPECT_EQ(host->getCalls(), (Items{"facebookSignin", "getUserFriends"}));
    EXPECT_FALSE(social()->isUserLoggedIn());
}

TEST_F(KXSandboxHostTest, NoticesAreLoggedAndRecordedWithoutAReply) {
    social()->showProgress();
    social()->removePorgress();
    social()->vibrateForTime(2);
    social()->showAdd();
    social()->updateDataOnParse();
    settle();
    EXPECT_EQ(host->getCalls(), (Items{"showProgress", "removePorgress", "vibrateForTime 2",
                                       "showAdd", "updateDataOnParse"}));
    EXPECT_TRUE(h.logContains("Sandbox host: vibrateForTime 2"));
    EXPECT_TRUE(screen.got.empty());
}

TEST_F(KXSandboxHostTest, ReplyInFlightGoesWithItsHost) {
    social()->facebookSign(&screen);
    social()->setHost(nullptr);
    settle();
    EXPECT_TRUE(screen.got.empty());
}

TEST_F(KXSandboxHostTest, DamagedOrMissingStateLogsOnceAndFallsBackToTheSandboxFriends) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* logged;
    } cases[] = {
        {"missing", nullptr, "no state at"},
        {"garbage", "\x01\xff not a sandbox\n", "is damaged"},
        {"no friends", "quillmoor-sandbox 1\n", "is damaged"},
        {"stranger's request", "quillmoor-sandbox 1\nfriend\tx\t5\tX\nrequest\ty\n", "is damaged"},
        {"bad score", "quillmoor-sandbox 1\nfriend\tx\tlots\tX\n", "is damaged"},
        {"cut short", "quillmoor-sandbox 1\nfriend\tx\t5\n", "is damaged"},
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
        EXPECT_FALSE(fs::exists(statePath() + ".tmp"));
    }
}

}  // namespace
