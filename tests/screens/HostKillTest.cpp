#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "KillFixture.h"
#include "engine/scene/Scene.h"
#include "host/KXSandboxHost.h"
#include "screens/KXFriendsLayer.h"
#include "screens/PurchaseCredit.h"
#include "social/KXSocialAPIController.h"

namespace {

/// What the next start finds once the store has delivered again what it still holds.
struct Seen {
    bool paid = false;  // the store issued the order
    int diamonds = 0;
    std::size_t credited = 0;  // order ids the game has credited
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << (s.paid ? "paid, " : "not paid, ") << s.diamonds << " diamonds, " << s.credited
               << " orders credited";
}

/// A child buys a pack through the sandbox store and is killed at one boundary of either
/// side's files: the game's two stores or the host's folder (its state file), in the run
/// folder that each run starts afresh.
class PurchaseHostKill : public KillFixture {
protected:
    void SetUp() override {
        KillFixture::SetUp();
        startFrom([this] { db().updateDiamonds(15); });
    }
    void TearDown() override {
        quill::testing::CrashVfs::install(CrashVfs::Mode::Kill, 0);
        KXSandboxHost::setFileBoundaryHook(nullptr);
        KXSocialAPIController::purgeSharedInstance();
        KillFixture::TearDown();
    }

    std::string hostDir() const { return runDir_ + "host/"; }
    void installHost() {
        auto* social = KXSocialAPIController::getSharedInstance();
        social->setHost(std::make_unique<KXSandboxHost>(hostDir()));
        social->setPurchaseOwner(&quill::PurchaseCredit::shared());
        if (!h.runningScene()) h.runScene(engine::Scene::create());
    }
    void buy() {
        KXSandboxHost::setFileBoundaryHook(&CrashVfs::passBoundary);
        installHost();
        quill::PurchaseCredit::shared().purchase("diamonds_10");
        h.stepSeconds(KXSandboxHost::kReplyDelay + 0.1);
        h.tap(h.findLabel("Buy"));
        h.step();
        KXSocialAPIController::purgeSharedInstance();
    }
    /// A restart of both: the store delivers again what was not acknowledged.
    Seen startAgain() {
        KXSandboxHost::setFileBoundaryHook(nullptr);
        return afterRestart([this] {
            installHost();
            KXSocialAPIController::getSharedInstance()->loadIAPProducts();
            h.stepSeconds(KXSandboxHost::kReplyDelay + 0.1);
            KXSocialAPIController::purgeSharedInstance();
            std::ifstream state(hostDir() + KXSandboxHost::kStateFileName);
            std::stringstream text;
            text << state.rdbuf();
            const std::string orders =
                settings().getStringForKey(quill::PurchaseCredit::kOrdersKey);
            return Seen{
                text.str().find("\norder\t1\n") != std::string::npos, db().getUserDiamonds(),
                orders.empty()
                    ? 0u
                    : static_cast<std::size_t>(std::count(orders.begin(), orders.end(), ';') + 1)};
        });
    }
};

TEST_F(PurchaseHostKill, APurchaseIsNeverPaidAndNotCreditedNorCreditedTwice) {
    const Seen before{false, 15, 0};
    const Seen after{true, 25, 1};
    const auto whole = actInChild(CrashVfs::Mode::Kill, 0, [this] { buy(); });
    ASSERT_FALSE(whole.killed);
    ASSERT_GT(whole.boundaries, 0);
    ASSERT_EQ(startAgain(), after);

    int lostOrDoubled = 0;
    for (auto mode : {CrashVfs::Mode::Kill, CrashVfs::Mode::PowerLoss}) {
        for (long n = 1; n <= whole.boundaries; ++n) {
            SCOPED_TRACE((mode == CrashVfs::Mode::Kill ? "kill at " : "power cut at ") +
                         std::to_string(n));
            ASSERT_TRUE(actInChild(mode, n, [this] { buy(); }).killed);
            const Seen seen = startAgain();
            const bool sound = seen == before || seen == after;
            EXPECT_TRUE(sound) << seen;
            lostOrDoubled += sound ? 0 : 1;
        }
    }
    EXPECT_EQ(lostOrDoubled, 0);
}

/// What the next start finds of accepting a gift, once the friends screen has asked again for
/// gifts a visit used and did not keep.
struct Gifts {
    int lives = 0;
    bool offered = false;  // the host still offers the gift
    bool operator==(const Gifts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Gifts& g) {
    return out << g.lives << " lives, the gift " << (g.offered ? "still offered" : "taken");
}

/// A child accepts the sandbox friend's gift of a life on the friends screen and is killed at
/// one boundary of either side's files.
class GiftsHostKill : public KillFixture {
protected:
    void SetUp() override {
        KillFixture::SetUp();
        startFrom([this] {
            db().updateLives(1);
            settings().setBoolForKey("IS_USER_LOGGED_IN", true);
        });
    }
    void TearDown() override {
        quill::testing::CrashVfs::install(CrashVfs::Mode::Kill, 0);
        KXSandboxHost::setFileBoundaryHook(nullptr);
        KXSocialAPIController::purgeSharedInstance();
        KillFixture::TearDown();
    }

