/*
 * Turns an engine keymap into a drawable keyboard and works out which keys type a given character.
 * The constructor lays out rows of slots, fills each character slot from the keymap by its XKB
 * name, then adds the space bar and, where a third level exists, AltGr. Fingers and home keys come
 * from a key's position alone. `strokeFor` searches the finished keys, first for one that types
 * the character directly, then through the keymap's dead key combinations. Finished layouts sit in
 * a process-wide map keyed by keymap contents, so the references and pointers handed out stay
 * valid, and `forLayout` adds a cache by id over it.
 */
#include "game/KeyboardLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "game/Utf8.h"

namespace quill {

namespace {

using Kind = KeyboardKey::Kind;
using engine::KeymapKey;

// Where the first letter key of each row starts (Q, A, Z on a US keyboard; the digit 1 on
// the top row): the columns from there decide the fingers, on every layout alike.
constexpr float kLetterStart[KeyboardLayout::kRows] = {1.0f, 1.5f, 1.75f, 2.25f, 0};
constexpr int kHomeRow = 2;
constexpr int kLetterColumns = 10;

// The US keymap compiled from xkb-data when the game was built.
constexpr const char kFallbackKeymap[] =
#include "FallbackKeymap.inc"
    ;

// Columns left of the first letter (backquote, tab, caps, left shift) go to the left pinky, and
// those past the tenth (brackets, enter, right shift) to the right pinky, so an out-of-range
// column never indexes the table.
Finger fingerForColumn(int column) {
    static constexpr Finger kByColumn[kLetterColumns] = {
        Finger::LeftPinky, Finger::LeftRing,   Finger::LeftMiddle, Finger::LeftIndex,
        Finger::LeftIndex, Finger::RightIndex, Finger::RightIndex, Finger::RightMiddle,
        Finger::RightRing, Finger::RightPinky};
    if (column < 0) return Finger::LeftPinky;
    if (column >= kLetterColumns) return Finger::RightPinky;
    return kByColumn[column];
}

// Tells whether a cap can show the capital alone: true for a and A, false for 1 and !. A missing
// shifted character (0) is never a pair.
bool isLetterPair(char32_t base, char32_t shifted) {
    if (shifted == 0 || base == shifted) return false;
    // a-z, the Latin-1 small letters (but the division sign), Greek and Cyrillic: the capital
    // is 0x20 below; Latin Extended-A pairs sit side by side, the capital first.
    if (base >= U'a' && base <= U'z') return shifted == base - 0x20;
    // For example é (0xE9) pairs with É (0xC9). The range stops before ÿ (0xFF), whose capital is
    // not 0x20 below it.
    if (base >= 0xE0 && base <= 0xFE && base != 0xF7) return shifted == base - 0x20;
    if (base >= 0x3B1 && base <= 0x44F) return shifted == base - 0x20;
    // For example š (0x161) pairs with Š (0x160).
    if (base >= 0x100 && base <= 0x17F) return shifted == base - 1;
    return false;
}

// Joins two cap lines, leaving out the line break when either is empty so that a lone character
// gets no blank line.
std::string lines(const std::string& top, const std::string& bottom) {
    if (top.empty()) return bottom;
    if (bottom.empty()) return top;
    return top + "\n" + bottom;
}

// Empty also for 0, the space and control characters, so an unused level adds nothing to a legend.
std::string drawable(char32_t c) {
    // Combining marks have nothing to stand on.
    return c > U' ' && !(c >= 0x300 && c <= 0x36F) ? encodeUtf8(c) : std::string();
}

// A cap shows its letter's capital, or its shifted character over its plain one, as printed
// keyboards show them.
std::string legendFor(const KeyboardKey& key) {
    // `base` and `shifted` stay 0 for dead levels, so a dead key falls through to the next line,
    // which reads `levels` and can still show its accent.
    if (isLetterPair(key.base, key.shifted)) return encodeUtf8(key.shifted);
    return lines(drawable(key.levels[1]), drawable(key.levels[0]));
}

// The AltGr characters, Shift+AltGr over AltGr, the latter alone where the former is its
// capital or itself again.
std::string altGrLegendFor(const KeyboardKey& key) {
    const std::string third = drawable(key.levels[2]);
    // Two unused levels are both 0 and so count as equal, which gives an empty legend.
    if (isLetterPair(key.levels[2], key.levels[3]) || key.levels[2] == key.levels[3]) return third;
    return lines(drawable(key.levels[3]), third);
}

// One cap before it is placed. The field order matters, as `rowsOf` fills slots by position.
struct Slot {
    std::string xkb;  // a key of the keymap, or "" for one of the named keys below
    Kind kind;
    const char* legend;
    const char* name;
    float width;
};

constexpr const char* kTab = "\u21E5";        // ⇥
constexpr const char* kCaps = "\u21EA";       // ⇪
constexpr const char* kShift = "\u21E7";      // ⇧
constexpr const char* kEnter = "\u21B5";      // ↵
constexpr const char* kBackspace = "\u232B";  // ⌫
// In key widths from the row's left edge. The bar ends at 3.75 + 6.25 = 10, where AltGr starts.
constexpr float kSpaceX = 3.75f;
constexpr float kSpaceWidth = 6.25f;
constexpr float kAltGrWidth = 1.25f;

Slot character(std::string xkb) {
    return {std::move(xkb), Kind::Character, "", "", 1};
}

// Both ends are included and the number is padded to two digits, as XKB names are: "AE", 1 to 12
// gives AE01 to AE12.
void addRun(std::vector<Slot>& row, const char* prefix, int from, int to) {
    for (int i = from; i <= to; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%s%02d", prefix, i);
        row.push_back(character(name));
    }
}

// The rows of a keyboard: ANSI (a 2-wide backspace, a 1.5-wide backslash, a 2.25-wide enter
// and left shift) or ISO (enter two rows high, drawn as its two parts, and a key beside a short
// left shift).
std::vector<std::vector<Slot>> rowsOf(bool iso) {
    // Four rows only: the constructor places the space bar's row itself. The widths in each row
    // must add up to `kWidth`, 15, in both forms; the ISO home row, for instance, is 1.75 + 11 + 1
    // + 1.25.
    std::vector<std::vector<Slot>> rows(4);
    rows[0].push_back(character("TLDE"));
    addRun(rows[0], "AE", 1, 12);
    rows[0].push_back({"", Kind::Backspace, kBackspace, "backspace", 2});
    rows[1].push_back({"", Kind::Other, kTab, "tab", 1.5f});
    addRun(rows[1], "AD", 1, 12);
    if (iso)
        rows[1].push_back({"", Kind::Other, kEnter, "enter", 1.5f});
    else
        rows[1].push_back({"BKSL", Kind::Character, "", "", 1.5f});
    rows[2].push_back({"", Kind::Other, kCaps, "caps", 1.75f});
    addRun(rows[2], "AC", 1, 11);
    if (iso) {
        rows[2].push_back(character("BKSL"));
        // The lower part of the ISO enter has no legend, since the upper part shows it, and a name
        // of its own because names are unique on a layout.
        rows[2].push_back({"", Kind::Other, "", "enter-lower", 1.25f});
    } else {
        rows[2].push_back({"", Kind::Other, kEnter, "enter", 2.25f});
    }
    // Both shifts are left unnamed here; `place` names them once it knows their side.
    rows[3].push_back({"", Kind::Shift, kShift, "", iso ? 1.25f : 2.25f});
    if (iso) rows[3].push_back(character("LSGT"));
    addRun(rows[3], "AB", 1, 10);
    rows[3].push_back({"", Kind::Shift, kShift, "", 2.75f});
    return rows;
}

// Needs `key.kind` set beforehand, as the thumb keys return early and only character keys can be
// home keys on the letter rows.
void place(KeyboardKey& key, int row, float x, float width) {
    key.row = row;
    key.x = x;
    key.width = width;
    if (key.kind == Kind::Space || key.kind == Kind::AltGr) {
        key.finger = Finger::Thumb;
        key.home = key.kind == Kind::Space;
        return;
    }
    // The 0.01 keeps a rounding error from dropping a key into the column before. The fourth home
    // row letter sits at 1.75 + 3 = 4.75, so its column is 3, the left index; the top left key at
    // 0 gets column -1.
    const int column = static_cast<int>(std::floor(x - kLetterStart[row] + 0.01f));
    key.finger = fingerForColumn(column);
    // Columns 4 and 5 (G and H on a US keyboard) are the index fingers' inner reach. Leaving them
    // out gives each finger a single home key.
    const bool homeColumn = column >= 0 && column < kLetterColumns && column != 4 && column != 5;
    key.home = row == kHomeRow && key.kind == Kind::Character && homeColumn;
    if (key.kind == Kind::Shift) key.name = isLeftHand(key.finger) ? "shift-left" : "shift-right";
}

// Copies every level as it is, then sets `base` and `shifted` only where the level types its
// character at once. `shifted` also needs Shift to be the level's sole modifier.
void fillFromKeymap(KeyboardKey& key, const KeymapKey& from) {
    for (std::size_t l = 0; l < KeyboardKey::kLevels; ++l) {
        key.levels[l] = from.chars[l];
        key.dead[l] = from.dead[l];
        key.mods[l] = from.mods[l];
    }
    if (!from.dead[0]) key.base = from.chars[0];
    if (!from.dead[1] && from.mods[1] == KeymapKey::kShift) key.shifted = from.chars[1];
}

// A static inside a function is built on first use, whatever order other statics start in. Entries
// are never removed, which is what keeps handed-out layouts alive.
std::map<std::string, std::unique_ptr<KeyboardLayout>>& made() {
    static std::map<std::string, std::unique_ptr<KeyboardLayout>> layouts;
    return layouts;
}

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
    return "";
}

// Relies on the enum running left to right with the thumb in the middle. The thumb itself counts
// as not left.
bool isLeftHand(Finger finger) {
    return finger < Finger::Thumb;
}

KeyboardLayout::KeyboardLayout(const engine::Keymap& keymap, bool fallback)
    : id_(keymap.layout.empty() ? "" : idOf(keymap.layout, keymap.variant)),
      name_(keymap.name.empty() ? "Keyboard" : keymap.name),
      fallback_(fallback),
      composes_(keymap.composes) {
    // US keyboards (Dvorak and Colemak included) have ANSI rows; the rest of the world ISO.
    const bool iso = keymap.layout != "us";
    bool anyAltGr = false;
    const auto rows = rowsOf(iso);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        float x = 0;
        for (const Slot& slot : rows[r]) {
            KeyboardKey key;
            key.kind = slot.kind;
            key.legend = slot.legend;
            key.name = slot.name;
            const std::string& xkb = slot.xkb;
            if (!xkb.empty()) {
                // A key the keymap lacks keeps its cap, blank, and takes its XKB name below.
                if (const KeymapKey* from = keymap.key(xkb)) {
                    fillFromKeymap(key, *from);
                    for (std::size_t l = 0; l < KeyboardKey::kLevels; ++l)
                        if (key.levels[l] && (key.mods[l] & KeymapKey::kAltGr)) anyAltGr = true;
                }
                key.legend = legendFor(key);
                key.altGrLegend = altGrLegendFor(key);
                const char32_t own = key.levels[0];
                key.name = own > U' ' ? encodeUtf8(own) : xkb;
                // Only keys already added are searched, so when two keys type the same plain
                // character the first in row order takes it as its name and the later one its XKB
                // name.
                if (keyNamed(key.name) >= 0) key.name = xkb;
            }
            place(key, static_cast<int>(r), x, slot.width);
            x += slot.width;
            key.xkbName = xkb;
            keys_.push_back(std::move(key));
        }
    }
    KeyboardKey space;
    space.kind = Kind::Space;
    space.name = "space";
    // The keymap goes in first and the plain level is overwritten after it, so the bar types a
    // space even when the keymap has no entry for it.
    if (const KeymapKey* from = keymap.key("SPCE")) fillFromKeymap(space, *from);
    space.base = U' ';
    space.levels[0] = U' ';
    place(space, kRows - 1, kSpaceX, kSpaceWidth);
    space.xkbName = "SPCE";
    space_ = static_cast<int>(keys_.size());
    keys_.push_back(std::move(space));
    // The right thumb's AltGr, drawn only where the keymap has a third level.
    if (anyAltGr) {
        KeyboardKey altGr;
        altGr.kind = Kind::AltGr;
        altGr.legend = "AltGr";
        altGr.name = "altgr";
        place(altGr, kRows - 1, kSpaceX + kSpaceWidth, kAltGrWidth);
        altGr_ = static_cast<int>(keys_.size());
        keys_.push_back(std::move(altGr));
    }
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].kind == Kind::Backspace) backspace_ = static_cast<int>(i);
    // The plainest dead key first, so a character two dead keys make takes the easier one.
    std::stable_sort(composes_.begin(), composes_.end(),
                     [](const auto& a, const auto& b) { return a.deadLevel < b.deadLevel; });
}

