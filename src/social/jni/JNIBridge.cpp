/*
 * Turns plain C++ calls into calls of static void Java methods on two configurable host classes. A
 * wrapper function names the method and its JNI signature, and a short-lived HostCall finds the
 * thread's environment, looks up class and method, converts strings, makes the call and releases
 * its local references. The VM pointer and the two class names are shared by every thread;
 * setJavaVM must have run before a call can get through. Failures are logged and come back as
 * false, with no Java exception left pending by a failed lookup or call. The sign-in query takes
 * another path and reads a stored setting.
 */
#include "social/jni/JNIBridge.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/service/SettingsStore.h"
#include "social/jni/JniStrings.h"

namespace {

std::atomic<JavaVM*> javaVm{nullptr};

// Set at start-up (and by tests), read by every call; guarded because calls may come from
// any thread.
std::mutex classesMutex;
std::string activityClass = JNIBridge::kActivityClass;
std::string parseHandlerClass = JNIBridge::kParseHandlerClass;

// The argument is a reference to one of the shared names, so the characters are first read when
// the return value is copied, under the lock. Don't call this with classesMutex held: the mutex is
// not recursive.
std::string classPath(const std::string& path) {
    std::lock_guard lock(classesMutex);
    return path;
}

/// A thread the bridge attached is detached when it ends; a VM keeps a thread that ends
/// attached as a leak, and some VMs abort on it.
struct Detacher {
    JavaVM* vm = nullptr;
    ~Detacher() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread. Its vm stays null unless attachedEnv did the attaching, so threads the VM or
// other code attached are left attached when they end.
thread_local Detacher detacher;

/// The calling thread's environment, or null with the reason in `problem`.
JNIEnv* attachedEnv(const char*& problem) {
    JavaVM* vm = javaVm.load();
    if (!vm) {
        problem = "no Java VM has been given to the bridge";
        return nullptr;
    }
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    // A thread that is already attached, by Java or by an earlier call here, leaves at this point,
    // so attaching happens once per bridge thread.
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) {
        problem = "the VM does not offer JNI 1.6";
        return nullptr;
    }
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    JNIEnv** slot = &attached;  // the NDK declares the slot as JNIEnv**
#else
    void** slot = reinterpret_cast<void**>(&attached);
#endif
    if (vm->AttachCurrentThread(slot, nullptr) != JNI_OK || !attached) {
        problem = "this thread could not be attached to the VM";
        return nullptr;
    }
    // Marked after the attach has succeeded; the thread's end then detaches it exactly once.
    detacher.vm = vm;
    return attached;
}

/// One call of a host's static void method: the lookup in the constructor, the call, and the
/// local references released when it goes.
class HostCall {
public:
    HostCall(std::string classPath, const char* method, const char* signature)
        : class_(std::move(classPath)), method_(method), signature_(signature) {
        const char* problem = nullptr;
        env_ = attachedEnv(problem);
        if (!env_) {
            engine::log("JNI: host method %s.%s %s not called: %s", class_.c_str(), method_,
                        signature_, problem);
            return;
        }
        // A failed lookup leaves NoClassDefFoundError or NoSuchMethodError pending, which
        // would break the next JNI call on this thread: it is cleared here.
        cls_ = env_->FindClass(class_.c_str());
        if (!cls_) {
            env_->ExceptionClear();
            engine::log("JNI: host class %s not found; %s.%s %s not called", class_.c_str(),
                        class_.c_str(), method_, signature_);
            return;
        }
        // id_ doubles as the ready flag: it stays null if the environment, class or method was
        // missing, and string() and call() then do nothing.
        id_ = env_->GetStaticMethodID(cls_, method_, signature_);
        if (!id_) {
            env_->ExceptionClear();
            engine::log("JNI: host method %s.%s %s not found; nothing called", class_.c_str(),
                        method_, signature_);
        }
    }

    ~HostCall() {
        if (!env_) return;
        // A native thread attached here has no Java frame whose return would free local
        // references, so without this they would pile up until the thread ends.
        for (jobject ref : refs_) env_->DeleteLocalRef(ref);
        if (cls_) env_->DeleteLocalRef(cls_);
    }

    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    /// A host string for an argument (null for null); released with the call.
    jstring string(const char* utf8) {
        // A null argument is legitimate and does not set unmade_, so the host method is still
        // called and receives a Java null. A conversion that fails does set it, and call()
        // refuses.
        if (!id_ || !utf8) return nullptr;
        jstring made = quill::jni::newJavaString(env_, utf8);
        if (made)
            refs_.push_back(made);
        else
            unmade_ = true;
        return made;
    }