    std::string hostDir() const { return runDir_ + "host/"; }
    /// The received lives' form with the host's list in.
    KXFriendsLayer* openLives() {
        KXSocialAPIController::getSharedInstance()->setHost(
            std::make_unique<KXSandboxHost>(hostDir()));
        h.runScene(KXFriendsLayer::createWithType(KXFriendsLayer::kLivesReceived));
        h.step();
        auto* screen = shown<KXFriendsLayer>();
        h.stepSeconds(KXSandboxHost::kReplyDelay + 0.1);
        return screen;
    }
    void accept() {
        KXSandboxHost::setFileBoundaryHook(&CrashVfs::passBoundary);
        KXFriendsLayer* screen = openLives();
        if (screen && !screen->getCells().empty()) {
            h.tap(screen->getCells().front());
            h.tap(screen->getActionButton());
            h.stepSeconds(KXSandboxHost::kReplyDelay + 0.1);
        }
        KXSocialAPIController::purgeSharedInstance();
    }
    Gifts startAgain() {
        KXSandboxHost::setFileBoundaryHook(nullptr);
        return afterRestart([this] {
            openLives();
            KXSocialAPIController::purgeSharedInstance();
            std::ifstream state(hostDir() + KXSandboxHost::kStateFileName);
            std::stringstream text;
            text << state.rdbuf();
            return Gifts{db().getUserLives(),
                         text.str().find("\nlife\tsb-1\n") != std::string::npos};
        });
    }
};

TEST_F(GiftsHostKill, AGiftTakenAtTheHostIsNeverLostNorCountedTwice) {
    const Gifts before{1, true};
    const Gifts after{2, false};
    const auto whole = actInChild(CrashVfs::Mode::Kill, 0, [this] { accept(); });
    ASSERT_FALSE(whole.killed);
    ASSERT_GT(whole.boundaries, 0);
    ASSERT_EQ(startAgain(), after);

    int lostOrDoubled = 0;
    for (auto mode : {CrashVfs::Mode::Kill, CrashVfs::Mode::PowerLoss}) {
        for (long n = 1; n <= whole.boundaries; ++n) {
            SCOPED_TRACE((mode == CrashVfs::Mode::Kill ? "kill at " : "power cut at ") +
                         std::to_string(n));
            ASSERT_TRUE(actInChild(mode, n, [this] { accept(); }).killed);
            const Gifts seen = startAgain();
            const bool sound = seen == before || seen == after;
            EXPECT_TRUE(sound) << seen;
            lostOrDoubled += sound ? 0 : 1;
        }
    }
    EXPECT_EQ(lostOrDoubled, 0);
}

}  // namespace
