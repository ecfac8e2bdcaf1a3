#pragma once

#include <jni.h>

#include <string>
#include <string_view>

/// Text between the game (UTF-8) and Java (UTF-16). Java's "modified UTF-8"
/// (GetStringUTFChars, NewStringUTF) writes a character outside the BMP, such as an emoji in a
/// friend's name, as two three-byte surrogates, and CheckJNI aborts on real four-byte UTF-8, so
/// the binding converts through UTF-16 itself.
namespace quill::jni {

/// UTF-8 to UTF-16. Each ill-formed sequence (a stray continuation byte, an overlong or
/// truncated form, an encoded surrogate, anything above U+10FFFF) becomes one U+FFFD per
/// maximal bad subpart, as the Unicode standard recommends; `repaired` is then set.
std::u16string utf8ToUtf16(std::string_view utf8, bool* repaired = nullptr);
/// UTF-16 to UTF-8, surrogate pairs joined; a lone surrogate becomes U+FFFD and sets
/// `repaired`.
std::string utf16ToUtf8(std::u16string_view utf16, bool* repaired = nullptr);

/// A Java string's text for the game, kept for the object's life.
///
///     JavaString ids(env, jIds);
///     KXHostCallbacks::onFriendListAchieved(ids.get(), names.get());
class JavaString {
public:
    JavaString(JNIEnv* env, jstring text);
    /// The UTF-8 text, or null for a Java null (and a string the VM could not hand over).
    const char* get() const { return null_ ? nullptr : text_.c_str(); }

private:
    std::string text_;
    bool null_ = false;
};

/// A new local Java string holding `utf8`; null (logged, no exception left pending) when the
/// VM cannot make it.
jstring newJavaString(JNIEnv* env, std::string_view utf8);

}  // namespace quill::jni