const KeyboardLayout& KeyboardLayout::usQwerty() {
    static const KeyboardLayout& layout = []() -> const KeyboardLayout& {
        auto keymap = engine::Keymap::parse(kFallbackKeymap);
        if (!keymap) {
            engine::log("Coach: the US keymap in the game's data is damaged; keys are blank");
            // An empty keymap still named "us" gets the ANSI rows and a working space bar, so
            // callers always have a layout to draw.
            keymap.emplace();
            keymap->layout = "us";
            keymap->name = "English (US)";
        }
        return fromKeymap(*keymap, true);
    }();
    return layout;
}

const KeyboardLayout* KeyboardLayout::forLayout(const std::string& layout,
                                                const std::string& variant) {
    // Asked again for the same layout, the answer is the layout made the first time.
    static std::map<std::string, const KeyboardLayout*> compiled;
    const std::string id = idOf(layout, variant);
    if (auto it = compiled.find(id); it != compiled.end()) return it->second;
    const KeyboardLayout* out = nullptr;
    if (auto keymap = engine::Keymap::compile(layout, variant)) out = &fromKeymap(*keymap);
    // A failure is stored too, as null, so a layout the system lacks is not compiled again at each
    // request.
    compiled[id] = out;
    return out;
}

const KeyboardLayout& KeyboardLayout::fromKeymap(const engine::Keymap& keymap, bool fallback) {
    // The prefix keeps the fallback apart from a player's identical US keymap, since the two
    // differ in `isFallback`.
    const std::string key = (fallback ? "fallback\n" : "") + keymap.serialize();
    auto& layouts = made();
    auto it = layouts.find(key);
    if (it == layouts.end())
        it = layouts.emplace(key, std::make_unique<KeyboardLayout>(keymap, fallback)).first;
    return *it->second;
}

