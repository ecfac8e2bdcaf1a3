/*
 * Builds three fixed keyboard tables and answers lookups on them. A builder places keys from left
 * to right, and a key's horizontal place decides its finger, its home mark and which shift it is,
 * so widths and key order carry meaning beyond drawing. The tables are made on first use and live
 * until the program ends, which lets callers keep pointers to them. Lookups scan the key list and
 * return indices into keys(), and detection compares the thirty letter places of the layouts with
 * a reported set.
 */
#include "game/KeyboardLayout.h"

#include <cmath>
#include <utility>

#include "game/Utf8.h"

namespace quill {

namespace {

using Kind = KeyboardKey::Kind;

// Where the first letter key of each row starts (Q, A, Z on a US keyboard; the digit 1 on
// the top row): the columns from there decide the fingers, on every layout alike.
constexpr float kLetterStart[KeyboardLayout::kRows] = {1.0f, 1.5f, 1.75f, 2.25f, 0};
constexpr int kHomeRow = 2;
constexpr int kLetterColumns = 10;

// Columns outside the ten letter places go to the nearer pinky: tab and caps fall below 0, while
// the US bracket keys start at 10. The two middle columns, 4 and 5, belong to the index fingers
// beside them.
Finger fingerForColumn(int column) {
    static constexpr Finger kByColumn[kLetterColumns] = {
        Finger::LeftPinky, Finger::LeftRing,   Finger::LeftMiddle, Finger::LeftIndex,
        Finger::LeftIndex, Finger::RightIndex, Finger::RightIndex, Finger::RightMiddle,
        Finger::RightRing, Finger::RightPinky};
    if (column < 0) return Finger::LeftPinky;
    if (column >= kLetterColumns) return Finger::RightPinky;
    return kByColumn[column];
}

bool isLetterPair(char32_t base, char32_t shifted) {
    // a-z and the Latin-1 small letters (but the division sign) with their capitals.
    if (base >= U'a' && base <= U'z') return shifted == base - 0x20;
    if (base >= 0xE0 && base <= 0xFE && base != 0xF7) return shifted == base - 0x20;
    return false;
}

std::string legendFor(char32_t base, char32_t shifted) {
    if (isLetterPair(base, shifted)) return encodeUtf8(shifted);
    if (shifted == 0) return encodeUtf8(base);
    if (base == 0) return encodeUtf8(shifted);
    return encodeUtf8(shifted) + "\n" + encodeUtf8(base);
}

/// Lays out rows left to right; fingers follow from the columns.
class Builder {
public:
    // Must be called before the first key is added: row_ starts at -1, and add() uses it as an
    // index into kLetterStart.
    Builder& row() {
        ++row_;
        x_ = 0;
        return *this;
    }
    Builder& special(Kind kind, const char* legend, const char* name, float width) {
        KeyboardKey key;
        key.kind = kind;
        key.legend = legend;
        key.name = name;
        add(std::move(key), width);
        return *this;
    }
    /// One key per character of `base`, shifted by the same place of `shifted` (a space there
    /// is no character); the last one `lastWidth` wide.
    Builder& chars(std::u32string_view base, std::u32string_view shifted, float lastWidth = 1) {
        for (std::size_t i = 0; i < base.size(); ++i) {
            KeyboardKey key;
            key.kind = Kind::Character;
            key.base = base[i];
            // A short shifted string or a space in it leaves 0, meaning no shifted character. The
            // first key of the French digit row uses this.
            key.shifted = i < shifted.size() && shifted[i] != U' ' ? shifted[i] : 0;
            key.legend = legendFor(key.base, key.shifted);
            key.name = encodeUtf8(key.base);
            add(std::move(key), i + 1 == base.size() ? lastWidth : 1);
        }
        return *this;
    }
    // Sets the position outright, leaving a gap to its left, where the other keys simply follow
    // one another.
    Builder& space(float x, float width) {
        x_ = x;
        KeyboardKey key;
        key.kind = Kind::Space;
        key.base = U' ';
        key.name = "space";
        add(std::move(key), width);
        return *this;
    }
    // Moves the keys out, so it is the builder's last call.
    std::vector<KeyboardKey> take() { return std::move(keys_); }

private:
    void add(KeyboardKey key, float width) {
        key.row = row_;
        key.x = x_;
        key.width = width;
        if (key.kind == Kind::Space) {
            key.finger = Finger::Thumb;
            key.home = true;
        } else {
            // The small addend keeps a rounding error just below a whole number from dropping a
            // key one column to the left. F on the US layout starts at 4.75, and less the row's
            // 1.75 that is column 3, the left index finger.
            const int column = static_cast<int>(std::floor(x_ - kLetterStart[row_] + 0.01f));
            key.finger = fingerForColumn(column);
            // Leaves out columns 4 and 5 (G and H on a US keyboard), which the index fingers only
            // reach for. That leaves one home key for each of the eight fingers, as homeKey()
            // expects.
            const bool homeColumn =
                column >= 0 && column < kLetterColumns && column != 4 && column != 5;
            key.home = row_ == kHomeRow && key.kind == Kind::Character && homeColumn;
        }
        // Needs the finger worked out above. A shift at the row's start has a negative column and
        // becomes the left one, and the one at 12.25 has column 10 and becomes the right one.
        if (key.kind == Kind::Shift)
            key.name = isLeftHand(key.finger) ? "shift-left" : "shift-right";
        x_ += width;
        keys_.push_back(std::move(key));
    }

