#pragma once

#include <jni.h>

#include <string>

/// The game's calls into the phone's host layer: one function per host method, each a static
/// void method of the host activity or of the backend handler `ParseHandler`. A function
/// looks the method up by class path, name and signature, makes the host strings, calls it
/// and releases its local references. It returns whether the method was found and called;
/// when it was not (a missing class or method, the method threw, no VM yet) one line names
/// class, method and signature, no Java exception is left pending and nothing is called.
///
///     if (!JNIBridge::getUserFriends()) answerWithAFailure();
///
/// Usable from any thread: the calling thread is attached to the VM when it is not yet, and
/// detached when it ends. A null string argument goes to Java as null.
namespace JNIBridge {

/// The library the host loads with System.loadLibrary: JNI_OnLoad (a shared library) and
/// JNI_OnLoad_quillmoor (linked into an executable, as the JVM-hosted tests do) give the
/// bridge its VM.
inline constexpr const char* kLibraryName = "quillmoor";
inline constexpr const char* kActivityClass = "com/quillmoor/game/QuillmoorActivity";
inline constexpr const char* kParseHandlerClass = "com/quillmoor/game/ParseHandler";

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
/// The calling thread's environment, attaching the thread when needed; null (logged) without
/// a VM or when attaching fails.
JNIEnv* getEnv();

/// Class paths in JNI form ("com/quillmoor/game/ParseHandler"); null puts the default back.
void setActivityClass(const char* classPath);
void setParseHandlerClass(const char* classPath);
std::string getActivityClass();
std::string getParseHandlerClass();

// --- Host activity ---
bool facebookSignin();
bool facebookSignout();
/// Not a host call: the sign-in flag the host's sign-in and sign-out replies stored
/// ("IS_USER_LOGGED_IN" in the settings store).
bool isUserLoggedIn();
bool getUserFriends();
bool showProgress();
/// Calls the host's "removeProgress"; the game has always spelled it this way.
bool removePorgress();
/// Calls the host's "vibrateFor".
bool vibrateForTime(int seconds);
bool showInterstitial();
/// Calls the host's "loadInAppProducts".
bool loadProducts();
/// Calls the host's "purchaseInAppProducts".
bool purchaseProducts(const char* productId);
/// Calls the host's "acknowledgeInAppPurchase": the order is credited and kept.
bool acknowledgePurchase(const char* orderId);

// --- ParseHandler ---
bool updateDataOnParse();
/// `ids` joined by single commas.
bool sendLifeRequest(const char* ids);
bool getLifeRequests();
bool acceptLifeRequest(const char* ids);
bool getAcceptedLives();
bool userUsedLives(const char* ids);
/// `ids` joined by single commas: the lives used are credited and kept.
bool acknowledgeLives(const char* ids);
bool getStageResults(int stage);
/// Stage first, both as decimal text.
bool getLevelResults(const char* stage, const char* level);

}  // namespace JNIBridge
