/*
 * Reads and edits progress strings by scanning for separators, without building a parsed copy.
 * fieldStart turns a record and field number into an index; fieldText and replaceField build on
 * it, and the number readers take the leading number from the text found. The formatters write the
 * texts that go back in. Nothing is kept between calls except one cached locale. Missing fields
 * and unreadable numbers show up as npos, empty text, an unchanged string or 0, not as an error.
 */
#include "data/RecordString.h"

#include <locale.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "data/GameShape.h"

namespace quill::records {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The cast matters: isspace is undefined for a negative char, such as a UTF-8 byte where char is
// signed.
bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view t, std::size_t i) {
    while (i < t.size() && isDigit(t[i])) ++i;
    return i;
}

// Length of the longest prefix of `t` shaped [sign] digits [. digits] [e [sign] digits];
// 0 when no digit leads, so hex, "inf" and "nan" never count as numbers.
std::size_t decimalPrefix(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t end = skipDigits(t, i);
    bool anyDigit = end > i;
    if (end < t.size() && t[end] == '.') {
        // A digit on either side of the point is enough: "12." gives 3 and ".5" gives 2, but a
        // lone "." gives 0.
        const std::size_t fracEnd = skipDigits(t, end + 1);
        anyDigit = anyDigit || fracEnd > end + 1;
        if (anyDigit) end = fracEnd;
    }
    if (!anyDigit) return 0;
    if (end < t.size() && (t[end] == 'e' || t[end] == 'E')) {
        std::size_t j = end + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        const std::size_t expEnd = skipDigits(t, j);
        // An exponent counts only with digits of its own, so "3e+" keeps just "3".
        if (expEnd > j) end = expEnd;
    }
    return end;
}

std::string_view trimLeadingBlanks(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && isBlank(t[i])) ++i;
    return t.substr(i);
}

// strtod in the "C" locale, so a player's locale never turns "12.50" into 12.
double parseDecimal(const std::string& text) {
    // Created once on first use and kept for the life of the process; if that fails, the current
    // locale decides the decimal point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return cLocale ? strtod_l(text.c_str(), nullptr, cLocale) : std::strtod(text.c_str(), nullptr);
}

bool isSeparator(char c) {
    return c == ',' || c == ';' || c == ':';
}

}  // namespace

double leadingReal(std::string_view text) {
    const std::string_view t = trimLeadingBlanks(text);
    const std::size_t n = decimalPrefix(t);
    if (n == 0) return 0;
    // "1e999" overflows to infinity here; truncateToInt and toFloat bring such a value back into
    // range.
    return parseDecimal(std::string(t.substr(0, n)));
}

int leadingInt(std::string_view text) {
    const std::string_view t = trimLeadingBlanks(text);
    std::size_t i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    long long v = 0;
    // One above INT_MAX, so "-2147483648" survives the negation exactly. Capping after each digit
    // also keeps v * 10 + 9 far inside long long.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < t.size() && isDigit(t[i]); ++i) {
        v = v * 10 + (t[i] - '0');
        if (v > kLimit) v = kLimit;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined; infinities saturate here too.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float toFloat(double value) {
    if (std::isnan(value)) return 0;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

std::string formatInt(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

std::string formatReal(float value) {
    const double d = value;
    // The first call only measures, since the length varies widely: FLT_MAX takes 42 characters.
    const int n = std::snprintf(nullptr, 0, "%0.2f", d);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::snprintf(out.data(), out.size() + 1, "%0.2f", d);
    return out;
}

// In "1,2;3,4" record 1 starts at index 4 and its field 2 at index 6. An empty field that is
// followed by a separator still counts as present.
std::size_t fieldStart(std::string_view s, int record, int field) {
    if (record < 0 || field < 1) return npos;
    std::size_t i = 0;
    for (int r = 0; r < record; ++r) {
        i = s.find(';', i);
        if (i == npos) return npos;
        ++i;
    }
    for (int f = 1; f < field; ++f) {
        const std::size_t sep = s.find_first_of(",;", i);
        if (sep == npos || s[sep] == ';') return npos;  // the record ends first
        i = sep + 1;
    }
    return i < s.size() ? i : npos;
}

// With the default stop, the last field of a record runs on into the next one, as in "0.00;0"; the
// number readers ignore what follows the number.
std::string_view fieldText(std::string_view s, int record, int field, char stop) {
    const std::size_t start = fieldStart(s, record, field);
    if (start == npos) return {};
    const std::size_t end = s.find(stop, start);
    return s.substr(start, end == npos ? npos : end - start);
}

int findPowerupRecord(std::string_view s, int type) {
    std::size_t start = 0;
    for (int r = 0;; ++r) {
        // The length test keeps a trailing ';' from yielding an empty record, which would read as
        // 0 and match type 0.
        if (start < s.size() && leadingInt(fieldText(s.substr(start), 0, 1)) == type) return r;
        const std::size_t next = s.find(';', start);
        if (next == npos) return -1;
        start = next + 1;
    }
}

// Field 2 of "1,2.50,0" set to "3.00" gives "1,3.00,0".
std::string replaceField(std::string_view s, int record, int field, std::string_view value) {
    const std::size_t start = fieldStart(s, record, field);
    if (start == npos) return std::string(s);
    std::size_t resume = start;
    while (resume < s.size() && !isSeparator(s[resume])) ++resume;
    std::string out;
    out.reserve(s.size() + value.size());
    out.append(s.substr(0, start)).append(value).append(s.substr(resume));
    return out;
}

std::string appendRecord(std::string s, std::string_view record, std::size_t separatorAfterLength) {
    if (s.size() > separatorAfterLength) s += ';';
    s.append(record);
    return s;
}

std::string powerupRecord(int type, float renewTime, int status) {
    return formatInt(type) + "," + formatReal(renewTime) + "," + formatInt(status);
}

// The text order differs from the parameter order: stageRecord(3, 42.5f, 1, 12) gives
// "3,1,42.50,12".
std::string stageRecord(int stars, float wpm, int status, int levels) {
    return formatInt(stars) + "," + formatInt(status) + "," + formatReal(wpm) + "," +
           formatInt(levels);
}

std::string defaultLevelRecords() {
    std::string out;
    for (int level = 0; level < kLevelsPerStage; ++level) {
        if (level > 0) out += ';';
        out += formatInt(0) + "," + formatInt(level == 0 ? 1 : 0) + "," + formatReal(0.0f);
    }
    return out;
}

}  // namespace quill::records
