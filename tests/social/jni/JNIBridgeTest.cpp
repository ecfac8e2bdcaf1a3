#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "JniFixture.h"
#include "engine/service/SettingsStore.h"
#include "social/jni/JNIBridge.h"

namespace quill::testing {
namespace {

enum HostClass { kActivity, kParseHandler };

// The name labels a failure and follows the C++ function, while method is the Java name, and the
// two can differ: loadProducts calls loadInAppProducts. The method and signature are compared only
// with the log line of a failed lookup, the recorded text only after a successful call.
struct BridgeCase {
    const char* name;
    std::function<bool()> call;
    HostClass host;
    const char* method;
    // A JNI descriptor: "(I)V" takes one int and returns void, and "(Ljava/lang/String;)V" takes
    // one string.
    const char* signature;
    const char* recorded;  // as the stand-in host writes the call down
};

// The emoji (U+1F98A) is written as its UTF-8 bytes here and as its code point on the Java side.
const BridgeCase kCalls[] = {
    {"facebookSignin", JNIBridge::facebookSignin, kActivity, "facebookSignin", "()V",
     "QuillmoorActivity.facebookSignin()"},
    {"facebookSignout", JNIBridge::facebookSignout, kActivity, "facebookSignout", "()V",
     "QuillmoorActivity.facebookSignout()"},
    {"getUserFriends", JNIBridge::getUserFriends, kActivity, "getUserFriends", "()V",
     "QuillmoorActivity.getUserFriends()"},
    {"showProgress", JNIBridge::showProgress, kActivity, "showProgress", "()V",
     "QuillmoorActivity.showProgress()"},
    {"removePorgress", JNIBridge::removePorgress, kActivity, "removeProgress", "()V",
     "QuillmoorActivity.removeProgress()"},
    {"vibrateForTime", [] { return JNIBridge::vibrateForTime(3); }, kActivity, "vibrateFor", "(I)V",
     "QuillmoorActivity.vibrateFor(3)"},
    {"showInterstitial", JNIBridge::showInterstitial, kActivity, "showInterstitial", "()V",
     "QuillmoorActivity.showInterstitial()"},
    {"loadProducts", JNIBridge::loadProducts, kActivity, "loadInAppProducts", "()V",
     "QuillmoorActivity.loadInAppProducts()"},
    {"purchaseProducts", [] { return JNIBridge::purchaseProducts("diamonds_10"); }, kActivity,
     "purchaseInAppProducts", "(Ljava/lang/String;)V",
     R"(QuillmoorActivity.purchaseInAppProducts("diamonds_10"))"},
    {"acknowledgePurchase", [] { return JNIBridge::acknowledgePurchase("GPA.12-34"); }, kActivity,
     "acknowledgeInAppPurchase", "(Ljava/lang/String;)V",
     R"(QuillmoorActivity.acknowledgeInAppPurchase("GPA.12-34"))"},
    {"updateDataOnParse", JNIBridge::updateDataOnParse, kParseHandler, "updateDataOnParse", "()V",
     "ParseHandler.updateDataOnParse()"},
    {"sendLifeRequest", [] { return JNIBridge::sendLifeRequest("sb-1,Renée-🦊"); },
     kParseHandler, "sendLifeRequest", "(Ljava/lang/String;)V",
     R"(ParseHandler.sendLifeRequest("sb-1,Ren\u{E9}e-\u{1F98A}"))"},
    {"getLifeRequests", JNIBridge::getLifeRequests, kParseHandler, "getLifeRequests", "()V",
     "ParseHandler.getLifeRequests()"},
    {"acceptLifeRequest", [] { return JNIBridge::acceptLifeRequest("sb-2,sb-4"); }, kParseHandler,
     "acceptLifeRequest", "(Ljava/lang/String;)V",
     R"(ParseHandler.acceptLifeRequest("sb-2,sb-4"))"},
    {"getAcceptedLives", JNIBridge::getAcceptedLives, kParseHandler, "getAcceptedLives", "()V",
     "ParseHandler.getAcceptedLives()"},
    {"userUsedLives", [] { return JNIBridge::userUsedLives(""); }, kParseHandler, "userUsedLives",
     "(Ljava/lang/String;)V", R"(ParseHandler.userUsedLives(""))"},
    {"acknowledgeLives", [] { return JNIBridge::acknowledgeLives("sb-1,sb-3"); }, kParseHandler,
     "acknowledgeLives", "(Ljava/lang/String;)V", R"(ParseHandler.acknowledgeLives("sb-1,sb-3"))"},
    {"getStageResults", [] { return JNIBridge::getStageResults(4); }, kParseHandler,
     "getStageResults", "(I)V", "ParseHandler.getStageResults(4)"},
    {"getLevelResults", [] { return JNIBridge::getLevelResults("2", "11"); }, kParseHandler,
     "getLevelResults", "(Ljava/lang/String;Ljava/lang/String;)V",
     R"(ParseHandler.getLevelResults("2","11"))"},
    {"a null string goes as Java null", [] { return JNIBridge::sendLifeRequest(nullptr); },
     kParseHandler, "sendLifeRequest", "(Ljava/lang/String;)V",
     "ParseHandler.sendLifeRequest(null)"},
};

using JNIBridgeTest = JniTest;

TEST_F(JNIBridgeTest, TheLibraryLoadGaveTheBridgeItsVm) {
    EXPECT_EQ(JNIBridge::getJavaVM(), javaVm());
    EXPECT_EQ(JNIBridge::getEnv(), javaEnv());
}

TEST_F(JNIBridgeTest, EachCallReachesItsHostMethodWithItsArguments) {
    for (const auto& c : kCalls) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.call());
        // Taking the calls also empties the record, so each row is compared with its own call
        // alone. The one-item list fails for a second call as well as for a missing one.
        EXPECT_EQ(takeHostCalls(), Items{c.recorded});
    }
    EXPECT_TRUE(logLines().empty());
}