std::string KeyboardLayout::idOf(const std::string& layout, const std::string& variant) {
    return variant.empty() ? layout : layout + "(" + variant + ")";
}

// Undoes `idOf`: in "ch(fr)" the bracket is at 2, so the layout is the first 2 characters and the
// variant the 6 - 2 - 2 = 2 after it. An unclosed bracket or an empty layout name gives null.
const KeyboardLayout* KeyboardLayout::byId(std::string_view id) {
    const std::string word(id);
    const auto open = word.find('(');
    if (word.empty()) return nullptr;
    if (open == std::string::npos) return forLayout(word, "");
    if (word.back() != ')' || open == 0) return nullptr;
    return forLayout(word.substr(0, open), word.substr(open + 1, word.size() - open - 2));
}

// `key` must be a valid index into `keys_`. Level 0 is taken to need no modifiers, whatever the
// keymap lists for it.
KeyStroke KeyboardLayout::strokeOf(int key, int level) const {
    const KeyboardKey& k = keys_[static_cast<std::size_t>(key)];
    const std::uint8_t mods = level > 0 ? k.mods[static_cast<std::size_t>(level)] : 0;
    KeyStroke stroke{key, -1, -1, k.finger};
    if (mods & KeymapKey::kShift) {
        // Shift is held by the other hand's pinky, so the pressing hand stays on its keys.
        const bool leftShift = !isLeftHand(k.finger);
        for (std::size_t j = 0; j < keys_.size(); ++j)
            if (keys_[j].kind == Kind::Shift && isLeftHand(keys_[j].finger) == leftShift)
                stroke.shift = static_cast<int>(j);
    }
    if (mods & KeymapKey::kAltGr) stroke.altGr = altGr_;
    return stroke;
}

