// The natives the host's Java classes declare (`static native` in QuillmoorActivity and
// ParseHandler), under their standard JNI names so the VM finds them when the library loads.
// Each converts its arguments and calls the same-named KXHostCallbacks function, which reads
// flags, lists and nulls; replies carry token 0, the latest request of their kind.
//
// Nothing here is called from the game, so a static build must keep this file whole
// (whole-archive) for the VM to find it.

#include <jni.h>

#include <exception>
#include <string>
#include <type_traits>

#include "engine/base/Log.h"
#include "social/KXHostCallbacks.h"
#include "social/jni/JNIBridge.h"
#include "social/jni/JniStrings.h"

namespace cb = KXHostCallbacks;
using quill::jni::JavaString;

namespace {

/// Runs a native's body; a C++ exception must not unwind into the VM's frames.
template <typename F>
auto guarded(const char* native, F body) -> decltype(body()) {
    using Result = decltype(body());
    // Both the conversion of arguments and the call itself happen inside `body`, so a throw from
    // either ends up in the catches below. A pending Java exception is a state of the VM and not a
    // C++ throw, so these catches do not see one.
    try {
        // Returning the expression directly works for void bodies too, since C++ allows a void
        // function to return a void expression. One template therefore serves the replies and the
        // string getters.
        return body();
    } catch (const std::exception& e) {
        engine::log("JNI: native %s failed: %s", native, e.what());
    } catch (...) {
        // Catches throws that do not derive from std::exception. There is no text to log for them,
        // so the native's name is the only clue, which is why each caller passes its own.
        engine::log("JNI: native %s failed", native);
    }
    // Reached only after a caught exception. A getter has Result jstring, so Java receives null,
    // as when getStageString throws. For a void native the statement is discarded at compile time,
    // because `void{}` could not be returned.
    if constexpr (!std::is_void_v<Result>) return Result{};
}

// The jstring is a local reference that each getter hands straight back to Java. It must not be
// deleted or stored here, as it belongs to the native call in progress.
jstring toJava(JNIEnv* env, const std::string& text) {
    return quill::jni::newJavaString(env, text);
}

}  // namespace

extern "C" {

// The VM calls this while System.loadLibrary runs. Until the pointer is stored, attachedEnv has no
// VM and every bridge call into the host returns false.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIBridge::setJavaVM(vm);
    // Loading fails if the VM does not support the version returned. It is the same version
    // attachedEnv asks GetEnv for, so raising one means looking at the other.
    return JNI_VERSION_1_6;
}

#ifdef JNI_VERSION_1_8
// The same library linked into an executable: the VM then looks for JNI_OnLoad_<library>,
// which must ask for JNI 1.8 or later.
JNIEXPORT jint JNICALL JNI_OnLoad_quillmoor(JavaVM* vm, void*) {
    // Stores into the same slot as JNI_OnLoad, so the rest of the bridge need not know which entry
    // point ran. The bridge goes on asking GetEnv for 1.6, which a VM offering 1.8 also accepts.
    JNIBridge::setJavaVM(vm);
    return JNI_VERSION_1_8;
}
#endif

// --- Host activity ---

