/*
 * Starts the test process's Java VM and gives the JNI tests their means of calling Java, reading
 * what the host classes recorded and passing strings across. JavaVmEnvironment creates the VM and
 * has Java load the host classes; after that the helpers get their JNIEnv from javaEnv and do
 * their work inside a LocalFrame. They hand back C++ strings, so no Java reference outlives a
 * helper. JniTest resets the bridge, the controller and the logs around each test and judges only
 * the VM output printed since that test began.
 */
#include "JniFixture.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "engine/service/SettingsStore.h"
#include "social/jni/JNIBridge.h"
#include "social/jni/JniStrings.h"
#include "social/jni/KXJniHost.h"

namespace quill::testing {

namespace {

// Null before the VM is created and again after it is destroyed; javaEnv relies on this to report
// a missing VM.
JavaVM* theVm = nullptr;
// The VM may print from threads of its own while a test reads the text.
std::mutex outputMutex;
std::string output;

/// The VM's own printing (CheckJNI's warnings, fatal errors) comes here: kept for the checks
/// and echoed, so a failing test shows it.
extern "C" jint JNICALL captureVmOutput(FILE*, const char* format, va_list args) {
    // A va_list can be walked only once, and the text is formatted twice: first to measure it,
    // then to write it.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0) return length;
    std::string text(static_cast<std::size_t>(length), '\0');
    // The length leaves out the terminator, so one more byte is allowed; it lands on the string's
    // own terminating null.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    std::fputs(text.c_str(), stderr);
    std::lock_guard lock(outputMutex);
    output += text;
    return length;
}

/// Local references made inside go when it goes.
class LocalFrame {
public:
    // The tests call Java from outside any native method, where no return to Java would free local
    // references. The frame frees them instead.
    explicit LocalFrame(JNIEnv* env) : env_(env) { env_->PushLocalFrame(32); }
    // With null no reference is carried out of the frame, so nothing made inside may be used
    // afterwards.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    // A copy would pop a second frame that it never pushed.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// The tests' own strings are ASCII, made and read here without the binding's conversion.
jstring ascii(JNIEnv* env, const std::string& text) {
    std::u16string units;
    for (char c : text) {
        // Where char is signed, a byte above 0x7F is negative and is reported here, instead of
        // being widened into a wrong character.
        EXPECT_GE(c, 0) << "test strings are ASCII: " << text;
        units.push_back(static_cast<char16_t>(c));
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

std::string readAscii(JNIEnv* env, jstring text) {
    if (!text) return "<null>";
    // The length counts UTF-16 units, so a character outside the basic plane would come back as
    // two question marks.
    std::u16string units(static_cast<std::size_t>(env->GetStringLength(text)), u'\0');
    env->GetStringRegion(text, 0, static_cast<jsize>(units.size()),
                         reinterpret_cast<jchar*>(units.data()));
    std::string out;
    for (char16_t u : units) out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
    return out;
}

/// The pending exception as "threw <class: message>" (the cause of a reflective call's
/// wrapper), cleared.
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // The exception has to be cleared before the lookups and calls below, which are not allowed
    // while one is pending. The reference taken above keeps the object.
    env->ExceptionClear();
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID getCause = env->GetMethodID(throwable, "getCause", "()Ljava/lang/Throwable;");
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    // Goes one level down at most; an exception without a cause is described itself.
    if (auto cause = static_cast<jthrowable>(env->CallObjectMethod(thrown, getCause)))
        thrown = cause;
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    // Clears whatever toString itself may have thrown. The text is then null and reads "<null>".
    env->ExceptionClear();
    return "threw " + readAscii(env, text);
}

jclass hostClass(JNIEnv* env, const char* name) {
    jclass found = env->FindClass((std::string("com/quillmoor/game/") + name).c_str());
    if (!found) ADD_FAILURE() << "test host class missing: " << takeException(env);
    return found;
}

/// Calls a static String method of the stand-ins' classes with string arguments.
template <typename... Args>
std::string callJava(const char* className, const char* method, const char* signature,
                     Args... args) {
    JNIEnv* env = javaEnv();
    jclass cls = hostClass(env, className);
    if (!cls) return "<missing class>";
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    // A failed lookup leaves an exception pending, which becomes the returned text.
    if (!id) return takeException(env);
    // The arguments pass through C varargs unchecked, so they must already be JNI types that match
    // the signature, such as jstring.
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(cls, id, args...));
    if (env->ExceptionCheck()) return takeException(env);
    return readAscii(env, result);
}

}  // namespace

void JavaVmEnvironment::SetUp() {
    // The option below points into this string, so it has to stay alive while the VM is being
    // created.
    static const std::string classPath = std::string("-Djava.class.path=") + QUILL_JNI_TEST_JAR;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // Signals such as ctest's on a timeout stay the process's own.
        {const_cast<char*>("-Xrs"), nullptr},
        // A lean VM: the tests run little Java, and CI machines may have two cores.
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
        {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    // An option the VM does not know makes creation fail, so a misspelt one is noticed.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&theVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    // As the app starts: the host classes load the game's library, whose JNI_OnLoad hands
    // the bridge its VM.
    LocalFrame frame(env);
    jclass driver = hostClass(env, "HostDriver");
    ASSERT_NE(driver, nullptr);
    jmethodID initialise = env->GetStaticMethodID(driver, "initialise", "(Ljava/lang/String;)V");
    // Both classes are loaded up front, so a library that cannot be loaded fails here with its
    // Java error instead of in the first test that makes a call.
    for (const char* name : {"QuillmoorActivity", "ParseHandler"}) {
        env->CallStaticVoidMethod(driver, initialise, ascii(env, name));
        ASSERT_FALSE(env->ExceptionCheck()) << name << " did not load: " << takeException(env);
    }
}

void JavaVmEnvironment::TearDown() {
    if (!theVm) return;
    // The bridge gives up its pointer before the VM goes, so no later call can use a destroyed VM.
    JNIBridge::setJavaVM(nullptr);
    theVm->DestroyJavaVM();
    theVm = nullptr;
}

JavaVM* javaVm() {
    return theVm;
}

JNIEnv* javaEnv() {
    void* env = nullptr;
    // This does not attach the thread: on one the VM does not know, the test fails and the caller
    // gets null.
    if (!theVm || theVm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        ADD_FAILURE() << "no Java VM on this thread";
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

std::string javaOutput() {
    std::lock_guard lock(outputMutex);
    return output;
}

std::vector<std::string> takeHostCalls() {
    JNIEnv* env = javaEnv();
    LocalFrame frame(env);
    const std::string all = callJava("HostRecord", "take", "()Ljava/lang/String;");
    Items calls;
    std::size_t start = 0;
    // For "a\nb" the first pass takes "a" and moves to 2, the second finds no newline, takes "b"
    // up to the end at 3 and moves to 4, which stops the loop. A newline at the very end adds no
    // empty call.
    while (start < all.size()) {
        auto end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        calls.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return calls;
}

std::string invokeNative(const std::string& which, const std::string& args) {
    JNIEnv* env = javaEnv();
    LocalFrame frame(env);
    return callJava("HostDriver", "invoke",
                    "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", ascii(env, which),
                    ascii(env, args));
}

std::string gameTextInJava(std::string_view utf8) {
    JNIEnv* env = javaEnv();
    LocalFrame frame(env);
    // Made by the binding and not by ascii(), since this conversion is what the caller wants to
    // see.
    jstring made = quill::jni::newJavaString(env, utf8);
    if (!made) return "<not made>";
    return callJava("HostRecord", "describe", "(Ljava/lang/String;)Ljava/lang/String;", made);
}

std::optional<std::string> javaTextInGame(const std::string& escaped) {
    JNIEnv* env = javaEnv();
    LocalFrame frame(env);
    jclass record = hostClass(env, "HostRecord");
    jmethodID decode =
        env->GetStaticMethodID(record, "decode", "(Ljava/lang/String;)Ljava/lang/String;");
    auto text =
        static_cast<jstring>(env->CallStaticObjectMethod(record, decode, ascii(env, escaped)));
    // Checked before the text is read, because reading it makes further JNI calls.
    if (env->ExceptionCheck()) {
        ADD_FAILURE() << takeException(env);
        return std::nullopt;
    }
    const quill::jni::JavaString read(env, text);
    if (!read.get()) return std::nullopt;
    // Copied out while the JavaString that supplies the characters still exists.
    return std::string(read.get());
}

void JniTest::SetUp() {
    ASSERT_NE(javaVm(), nullptr);
    KXSocialAPIController::purgeSharedInstance();
    // Must follow the purge, which would throw this host away along with the old controller.
    social()->setHost(std::make_unique<KXJniHost>());
    // The result is ignored; taking it empties the record of calls made before this test.
    takeHostCalls();
    clearLog();
    // If 120 characters are printed by now and 150 at the end, TearDown searches just the last 30,
    // so one test's warning does not fail those after it.
    javaOutputAtStart_ = javaOutput().size();
}

void JniTest::TearDown() {
    // Later tests expect the usual host classes and a working VM, so the class names and the VM
    // pointer are reset even if a failed assertion cut the test short.
    JNIBridge::setActivityClass(nullptr);
    JNIBridge::setParseHandlerClass(nullptr);
    JNIBridge::setJavaVM(javaVm());
    KXSocialAPIController::purgeSharedInstance();
    KXDBController::purgeSharedInstence();
    engine::SettingsStore::getInstance()->close();
    EXPECT_FALSE(javaEnv()->ExceptionCheck()) << "a Java exception was left pending";
    EXPECT_EQ(javaOutput().substr(javaOutputAtStart_).find("WARNING"), std::string::npos)
        << "CheckJNI complained";
}

Items JniTest::logLines() {
    return engine::logbuffer::lines();
}

void JniTest::clearLog() {
    engine::logbuffer::clear();
}

}  // namespace quill::testing