// Levels are the outer loop, so a character that is plain on one key and shifted on another is
// typed plain, wherever the keys are. Within a level the first key in row order wins. Dead levels
// are passed over, since pressing one does not type its accent by itself.
std::optional<KeyStroke> KeyboardLayout::directStroke(char32_t c) const {
    for (int level = 0; level < KeyboardKey::kLevels; ++level)
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const KeyboardKey& k = keys_[i];
            if (k.kind != Kind::Character && k.kind != Kind::Space) continue;
            const auto l = static_cast<std::size_t>(level);
            if (!k.dead[l] && k.levels[l] == c) return strokeOf(static_cast<int>(i), level);
        }
    return std::nullopt;
}

std::optional<KeyStroke> KeyboardLayout::strokeFor(char32_t c) const {
    // Unused levels hold 0, so a search for 0 would match the first of them.
    if (c == 0) return std::nullopt;
    if (auto direct = directStroke(c)) return direct;
    for (const engine::KeymapCompose& compose : composes_) {
        if (compose.result != c) continue;
        const auto dead = std::find_if(keys_.begin(), keys_.end(), [&](const KeyboardKey& k) {
            return k.xkbName == compose.deadKey;
        });
        // A combination whose dead key is not drawn, or whose base character has no direct stroke,
        // is skipped, and a later one may still make the character.
        if (dead == keys_.end()) continue;
        auto base = directStroke(compose.base);
        if (!base) continue;
        // For é made from a dead acute and e, the result's `key` is the e key with its own
        // modifiers, and the acute goes into the `dead` fields with its separate ones.
        const KeyStroke first = strokeOf(static_cast<int>(dead - keys_.begin()), compose.deadLevel);
        base->deadKey = first.key;
        base->deadShift = first.shift;
        base->deadAltGr = first.altGr;
        base->deadFinger = first.finger;
        return base;
    }
    return std::nullopt;
}

int KeyboardLayout::keyNamed(std::string_view name) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].name == name) return static_cast<int>(i);
    return -1;
}

// For the thumb this finds the space bar, as AltGr is never marked as home.
int KeyboardLayout::homeKey(Finger finger) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].home && keys_[i].finger == finger) return static_cast<int>(i);
    return -1;
}

}  // namespace quill