    int row_ = -1;
    float x_ = 0;
    std::vector<KeyboardKey> keys_;
};

constexpr const char* kTab = "\u21E5";        // ⇥
constexpr const char* kCaps = "\u21EA";       // ⇪
constexpr const char* kShift = "\u21E7";      // ⇧
constexpr const char* kEnter = "\u21B5";      // ↵
constexpr const char* kBackspace = "\u232B";  // ⌫
constexpr float kSpaceX = 3.75f;
constexpr float kSpaceWidth = 6.25f;

}  // namespace

const char* fingerName(Finger finger) {
    switch (finger) {
        case Finger::LeftPinky:
            return "left pinky";
        case Finger::LeftRing:
            return "left ring";
        case Finger::LeftMiddle:
            return "left middle";
        case Finger::LeftIndex:
            return "left index";
        case Finger::Thumb:
            return "thumb";
        case Finger::RightIndex:
            return "right index";
        case Finger::RightMiddle:
            return "right middle";
        case Finger::RightRing:
            return "right ring";
        case Finger::RightPinky:
            return "right pinky";
    }
    // Reached only by a value outside the enum.
    return "";
}

bool isLeftHand(Finger finger) {
    // Relies on the enum listing the left-hand fingers before Thumb. The thumb itself counts as
    // not left.
    return finger < Finger::Thumb;
}

// ANSI rows: a 2-wide backspace, a 1.5-wide backslash, a 2.25-wide enter and left shift.
const KeyboardLayout& KeyboardLayout::usQwerty() {
    // The widths in each of the first four rows add up to 15, the layout's kWidth; the third is
    // 1.75 + 11 + 2.25. Characters and their shifted partners are matched by position, so the two
    // strings must stay aligned.
    static const KeyboardLayout layout("us", "US QWERTY", "QWERTY", [] {
        Builder b;
        b.row()
            .chars(U"`1234567890-=", U"~!@#$%^&*()_+")
            .special(Kind::Backspace, kBackspace, "backspace", 2);
        b.row()
            .special(Kind::Other, kTab, "tab", 1.5f)
            .chars(U"qwertyuiop[]\\", U"QWERTYUIOP{}|", 1.5f);
        b.row()
            .special(Kind::Other, kCaps, "caps", 1.75f)
            .chars(U"asdfghjkl;'", U"ASDFGHJKL:\"")
            .special(Kind::Other, kEnter, "enter", 2.25f);
        b.row()
            .special(Kind::Shift, kShift, "", 2.25f)
            .chars(U"zxcvbnm,./", U"ZXCVBNM<>?")
            .special(Kind::Shift, kShift, "", 2.75f);
        b.row().space(kSpaceX, kSpaceWidth);
        return b.take();
    }());
    return layout;
}

// ISO rows: enter two rows high (drawn as its two parts), an extra key beside a short left
// shift. Dead keys (^ and the accents) are shown but type nothing on their own.
const KeyboardLayout& KeyboardLayout::germanQwertz() {
    // The 1.25-wide left shift and the extra key after it together take 2.25, so Y starts exactly
    // where Z does on the US layout. Fingers and letterKeys() depend on that.
    static const KeyboardLayout layout("de", "German QWERTZ", "QWERTZ", [] {
        Builder b;
        b.row()
            .chars(U"^1234567890\u00DF\u00B4", U"\u00B0!\"\u00A7$%&/()=?`")
            .special(Kind::Backspace, kBackspace, "backspace", 2);
        b.row()
            .special(Kind::Other, kTab, "tab", 1.5f)
            .chars(U"qwertzuiop\u00FC+", U"QWERTZUIOP\u00DC*")
            .special(Kind::Other, kEnter, "enter", 1.5f);
        b.row()
            .special(Kind::Other, kCaps, "caps", 1.75f)
            .chars(U"asdfghjkl\u00F6\u00E4#", U"ASDFGHJKL\u00D6\u00C4'")
            .special(Kind::Other, "", "enter-lower", 1.25f);
        b.row()
            .special(Kind::Shift, kShift, "", 1.25f)
            .chars(U"<yxcvbnm,.-", U">YXCVBNM;:_")
            .special(Kind::Shift, kShift, "", 2.75f);
        b.row().space(kSpaceX, kSpaceWidth);
        return b.take();
    }());
    return layout;
}

// ISO rows as the German ones; the digits are the shifted characters of the top row.
const KeyboardLayout& KeyboardLayout::frenchAzerty() {
    static const KeyboardLayout layout("fr", "French AZERTY", "AZERTY", [] {
        Builder b;
        b.row()
            .chars(U"\u00B2&\u00E9\"'(-\u00E8_\u00E7\u00E0)=", U" 1234567890\u00B0+")
            .special(Kind::Backspace, kBackspace, "backspace", 2);
        b.row()
            .special(Kind::Other, kTab, "tab", 1.5f)
            .chars(U"azertyuiop^$", U"AZERTYUIOP\u00A8\u00A3")
            .special(Kind::Other, kEnter, "enter", 1.5f);
        b.row()
            .special(Kind::Other, kCaps, "caps", 1.75f)
            .chars(U"qsdfghjklm\u00F9*", U"QSDFGHJKLM%\u00B5")
            .special(Kind::Other, "", "enter-lower", 1.25f);
        b.row()
            .special(Kind::Shift, kShift, "", 1.25f)
            .chars(U"<wxcvbn,;:!", U">WXCVBN?./\u00A7")
            .special(Kind::Shift, kShift, "", 2.75f);
        b.row().space(kSpaceX, kSpaceWidth);
        return b.take();
    }());
    return layout;
}

const std::vector<const KeyboardLayout*>& KeyboardLayout::all() {
    // The first call builds any of the three tables not yet made. The order also settles ties in
    // detect(), where the earlier layout wins.
    static const std::vector<const KeyboardLayout*> layouts = {&usQwerty(), &germanQwertz(),
                                                               &frenchAzerty()};
    return layouts;
}

const KeyboardLayout* KeyboardLayout::byId(std::string_view id) {
    for (const KeyboardLayout* layout : all())
        if (layout->id() == id) return layout;
    return nullptr;
}

const KeyboardLayout* KeyboardLayout::detect(const std::u32string& reported) {
    // National variants move a few keys (Swiss QWERTZ, Belgian AZERTY, UK QWERTY); the letters
    // that name a layout (Y, Z, A, Q, W, M) decide.
    constexpr int kAllowedDifferences = 3;
    const std::size_t count = usQwerty().letterKeys().size();
    // letterKeys() returns the same length for every layout, so this one check keeps both strings
    // in range in the loop below.
    if (reported.size() != count) return nullptr;
    const KeyboardLayout* best = nullptr;
    // Starting one above the limit means that only a layout with at most three differences can be
    // chosen. A report equal to the US letters differs from the German ones in four places (Y, Z,
    // the semicolon and the slash), so German is ruled out even before the exact match is
    // considered.
    int bestDifferences = kAllowedDifferences + 1;
    for (const KeyboardLayout* layout : all()) {
        const std::u32string own = layout->letterKeys();
        int differences = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (own[i] != reported[i]) ++differences;
        if (differences < bestDifferences) {
            best = layout;
            bestDifferences = differences;
        }
    }
    return best;
}

KeyboardLayout::KeyboardLayout(std::string id, std::string name, std::string shortName,
                               std::vector<KeyboardKey> keys)
    : id_(std::move(id)),
      name_(std::move(name)),
      shortName_(std::move(shortName)),
      keys_(std::move(keys)) {
    // Remembers the two keys by index, which stays valid because the key list is not changed after
    // construction. An index stays -1 if the layout has no such key.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i].kind == Kind::Backspace) backspace_ = static_cast<int>(i);
        if (keys_[i].kind == Kind::Space) space_ = static_cast<int>(i);
    }
}

