#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/testing/Harness.h"
#include "social/KXSocialAPIController.h"

namespace quill::testing {

/// The test process's one Java VM (a process can create only one), started with CheckJNI and
/// the stand-in host classes of tests/social/jni/java on its class path. It is created when the
/// first test runs, not when the tests are only listed.
class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

JavaVM* javaVm();
JNIEnv* javaEnv();
/// Everything the VM has printed so far; CheckJNI's complaints start with "WARNING".
std::string javaOutput();

/// The calls the stand-in host classes recorded since the last take, oldest first, strings
/// as their code points: `ParseHandler.sendLifeRequest("Ren\u{E9}e")`.
std::vector<std::string> takeHostCalls();
/// Has Java call the native "Class.method" with `args` joined by "|" (ints as decimal text,
/// strings with \u{HEX} escapes, "null" for a Java null): the result as Java describes it
/// ("\"17\"", "void"), or "threw ..." when it threw.
std::string invokeNative(const std::string& which, const std::string& args = "");
/// `utf8` made a Java string by the binding, as Java describes its code points.
std::string gameTextInJava(std::string_view utf8);
/// The Java string `escaped` (as invokeNative reads strings) as the binding hands it to the game;
/// nullopt for null.
std::optional<std::string> javaTextInGame(const std::string& escaped);

using Items = std::vector<std::string>;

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
        add("friends", ok, lists(ids, names));
    }
    void onRequestListAchieved(bool ok, const Items& ids, const Items& names) override {
        add("requests", ok, lists(ids, names));
    }
    void onRequestsSent(bool ok) override { add("sent", ok, ""); }
    void onAcceptLifeRequest(bool ok) override { add("accepted", ok, ""); }
    void onAcceptedLives(bool ok, const Items& ids, const Items& names) override {
        add("lives", ok, lists(ids, names));
    }
    void onLivesUsed(bool ok) override { add("used", ok, ""); }
    void onProductPurchasedWithOrder(bool ok, const char* id, const char* order) override {
        add("purchased", ok, std::string(id) + "|" + order);
    }
    void onStageResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        add("stage", ok, std::string(id) + "|" + name + "|" + score);
    }
    void onLevelResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        add("level", ok, std::string(id) + "|" + name + "|" + score);
    }
    void onImageDownloaded(const char* path) override {
        got.push_back("image " + std::string(path));
    }
    void onFriendInvited(bool ok) override { add("invited", ok, ""); }
    void onFriendInvitesAchieved(bool ok, const Items& ids, const Items& names) override {
        add("invites", ok, lists(ids, names));
    }
    void onFriendInvitesAnswered(bool ok) override { add("answered", ok, ""); }

private:
    static std::string lists(const Items& ids, const Items& names) {
        return KXSocialAPIController::joinIds(ids) + "|" + KXSocialAPIController::joinIds(names);
    }
    void add(const char* what, bool ok, const std::string& rest) {
        got.push_back(std::string(what) + (ok ? " ok " : " failed ") + rest);
    }
};

/// A headless engine with the phone's host (KXJniHost) installed. After each test no Java
/// exception is pending and CheckJNI has had nothing to say.
class JniTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static KXSocialAPIController* social() { return KXSocialAPIController::getSharedInstance(); }
    /// Log lines since the test started (or the last clearLog).
    static Items logLines();
    static void clearLog();

    engine::testing::Harness h;
    Screen screen;

private:
    std::size_t javaOutputAtStart_ = 0;
};

}  // namespace quill::testing