JNIEXPORT void JNICALL Java_com_quillmoor_game_QuillmoorActivity_onFacebookSignin(JNIEnv*, jclass,
                                                                                  jint flag) {
    // Capturing by reference is sound here and below because guarded runs the lambda before it
    // returns. A body that was queued for later would have to capture by value.
    guarded("onFacebookSignin", [&] { cb::onFacebookSignin(flag); });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_QuillmoorActivity_onFacebookSignout(JNIEnv*, jclass,
                                                                                   jint flag) {
    guarded("onFacebookSignout", [&] { cb::onFacebookSignout(flag); });
}

// Each JavaString is a temporary that lives until the callback returns, so the pointers from get()
// are valid only during that call. Whatever must outlast it, such as a reply queued to another
// thread, needs its own copy. The order of the two arguments matters, since ids[i] is paired with
// names[i].
JNIEXPORT void JNICALL Java_com_quillmoor_game_QuillmoorActivity_onFriendListAchieved(
    JNIEnv* env, jclass, jstring ids, jstring names) {
    guarded("onFriendListAchieved", [&] {
        cb::onFriendListAchieved(JavaString(env, ids).get(), JavaString(env, names).get());
    });
}

// This form carries no order id, so two reports of one product cannot be told apart by it. The
// form with an order id can make that distinction.
JNIEXPORT void JNICALL
Java_com_quillmoor_game_QuillmoorActivity_productPurchased(JNIEnv* env, jclass, jstring productId) {
    guarded("productPurchased", [&] { cb::productPurchased(JavaString(env, productId).get()); });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_QuillmoorActivity_productPurchasedWithOrder(
    JNIEnv* env, jclass, jstring productId, jstring orderId) {
    guarded("productPurchasedWithOrder", [&] {
        cb::productPurchasedWithOrder(JavaString(env, productId).get(),
                                      JavaString(env, orderId).get());
    });
}

// The host passes no product id, so nothing here says which purchase failed.
JNIEXPORT void JNICALL Java_com_quillmoor_game_QuillmoorActivity_productPurchaseFailed(JNIEnv*,
                                                                                       jclass) {
    guarded("productPurchaseFailed", [&] { cb::productPurchaseFailed(); });
}

// --- ParseHandler: replies ---

JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_onRequestSent(JNIEnv*, jclass,
                                                                          jint status) {
    guarded("onRequestSent", [&] { cb::onRequestSent(status); });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_onRequestListAchieved(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring ids,
                                                                                  jstring names) {
    guarded("onRequestListAchieved", [&] {
        cb::onRequestListAchieved(JavaString(env, ids).get(), JavaString(env, names).get());
    });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_onRequestAccepted(JNIEnv*, jclass,
                                                                              jint status) {
    guarded("onRequestAccepted", [&] { cb::onRequestAccepted(status); });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_onAcceptedLivesAchieved(JNIEnv* env,
                                                                                    jclass,
                                                                                    jstring ids,
                                                                                    jstring names) {
    guarded("onAcceptedLivesAchieved", [&] {
        cb::onAcceptedLivesAchieved(JavaString(env, ids).get(), JavaString(env, names).get());
    });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_onLivesUsed(JNIEnv*, jclass,
                                                                        jint status) {
    guarded("onLivesUsed", [&] { cb::onLivesUsed(status); });
}

// The score stays text all the way to the delegate, and only the flag arrives as a number. One
// call carries one player's result, unlike the list replies.
JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_onStageResultsAchieved(
    JNIEnv* env, jclass, jint flag, jstring socialId, jstring name, jstring score) {
    guarded("onStageResultsAchieved", [&] {
        cb::onStageResultsAchieved(flag, JavaString(env, socialId).get(),
                                   JavaString(env, name).get(), JavaString(env, score).get());
    });
}

// Takes the same parameters as the stage reply, so swapping the two callbacks would still compile.
// The delegate would then get the result through the wrong method.
JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_onLevelResultsAchieved(
    JNIEnv* env, jclass, jint flag, jstring socialId, jstring name, jstring score) {
    guarded("onLevelResultsAchieved", [&] {
        cb::onLevelResultsAchieved(flag, JavaString(env, socialId).get(),
                                   JavaString(env, name).get(), JavaString(env, score).get());
    });
}

// The spelling is part of the symbol the VM looks up, so it has to match the Java declaration
// letter for letter. Changing one side alone gives an UnsatisfiedLinkError when Java first calls
// it.
JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_onImageDownloaed(JNIEnv* env, jclass,
                                                                             jstring path) {
    guarded("onImageDownloaed", [&] { cb::onImageDownloaed(JavaString(env, path).get()); });
}

// --- ParseHandler: progress exchange ---

JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getStageString(JNIEnv* env, jclass) {
    // Here the data flows the other way: Java asks and the game answers at once, on the thread
    // Java called from. Making the Java string inside the guard means a throw there also becomes
    // null.
    return guarded("getStageString", [&] { return toJava(env, cb::getStageString()); });
}

JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getStarsString(JNIEnv* env, jclass) {
    return guarded("getStarsString", [&] { return toJava(env, cb::getStarsString()); });
}

JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getLevelString(JNIEnv* env, jclass) {
    return guarded("getLevelString", [&] { return toJava(env, cb::getLevelString()); });
}

JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getPowerupString(JNIEnv* env,
                                                                                jclass) {
    return guarded("getPowerupString", [&] { return toJava(env, cb::getPowerupString()); });
}

// The stage number is passed on as received, with no range check at this level.
JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getSingleLevelString(JNIEnv* env,
                                                                                    jclass,
                                                                                    jint stage) {
    return guarded("getSingleLevelString",
                   [&] { return toJava(env, cb::getSingleLevelString(stage)); });
}

// The symbol name does not encode parameter types, so the VM would still bind this if Java
// declared the stage before the data. Keep both declarations in the same order.
JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_saveSingleLevelData(JNIEnv* env, jclass,
                                                                                jstring data,
                                                                                jint stage) {
    guarded("saveSingleLevelData",
            [&] { cb::saveSingleLevelData(JavaString(env, data).get(), stage); });
}

// The save natives return nothing, so when one throws, the log line is the only trace and Java
// carries on as if it had returned normally.
JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_saveUserStars(JNIEnv* env, jclass,
                                                                          jstring data) {
    guarded("saveUserStars", [&] { cb::saveUserStars(JavaString(env, data).get()); });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_saveLevelData(JNIEnv* env, jclass,
                                                                          jstring data) {
    guarded("saveLevelData", [&] { cb::saveLevelData(JavaString(env, data).get()); });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_saveStageData(JNIEnv* env, jclass,
                                                                          jstring data) {
    guarded("saveStageData", [&] { cb::saveStageData(JavaString(env, data).get()); });
}

JNIEXPORT void JNICALL Java_com_quillmoor_game_ParseHandler_savePowerupData(JNIEnv* env, jclass,
                                                                            jstring data) {
    guarded("savePowerupData", [&] { cb::savePowerupData(JavaString(env, data).get()); });
}

// Takes the cloud copy as text and returns text in the same call. The `cloud` temporary lives to
// the end of the whole return expression, so its characters stay valid until the Java result has
// been made.
JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getBestStars(JNIEnv* env, jclass,
                                                                            jstring cloud) {
    return guarded("getBestStars",
                   [&] { return toJava(env, cb::getBestStars(JavaString(env, cloud).get())); });
}

JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getBestStages(JNIEnv* env, jclass,
                                                                             jstring cloud) {
    return guarded("getBestStages",
                   [&] { return toJava(env, cb::getBestStages(JavaString(env, cloud).get())); });
}

JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getBestLevels(JNIEnv* env, jclass,
                                                                             jstring cloud) {
    return guarded("getBestLevels",
                   [&] { return toJava(env, cb::getBestLevels(JavaString(env, cloud).get())); });
}

// As with the other getBest natives, null after a throw is not the same as an empty string, so the
// Java side can tell a failure from an empty result.
JNIEXPORT jstring JNICALL Java_com_quillmoor_game_ParseHandler_getBestPowerups(JNIEnv* env, jclass,
                                                                               jstring cloud) {
    return guarded("getBestPowerups",
                   [&] { return toJava(env, cb::getBestPowerups(JavaString(env, cloud).get())); });
}

}  // extern "C"
