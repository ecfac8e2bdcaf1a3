/*
 * Converts text between UTF-8 and UTF-16 by hand and carries it across JNI as UTF-16 units. The
 * JavaString constructor reads a jstring through utf16ToUtf8, and newJavaString builds one through
 * utf8ToUtf16; both log when the converter reports a repair. The converters work out one code
 * point at a time and leave the writing of it to appendUtf16 and appendUtf8. When the VM answers
 * null, the pending exception is cleared before control goes back to the caller.
 */
#include "social/jni/JniStrings.h"

#include <limits>

#include "engine/base/Log.h"

namespace quill::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // What is left fits in 20 bits, ten for each surrogate, as long as c is at most U+10FFFF.
    // U+1F600 leaves 0xF600, which gives D83D and DE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC: four bits in the lead, then six in each
        // continuation byte.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8, bool* repaired) {
    std::u16string out;
    // Enough for any input: a sequence never yields more units than it has bytes (four bytes make
    // two units), and each U+FFFD uses up at least one byte.
    out.reserve(utf8.size());
    bool bad = false;
    auto replace = [&] {
        appendUtf16(out, kReplacement);
        bad = true;
    };
    // The bytes still needed by the sequence under way, and the range its next byte must be
    // in: narrower than 80..BF right after a lead that would otherwise allow an overlong
    // form, a surrogate or a code point above U+10FFFF.
    int needed = 0;
    char32_t code = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (needed == 0) {
            ++i;
            if (byte < 0x80) {
                out.push_back(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                code = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // E0 A0 80 is U+0800, the first code point that needs three bytes; ED 9F BF is
                // U+D7FF, the last before the surrogates.
                if (byte == 0xE0) lower = 0xA0;
                if (byte == 0xED) upper = 0x9F;
                needed = 2;
                code = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                if (byte == 0xF0) lower = 0x90;
                if (byte == 0xF4) upper = 0x8F;
                needed = 3;
                code = byte & 0x07;
            } else {
                replace();
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            // The sequence so far is one bad subpart; this byte is read again as a lead.
            needed = 0;
            // The range must be reset along with the count, or a limit set by E0, ED, F0 or F4
            // would carry over to the next sequence. With E2 82 41, the first two bytes give one
            // U+FFFD and 41 is then read as "A".
            lower = 0x80;
            upper = 0xBF;
            replace();
            continue;
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        code = (code << 6) | (byte & 0x3F);
        if (--needed == 0) appendUtf16(out, code);
    }
    // The text ended inside a sequence, so its bytes count as one bad subpart.
    if (needed != 0) replace();
    if (repaired) *repaired = bad;
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16, bool* repaired) {
    std::string out;
    // The worst case is three bytes for a single unit; a surrogate pair takes four bytes for two.
    out.reserve(utf16.size() * 3);
    bool bad = false;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        char32_t code = unit;
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            code = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            code = kReplacement;
            bad = true;
        }
        appendUtf8(out, code);
    }
    if (repaired) *repaired = bad;
    return out;
}

JavaString::JavaString(JNIEnv* env, jstring text) {
    if (!text) {
        null_ = true;
        return;
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        // The failed call leaves an exception pending, and most JNI functions must not be called
        // until it is cleared.
        env->ExceptionClear();
        engine::log("JNI: the VM could not hand over a string of %d characters; read as null",
                    static_cast<int>(length));
        null_ = true;
        return;
    }
    static_assert(sizeof(jchar) == sizeof(char16_t));
    bool repaired = false;
    text_ = utf16ToUtf8(
        {reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length)}, &repaired);
    // text_ holds its own converted copy by now, so the VM's characters can be given back.
    env->ReleaseStringChars(text, chars);
    if (repaired) engine::log("JNI: a host string held a lone surrogate; read as U+FFFD");
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    bool repaired = false;
    const std::u16string utf16 = utf8ToUtf16(utf8, &repaired);
    if (repaired) engine::log("JNI: game text for the host was not UTF-8; sent with U+FFFD");
    // Checked on the converted length, since NewString counts UTF-16 units in a signed jsize and a
    // larger count would not survive the cast.
    if (utf16.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
        engine::log("JNI: game text of %zu characters is too long for a Java string; not sent",
                    utf16.size());
        return nullptr;
    }
    jstring made = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                  static_cast<jsize>(utf16.size()));
    if (!made) {
        env->ExceptionClear();
        engine::log("JNI: the VM could not make a string of %zu characters", utf16.size());
    }
    return made;
}

}  // namespace quill::jni