    // True means the Java method returned without throwing. The arguments go through C varargs
    // unchecked, so their number, order and JNI types must match signature_.
    template <typename... Args>
    bool call(Args... args) {
        if (!id_) return false;
        if (unmade_) {
            engine::log("JNI: host method %s.%s %s not called: an argument could not be made",
                        class_.c_str(), method_, signature_);
            return false;
        }
        env_->CallStaticVoidMethod(cls_, id_, args...);
        if (env_->ExceptionCheck()) {
            // What the host meant to do is unknown; the game treats the call as not made.
            env_->ExceptionClear();
            engine::log("JNI: host method %s.%s %s threw; taken as not done", class_.c_str(),
                        method_, signature_);
            return false;
        }
        return true;
    }

private:
    std::string class_;
    // Kept as bare pointers, not copies: the texts must outlive the HostCall, as the string
    // literals passed in this file do.
    const char* method_;
    const char* signature_;
    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
    std::vector<jobject> refs_;
    bool unmade_ = false;
};

// HostCall cannot be copied; the returned object is built directly in the caller's place, so its
// references are released once.
HostCall activity(const char* method, const char* signature) {
    return HostCall(classPath(activityClass), method, signature);
}

HostCall parseHandler(const char* method, const char* signature) {
    return HostCall(classPath(parseHandlerClass), method, signature);
}

}  // namespace

namespace JNIBridge {

void setJavaVM(JavaVM* vm) {
    javaVm.store(vm);
}

JavaVM* getJavaVM() {
    return javaVm.load();
}

// May attach the calling thread as a side effect. The result is valid on this thread alone and
// must not be handed to another.
JNIEnv* getEnv() {
    const char* problem = nullptr;
    JNIEnv* env = attachedEnv(problem);
    if (!env) engine::log("JNI: no environment for this thread: %s", problem);
    return env;
}

void setActivityClass(const char* path) {
    std::lock_guard lock(classesMutex);
    // Null restores the default. A HostCall already built keeps its own copy of the old name; the
    // next one sees the change.
    activityClass = path ? path : kActivityClass;
}

void setParseHandlerClass(const char* path) {
    std::lock_guard lock(classesMutex);
    parseHandlerClass = path ? path : kParseHandlerClass;
}

std::string getActivityClass() {
    return classPath(activityClass);
}

std::string getParseHandlerClass() {
    return classPath(parseHandlerClass);
}

// --- Host activity ---

bool facebookSignin() {
    return activity("facebookSignin", "()V").call();
}

bool facebookSignout() {
    return activity("facebookSignout", "()V").call();
}

bool isUserLoggedIn() {
    // No Java call is made, so this answers without a VM too; a key never stored reads as false.
    return engine::SettingsStore::getInstance()->getBoolForKey("IS_USER_LOGGED_IN", false);
}

bool getUserFriends() {
    return activity("getUserFriends", "()V").call();
}

bool showProgress() {
    return activity("showProgress", "()V").call();
}

bool removePorgress() {
    // The Java name is spelled differently from this function, and the lookup uses the string, so
    // the two must not be "aligned" by renaming one.
    return activity("removeProgress", "()V").call();
}

bool vibrateForTime(int seconds) {
    // The cast matches the "I" in the signature: vibrateForTime(2) passes the jint 2.
    return activity("vibrateFor", "(I)V").call(static_cast<jint>(seconds));
}

bool showInterstitial() {
    return activity("showInterstitial", "()V").call();
}

bool loadProducts() {
    return activity("loadInAppProducts", "()V").call();
}

bool purchaseProducts(const char* productId) {
    HostCall host = activity("purchaseInAppProducts", "(Ljava/lang/String;)V");
    // The HostCall is a named variable because the string is made by the same object that then
    // makes the call and frees it afterwards.
    return host.call(host.string(productId));
}

bool acknowledgePurchase(const char* orderId) {
    HostCall host = activity("acknowledgeInAppPurchase", "(Ljava/lang/String;)V");
    return host.call(host.string(orderId));
}

// --- ParseHandler ---

bool updateDataOnParse() {
    return parseHandler("updateDataOnParse", "()V").call();
}

bool sendLifeRequest(const char* ids) {
    HostCall host = parseHandler("sendLifeRequest", "(Ljava/lang/String;)V");
    return host.call(host.string(ids));
}

bool getLifeRequests() {
    return parseHandler("getLifeRequests", "()V").call();
}

bool acceptLifeRequest(const char* ids) {
    HostCall host = parseHandler("acceptLifeRequest", "(Ljava/lang/String;)V");
    return host.call(host.string(ids));
}

bool getAcceptedLives() {
    return parseHandler("getAcceptedLives", "()V").call();
}

bool userUsedLives(const char* ids) {
    HostCall host = parseHandler("userUsedLives", "(Ljava/lang/String;)V");
    return host.call(host.string(ids));
}

bool acknowledgeLives(const char* ids) {
    HostCall host = parseHandler("acknowledgeLives", "(Ljava/lang/String;)V");
    return host.call(host.string(ids));
}

bool getStageResults(int stage) {
    return parseHandler("getStageResults", "(I)V").call(static_cast<jint>(stage));
}

bool getLevelResults(const char* stage, const char* level) {
    HostCall host = parseHandler("getLevelResults", "(Ljava/lang/String;Ljava/lang/String;)V");
    // Stage goes first, unlike the controller's getResultsForLevel, which takes level first. Both
    // are Java strings, so a swap would pass the lookup unnoticed: stage "3", level "12" must
    // arrive as ("3", "12"). If either conversion fails, the call is not made.
    jstring stageText = host.string(stage);
    jstring levelText = host.string(level);
    return host.call(stageText, levelText);
}

}  // namespace JNIBridge