TEST_F(JNIBridgeTest, AMissingHostMethodOrClassIsANoOpWithOneLogLine) {
    for (const char* host : {"com/quillmoor/game/EmptyHost", "com/quillmoor/game/NoSuchHost"}) {
        JNIBridge::setActivityClass(host);
        // Both classes are switched because the table mixes rows for the activity and the handler;
        // a row left on its normal host would succeed.
        JNIBridge::setParseHandlerClass(host);
        for (const auto& c : kCalls) {
            SCOPED_TRACE(std::string(host) + " " + c.name);
            // Without this the count below would include the lines of earlier rows.
            clearLog();
            EXPECT_FALSE(c.call());
            // A failed JNI class or method lookup leaves a Java exception pending, and few JNI
            // functions may be called until it is cleared.
            EXPECT_FALSE(javaEnv()->ExceptionCheck()) << "the lookup's error was left pending";
            EXPECT_TRUE(takeHostCalls().empty());
            const Items lines = logLines();
            // An assertion that stops the test, since the next check reads lines[0].
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(std::string(host) + "." + c.method + " " + c.signature),
                      std::string::npos)
                << lines[0];
        }
    }
}

TEST_F(JNIBridgeTest, AHostMethodThatThrowsIsTakenAsNotDone) {
    JNIBridge::setActivityClass("com/quillmoor/game/ThrowingHost");
    JNIBridge::setParseHandlerClass("com/quillmoor/game/ThrowingHost");
    // One call goes to each host class, the second with an int argument, so the log must hold two
    // lines.
    EXPECT_FALSE(JNIBridge::getUserFriends());
    EXPECT_FALSE(JNIBridge::getStageResults(2));
    EXPECT_FALSE(javaEnv()->ExceptionCheck());
    const Items lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("ThrowingHost.getUserFriends ()V threw"), std::string::npos);
}

TEST_F(JNIBridgeTest, CallsReleaseTheirLocalReferences) {
    // Called from outside any native method, as the game loop calls it: every reference
    // left behind stays, and CheckJNI reports more than 32. Seven calls a round make strings.
    for (int round = 0; round < 5; ++round)
        for (const auto& c : kCalls) c.call();
    // Only the handler changes, so its rows now fail their lookup while the activity rows still
    // succeed. This counts the references left on the failure path too.
    JNIBridge::setParseHandlerClass("com/quillmoor/game/EmptyHost");
    for (int round = 0; round < 5; ++round)
        for (const auto& c : kCalls) c.call();
    // CheckJNI reports the excess as printed text, not as a failed call, so the output has to be
    // searched.
    EXPECT_EQ(javaOutput().find("local refs"), std::string::npos);
}

TEST_F(JNIBridgeTest, AThreadOfItsOwnIsAttachedForItsCall) {
    bool called = false;
    bool attachedAfter = false;
    std::thread worker([&] {
        called = JNIBridge::getLevelResults("1", "3");
        void* env = nullptr;
        // GetEnv answers for the calling thread, so it must be asked inside the worker. JNI_OK
        // means the thread is still attached after the bridge call returned.
        attachedAfter = javaVm()->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK;
    });
    // The worker writes both flags by reference, so they may be read only after the join.
    worker.join();
    EXPECT_TRUE(called);
    EXPECT_TRUE(attachedAfter);
    EXPECT_EQ(takeHostCalls(), Items{R"(ParseHandler.getLevelResults("1","3"))"});
}

TEST_F(JNIBridgeTest, WithoutAVmNothingIsCalled) {
    JNIBridge::setJavaVM(nullptr);
    EXPECT_FALSE(JNIBridge::getUserFriends());
    EXPECT_EQ(logLines().size(), 1u);
    // The null would otherwise outlast this test body, because the bridge's VM is set through a
    // static function.
    JNIBridge::setJavaVM(javaVm());
    EXPECT_TRUE(takeHostCalls().empty());
}

TEST_F(JNIBridgeTest, SignedInIsTheFlagTheSignInRepliesStored) {
    EXPECT_FALSE(JNIBridge::isUserLoggedIn());
    // No sign-in was requested first: the reply alone is enough to set the flag.
    EXPECT_EQ(invokeNative("QuillmoorActivity.onFacebookSignin", "1"), "void");
    EXPECT_TRUE(JNIBridge::isUserLoggedIn());
    EXPECT_TRUE(social()->isUserLoggedIn());
    EXPECT_EQ(invokeNative("QuillmoorActivity.onFacebookSignout", "1"), "void");
    // The 1 sent to the sign-out callback means that signing out succeeded, so it clears the flag
    // instead of setting it.
    EXPECT_FALSE(JNIBridge::isUserLoggedIn());
    EXPECT_TRUE(takeHostCalls().empty()) << "the flag is the game's own";
}

}  // namespace
}  // namespace quill::testing