std::optional<KeyStroke> KeyboardLayout::strokeFor(char32_t c) const {
    // Zero marks a missing character in the table, so searching for it would match a key such as
    // tab or shift.
    if (c == 0) return std::nullopt;
    // Unshifted characters are searched across the whole layout first, so a character that needs
    // no shift is never given one. The space bar is found here too, through its base character.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].base == c) return KeyStroke{static_cast<int>(i), -1, keys_[i].finger};
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i].shifted != c) continue;
        // Shift is held by the other hand's pinky, so the pressing hand stays on its keys.
        const bool leftShift = !isLeftHand(keys_[i].finger);
        int shift = -1;
        for (std::size_t j = 0; j < keys_.size(); ++j) {
            if (keys_[j].kind != Kind::Shift) continue;
            if (isLeftHand(keys_[j].finger) == leftShift) shift = static_cast<int>(j);
        }
        return KeyStroke{static_cast<int>(i), shift, keys_[i].finger};
    }
    return std::nullopt;
}

int KeyboardLayout::keyNamed(std::string_view name) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns the first match, or -1 if the layout has no home key for that finger. The thumb matches
// the space bar, which is marked as home when it is added.
int KeyboardLayout::homeKey(Finger finger) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].home && keys_[i].finger == finger) return static_cast<int>(i);
    return -1;
}

std::u32string KeyboardLayout::letterKeys() const {
    // Places that no key fills stay zero, so the length is always thirty and a position keeps its
    // meaning.
    std::u32string out(static_cast<std::size_t>(3 * kLetterColumns), U'\0');
    for (const KeyboardKey& key : keys_) {
        // Only the three letter rows count. The row limits also keep the index computed below
        // inside the string.
        if (key.kind != Kind::Character || key.row < 1 || key.row > 3) continue;
        const float column = key.x - kLetterStart[key.row];
        const int at = static_cast<int>(std::lround(column));
        // Skips keys off the ten-column grid: the US bracket at 11.5 gives column 10, and the
        // extra key beside the short left shift gives -1. A key that starts between two columns is
        // dropped as well.
        if (std::fabs(column - static_cast<float>(at)) > 0.01f || at < 0 || at >= kLetterColumns)
            continue;
        // Rows follow one another in tens, so the first letter of the home row lands at 10 and
        // that of the row below at 20.
        out[static_cast<std::size_t>((key.row - 1) * kLetterColumns + at)] = key.base;
    }
    return out;
}

}  // namespace quill
