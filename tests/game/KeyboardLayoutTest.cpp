/*
 * Checks the lookup from a character to the keystroke that types it: the key, the shift and AltGr
 * held with it, the finger, and a dead key pressed first. Hand-written tables pin down a few US,
 * German and French strokes, and further tests cover ids, home keys and the geometry of the rows.
 * Where xkbcommon is built in, each stroke found for a larger set of characters is also replayed
 * on a separately compiled keymap, so the lookup is judged by a second reader of the same data.
 * Keys are passed around as indices into the layout's key list, with a negative index for no key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#ifdef QUILL_HAVE_XKB
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>
#endif

#include "engine/base/Value.h"
#include "engine/resource/Plist.h"
#include "game/KeyboardLayout.h"
#include "game/Utf8.h"

namespace quill {
namespace {

using Kind = KeyboardKey::Kind;

// Bound during static initialization, before a test runs. The case tables take its address, so it
// must refer to one long-lived layout.
const KeyboardLayout& us = KeyboardLayout::usQwerty();

// An index of -1, meaning no key, turns into a huge unsigned number here, so at() throws and the
// test fails instead of reading outside the list.
const KeyboardKey& keyAt(const KeyboardLayout& layout, int key) {
    return layout.keys().at(static_cast<std::size_t>(key));
}

// The compiled layout, or a skip where this build reads no keymaps.
#define COMPILED(var, layout, variant)                                           \
    if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";       \
    const KeyboardLayout* var##Ptr = KeyboardLayout::forLayout(layout, variant); \
    ASSERT_NE(var##Ptr, nullptr) << layout;                                      \
    const KeyboardLayout& var = *var##Ptr

// Which hand holds shift, so that a table row need not know the key's index.
enum class Shift { None, Left, Right };

// The side comes from the finger assigned to the shift key, not from its name. The kind check is
// not fatal, so a wrong key is reported and still gets a side.
Shift shiftOf(const KeyboardLayout& layout, int shift) {
    if (shift < 0) return Shift::None;
    EXPECT_EQ(keyAt(layout, shift).kind, Kind::Shift);
    return isLeftHand(keyAt(layout, shift).finger) ? Shift::Left : Shift::Right;
}

// A cap's two legends: "legend | AltGr legend", or the first alone.
std::string capText(const KeyboardKey& key) {
    return key.altGrLegend.empty() ? key.legend : key.legend + " | " + key.altGrLegend;
}

// In the expected caps a newline parts the upper legend from the lower one. For example, the
// German row for U+00EA wants the E key with no shift or AltGr under the left middle finger, after
// the dead key whose cap reads a degree sign above a circumflex.
TEST(KeyboardLayout, NamesTheKeyItsModifiersAndTheFingerForEachCharacter) {
    // The macro can leave the test from here, so in a build without keymaps the US rows below are
    // skipped too.
    COMPILED(de, "de", "");
    COMPILED(fr, "fr", "");
    using F = Finger;
    struct Case {
        const KeyboardLayout* layout;
        char32_t c;
        const char* legend;  // of the key pressed: its legend | its AltGr legend
        Shift shift;
        bool altGr;
        Finger finger;
        const char* deadLegend;  // of the dead key pressed first, "" for none
    } cases[] = {
        {&us, U'f', "F", Shift::None, false, F::LeftIndex, ""},
        {&us, U'T', "T", Shift::Right, false, F::LeftIndex, ""},
        {&us, U'J', "J", Shift::Left, false, F::RightIndex, ""},
        {&us, U' ', "", Shift::None, false, F::Thumb, ""},
        {&us, U'\'', "\"\n'", Shift::None, false, F::RightPinky, ""},
        {&us, U'?', "?\n/", Shift::Left, false, F::RightPinky, ""},
        {&us, U'!', "!\n1", Shift::Right, false, F::LeftPinky, ""},
        {&us, U'6', "^\n6", Shift::None, false, F::RightIndex, ""},
        {&de, U'z', "Z | \u00A5\n\u2190", Shift::None, false, F::RightIndex, ""},
        {&de, U'\'', "'\n# | \u02D8\n\u2019", Shift::Left, false, F::RightPinky, ""},
        {&de, U'?', "?\n\u00DF | \u00BF\n\\", Shift::Left, false, F::RightPinky, ""},
        {&de, U'@', "Q | \u03A9\n@", Shift::None, true, F::LeftPinky, ""},
        {&de, U'\u20AC', "E | \u20AC", Shift::None, true, F::LeftMiddle, ""},
        {&de, U'{', "/\n7 | \u215E\n{", Shift::None, true, F::RightIndex, ""},
        {&de, U'\u00EA', "E | \u20AC", Shift::None, false, F::LeftMiddle,
         "\u00B0\n^ | \u2033\n\u2032"},
        {&fr, U'a', "A | \u00E6", Shift::None, false, F::LeftPinky, ""},
        {&fr, U'M', "M | \u00BA\n\u00B5", Shift::Left, false, F::RightPinky, ""},
        {&fr, U'@', "0\n\u00E0 | \u00B0\n@", Shift::None, true, F::RightPinky, ""},
        {&fr, U'\u00E9', "2\n\u00E9 | \u215B\n~", Shift::None, false, F::LeftRing, ""},
        {&fr, U'\u00EA', "E | \u00A2\n\u20AC", Shift::None, false, F::LeftMiddle,
         "\u00A8\n^ | \u00B0\n\u00A8"},
        {&fr, U'\u00CF', "I | \u0131\n\u2192", Shift::Left, false, F::RightMiddle,
         "\u00A8\n^ | \u00B0\n\u00A8"},
    };
    for (const auto& c : cases) {
        const std::string what = c.layout->name() + " '" + encodeUtf8(c.c) + "'";
        const auto stroke = c.layout->strokeFor(c.c);
        // Fatal, because the lines below dereference the stroke.
        ASSERT_TRUE(stroke) << what;
        EXPECT_EQ(capText(keyAt(*c.layout, stroke->key)), c.legend) << what;
        EXPECT_EQ(stroke->finger, c.finger) << what;
        // The finger is kept both in the stroke and on the key, and the two must agree.
        EXPECT_EQ(keyAt(*c.layout, stroke->key).finger, c.finger) << what;
        EXPECT_EQ(shiftOf(*c.layout, stroke->shift), c.shift) << what;
        EXPECT_EQ(stroke->altGr >= 0, c.altGr) << what;
        if (stroke->altGr >= 0) {
            EXPECT_EQ(stroke->altGr, c.layout->altGrKey()) << what;
        }
        // Tests the first character of the string, so "" means that no dead key is expected and
        // the stroke must then hold -1.
        if (*c.deadLegend) {
            ASSERT_GE(stroke->deadKey, 0) << what;
            EXPECT_EQ(capText(keyAt(*c.layout, stroke->deadKey)), c.deadLegend) << what;
            EXPECT_EQ(stroke->deadStep().key, stroke->deadKey);
        } else {
            EXPECT_EQ(stroke->deadKey, -1) << what;
        }
    }
}

// A character out of reach must give an empty result, not the nearest key. The euro sign shows
// that this depends on the layout: it has no stroke on US, while German makes it with AltGr and E.
// NUL and newline must have none either.
TEST(KeyboardLayout, CharactersTheKeymapCannotMakeHaveNoStroke) {
    COMPILED(de, "de", "");
    struct Case {
        const KeyboardLayout* layout;
        char32_t c;
    } cases[] = {
        {&us, U'\u00E9'}, {&us, U'\0'},     {&us, U'\n'},
        {&us, U'\u20AC'}, {&de, U'\u0416'}, {&de, 0x1F600},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.layout->strokeFor(c.c))
            << c.layout->name() << " U+" << std::hex << static_cast<unsigned>(c.c);
}

// Guards the built-in US table against drifting from the keymap data that it stands in for.
TEST(KeyboardLayout, TheFallbackIsTheUsKeymapOfXkbData) {
    EXPECT_TRUE(us.isFallback());
    EXPECT_EQ(us.name(), "English (US)");
    EXPECT_EQ(us.id(), "us");
    EXPECT_EQ(us.altGrKey(), -1) << "US has no third level";
    // The checks above run in each build; the comparison from here on needs a compiled keymap.
    COMPILED(compiled, "us", "");
    EXPECT_FALSE(compiled.isFallback());
    // Fatal, because the loop indexes both lists with the same number. Pairing by index also means
    // that both must list their keys in the same order.
    ASSERT_EQ(compiled.keys().size(), us.keys().size());
    for (std::size_t i = 0; i < us.keys().size(); ++i) {
        EXPECT_EQ(us.keys()[i].levels, compiled.keys()[i].levels) << us.keys()[i].name;
        EXPECT_EQ(us.keys()[i].legend, compiled.keys()[i].legend) << us.keys()[i].name;
    }
}

TEST(KeyboardLayout, IdsNameALayoutAndItsVariant) {
    EXPECT_EQ(KeyboardLayout::idOf("ch", "fr"), "ch(fr)");
    EXPECT_EQ(KeyboardLayout::idOf("de", ""), "de");
    // In turn: an empty id, an unknown layout, an unclosed bracket, a variant without a layout,
    // and a known layout with an unknown variant.
    for (const char* bad : {"", "klingon", "de(", "(fr)", "us(nosuch)"})
        EXPECT_EQ(KeyboardLayout::byId(bad), nullptr) << bad;
    COMPILED(swiss, "ch", "fr");
    // Compares addresses: looking a layout up by id or by its parts must give the same object.
    EXPECT_EQ(KeyboardLayout::byId("ch(fr)"), &swiss);
    EXPECT_EQ(swiss.id(), "ch(fr)");
    EXPECT_EQ(swiss.name(), "French (Switzerland)");
}

// Home keys belong to places on the board. The left little finger rests on "a" in the US layout
// but on "q" in the French one, which has that letter in the same place.
TEST(KeyboardLayout, FingersFollowTheKeysPlaceWhateverItsLegend) {
    COMPILED(de, "de", "");
    COMPILED(fr, "fr", "");
    COMPILED(dvorak, "us", "dvorak");
    // Keyed by address, so the order of the visits is not fixed; each entry is checked on its own.
    const std::map<const KeyboardLayout*, std::string> homeRow = {
        {&us, "a s d f j k l ;"},
        {&de, "a s d f j k l \u00F6"},
        {&fr, "q s d f j k l m"},
        {&dvorak, "a o e u h t n s"},
    };
    for (const auto& [layout, expected] : homeRow) {
        std::string legends;
        // The names are joined in the order of the enum, so the expected strings rely on it
        // running from the left little finger to the left index, then from the right index to the
        // right little finger.
        for (int f = 0; f < kFingerCount; ++f) {
            const auto finger = static_cast<Finger>(f);
            const int key = layout->homeKey(finger);
            ASSERT_GE(key, 0) << layout->name() << " " << fingerName(finger);
            EXPECT_EQ(keyAt(*layout, key).finger, finger);
            // The thumb's home is the space bar, which is checked here and left out of the joined
            // names.
            if (finger == Finger::Thumb) {
                EXPECT_EQ(key, layout->spaceKey());
                continue;
            }
            legends += (legends.empty() ? "" : " ") + keyAt(*layout, key).name;
        }
        EXPECT_EQ(legends, expected) << layout->name();
    }
}

TEST(KeyboardLayout, RowsFillTheKeyboardsWidthWithoutOverlapping) {
    COMPILED(de, "de", "");
    COMPILED(dvorak, "us", "dvorak");
    for (const KeyboardLayout* layout : {&us, &de, &dvorak}) {
        // The right edge reached so far in each row. It starts at 0, so the first key of a row
        // must begin at the left border unless it is the space bar.
        float rowEnd[KeyboardLayout::kRows] = {};
        for (const KeyboardKey& key : layout->keys()) {
            ASSERT_GE(key.row, 0);
            ASSERT_LT(key.row, KeyboardLayout::kRows);
            const auto row = static_cast<std::size_t>(key.row);
            // The space bar may leave a gap before it; other keys must start exactly where their
            // left neighbour in the list ended. This also requires the keys of a row to be listed
            // from left to right.
            if (key.kind != Kind::Space) {
                EXPECT_FLOAT_EQ(key.x, rowEnd[row]) << layout->name() << " " << key.legend;
            }
            rowEnd[row] = key.x + key.width;
        }
        // Only the first four rows must reach the full width.
        for (int row = 0; row < 4; ++row)
            EXPECT_FLOAT_EQ(rowEnd[row], KeyboardLayout::kWidth) << layout->name() << row;
        EXPECT_GE(layout->backspaceKey(), 0);
        // If two keys shared a name, the lookup could return only one index for both, so one of
        // them would fail here.
        for (std::size_t i = 0; i < layout->keys().size(); ++i)
            EXPECT_EQ(layout->keyNamed(layout->keys()[i].name), static_cast<int>(i))
                << layout->name() << " names \"" << layout->keys()[i].name << "\" twice";
        // On the US and German layouts P and Q lie under different hands, so both shift keys get
        // used.
        for (char32_t capital : {U'P', U'Q'}) {  // the other hand holds shift
            const auto stroke = layout->strokeFor(capital);
            EXPECT_NE(isLeftHand(keyAt(*layout, stroke->shift).finger),
                      isLeftHand(keyAt(*layout, stroke->key).finger))
                << layout->name();
        }
        EXPECT_EQ(layout->keyNamed("nothing"), -1);
        EXPECT_EQ(keyAt(*layout, layout->spaceKey()).base, U' ');
    }
    EXPECT_EQ(keyAt(de, de.altGrKey()).name, "altgr");
}

#ifdef QUILL_HAVE_XKB

/// Types strokes on xkbcommon's own state for a layout compiled from xkb-data: the
/// modifiers' keys held, the key pressed, a dead key's sequence through the Compose table.
class XkbTyper {
public:
    // Failures are not reported here but leave a null pointer for ok() to find. The Compose locale
    // is fixed, so the dead-key results do not follow the locale of the machine running the test.
    XkbTyper(const std::string& layout, const std::string& variant) {
        context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        xkb_rule_names names{};
        names.model = "pc105";
        names.layout = layout.c_str();
        names.variant = variant.c_str();
        keymap_.reset(
            xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        compose_.reset(xkb_compose_table_new_from_locale(context_.get(), "en_US.UTF-8",
                                                         XKB_COMPOSE_COMPILE_NO_FLAGS));
    }
    // Must be true before type() or onAKey() is called, since both use the keymap unchecked.
    bool ok() const { return keymap_ && compose_; }

    /// The character the stroke makes; 0 for none.
    char32_t type(const KeyboardLayout& layout, const KeyStroke& stroke) const {
        // Both states are new for each call, so no held modifier or half-finished sequence carries
        // over from an earlier stroke.
        std::unique_ptr<xkb_state, void (*)(xkb_state*)> state(xkb_state_new(keymap_.get()),
                                                               xkb_state_unref);
        std::unique_ptr<xkb_compose_state, void (*)(xkb_compose_state*)> compose(
            xkb_compose_state_new(compose_.get(), XKB_COMPOSE_STATE_NO_FLAGS),
            xkb_compose_state_unref);
        // The modifiers must go down before the symbol is read, because the state picks the key's
        // level from them. The key itself is only looked up, never sent as an event.
        auto press = [&](int key, int shift, int altGr) {
            std::vector<xkb_keycode_t> held;
            if (shift >= 0)
                held.push_back(code(keyAt(layout, shift).name == "shift-left" ? "LFSH" : "RTSH"));
            if (altGr >= 0) held.push_back(code("RALT"));
            for (xkb_keycode_t c : held) xkb_state_update_key(state.get(), c, XKB_KEY_DOWN);
            const xkb_keysym_t sym =
                xkb_state_key_get_one_sym(state.get(), code(keyAt(layout, key).xkbName));
            for (xkb_keycode_t c : held) xkb_state_update_key(state.get(), c, XKB_KEY_UP);
            return sym;
        };
        if (stroke.deadKey < 0)
            return xkb_keysym_to_utf32(press(stroke.key, stroke.shift, stroke.altGr));
        xkb_compose_state_feed(compose.get(),
                               press(stroke.deadKey, stroke.deadShift, stroke.deadAltGr));
        xkb_compose_state_feed(compose.get(), press(stroke.key, stroke.shift, stroke.altGr));
        // A sequence that is unfinished or cancelled counts as making nothing.
        if (xkb_compose_state_get_status(compose.get()) != XKB_COMPOSE_COMPOSED) return 0;
        return xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(compose.get()));
    }

    /// Whether any level of any key of the typing area types `c` itself.
    bool onAKey(const KeyboardLayout& layout, char32_t c) const {
        // Looks at single keys only, so a character that needs a dead key is not found here.
        for (const KeyboardKey& key : layout.keys()) {
            if (key.xkbName.empty()) continue;
            const xkb_keycode_t k = code(key.xkbName);
            // The keymap is compiled from one layout, hence layout index 0 in these calls.
            for (xkb_level_index_t l = 0; l < xkb_keymap_num_levels_for_key(keymap_.get(), k, 0);
                 ++l) {
                const xkb_keysym_t* syms = nullptr;
                // The count is tested first, so syms[0] is read only when the level holds exactly
                // one symbol.
                if (xkb_keymap_key_get_syms_by_level(keymap_.get(), k, 0, l, &syms) == 1 &&
                    xkb_keysym_to_utf32(syms[0]) == c)
                    return true;
            }
        }
        return false;
    }

private:
    xkb_keycode_t code(const std::string& name) const {
        return xkb_keymap_key_by_name(keymap_.get(), name.c_str());
    }

    // A deleter that carries its release function as a template argument, so the pointers below
    // can be default-constructed and filled with reset(). Each gives back the one reference that
    // its creating call returned.
    template <typename T, void (*Free)(T*)>
    struct Unref {
        void operator()(T* p) const { Free(p); }
    };
    std::unique_ptr<xkb_context, Unref<xkb_context, xkb_context_unref>> context_;
    std::unique_ptr<xkb_keymap, Unref<xkb_keymap, xkb_keymap_unref>> keymap_;
    std::unique_ptr<xkb_compose_table, Unref<xkb_compose_table, xkb_compose_table_unref>> compose_;
};

// Returns each distinct character once, in code point order, because the set sorts them.
std::u32string paragraphCharacters() {
    std::set<char32_t> seen;
    // A std::function rather than a plain lambda, since it has to call itself by name. Only string
    // values are collected: map keys are passed over, and other types add nothing.
    std::function<void(const engine::Value&)> walk = [&](const engine::Value& v) {
        if (v.getType() == engine::Value::Type::String) {
            for (char32_t c : decodeUtf8(v.asString())) seen.insert(c);
        } else if (v.getType() == engine::Value::Type::Map) {
            for (const auto& [key, child] : v.asValueMap()) walk(child);
        } else if (v.getType() == engine::Value::Type::Vector) {
            for (const auto& child : v.asValueVector()) walk(child);
        }
    };
    walk(engine::plist::readFile(QUILL_SOURCE_DIR "/assets/ParagraphText.plist"));
    return {seen.begin(), seen.end()};
}

// Returns an empty string on success and the complaint otherwise, so comparing it with "" prints
// the reason. The other case lies 0x20 away for letters such as U+00E9 and U+00C9, and 1 away for
// pairs such as U+0105 and U+0104.
std::string legendShows(const KeyboardKey& key, char32_t c) {
    // A letter's cap shows one of its cases.
    for (char32_t shown : {c, static_cast<char32_t>(c - 0x20), static_cast<char32_t>(c + 0x20),
                           static_cast<char32_t>(c - 1), static_cast<char32_t>(c + 1)})
        if (capText(key).find(encodeUtf8(shown)) != std::string::npos) return "";
    return "legend \"" + capText(key) + "\" lacks it";
}

TEST(KeyboardLayout, EveryLayoutMakesWhatXkbDataSaysWithTheModifiersItNeeds) {
    if (!engine::Keymap::available()) GTEST_SKIP() << "built without xkb";
    const std::u32string paragraphs = paragraphCharacters();
    // With too few characters the loop below would pass while checking almost nothing.
    ASSERT_GT(paragraphs.size(), 50u) << "the paragraphs did not load";
    struct Case {
        const char* layout;
        const char* variant;
        const char* name;
        const char* makes;        // letters the layout is known for, dead keys' included
        const char* unreachable;  // paragraph characters the keymap cannot make
    } cases[] = {
        {"us", "", "English (US)", "", ""},
        {"gb", "", "English (UK)", "\u00E9\u00C1", ""},
        {"de", "", "German", "\u00E4\u00F6\u00FC\u00DF\u00C4\u00EA\u00E9\u00E8", ""},
        {"fr", "", "French", "\u00E9\u00E8\u00E0\u00F9\u00E7\u00EA\u00EE\u00EF\u00FF", ""},
        {"es", "", "Spanish", "\u00F1\u00D1\u00E1\u00E9\u00ED\u00F3\u00FA\u00FC\u00E7", ""},
        {"it", "", "Italian", "\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9", ""},
        {"se", "", "Swedish", "\u00E5\u00E4\u00F6\u00C5\u00E9\u00FC", ""},
        {"no", "", "Norwegian", "\u00E5\u00E6\u00F8\u00C6\u00E9", ""},
        {"dk", "", "Danish", "\u00E5\u00E6\u00F8\u00D8\u00E9", ""},
        {"fi", "", "Finnish", "\u00E5\u00E4\u00F6\u00C4", ""},
        {"ch", "", "German (Switzerland)", "\u00FC\u00F6\u00E4\u00E9\u00E0\u00E8\u00EA", ""},
        {"ch", "fr", "French (Switzerland)", "\u00E8\u00E9\u00E0\u00FC\u00F6\u00EA", ""},
        {"cz", "", "Czech", "\u00E1\u00ED\u00E9\u00FD\u00FA", ""},
        {"pl", "", "Polish", "\u00F3\u00D3", ""},
        {"pt", "", "Portuguese", "\u00E7\u00E3\u00F5\u00E1\u00EA", ""},
        {"be", "", "Belgian", "\u00E9\u00E8\u00E0\u00E7\u00EA\u00EB", ""},
        {"us", "intl", "English (US, intl., with dead keys)", "\u00E9\u00E1\u00F1\u00E7\u00E4", ""},
        {"us", "dvorak", "English (Dvorak)", "", ""},
        {"us", "colemak", "English (Colemak)", "", ""},
    };
    std::u32string latin1;
    // The accented capitals and small letters of Latin-1, 62 in all; the two code points left out
    // are the multiplication and division signs.
    for (char32_t c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7) latin1 += c;
    for (const Case& c : cases) {
        const std::string what = std::string(c.layout) + "(" + c.variant + ")";
        const KeyboardLayout* layout = KeyboardLayout::forLayout(c.layout, c.variant);
        ASSERT_NE(layout, nullptr) << what;
        EXPECT_EQ(layout->name(), c.name);
        // Compiles its own keymap from the same names, so its answers do not come from the layout
        // under test.
        XkbTyper typer(c.layout, c.variant);
        ASSERT_TRUE(typer.ok()) << what;
        std::string unreachable;
        for (char32_t ch : paragraphs + latin1) {
            const std::string where = what + " '" + encodeUtf8(ch) + "'";
            const auto stroke = layout->strokeFor(ch);
            // Having no stroke is accepted only if no key types the character by itself. A
            // paragraph character is also noted, to be compared with the row's last column.
            if (!stroke) {
                if (paragraphs.find(ch) != std::u32string::npos) unreachable += encodeUtf8(ch);
                EXPECT_FALSE(typer.onAKey(*layout, ch)) << where << " is on a key but not lit";
                continue;
            }
            // What the panel lights, typed on xkbcommon's own state, makes the character.
            EXPECT_EQ(typer.type(*layout, *stroke), ch) << where;
            // Its cap shows it; a dead key's character shows the accent on the dead key.
            const KeyboardKey& key = keyAt(*layout, stroke->key);
            // With a dead key the pressed cap shows only the base letter, so it is enough that the
            // dead key has some legend. The space bar is exempt because its cap is blank.
            if (stroke->deadKey >= 0) {
                EXPECT_FALSE(capText(keyAt(*layout, stroke->deadKey)).empty()) << where;
            } else if (key.kind != Kind::Space) {
                EXPECT_EQ(legendShows(key, ch), "") << where;
            }
        }
        // The last column is empty in each row, so every listed layout must be able to type the
        // whole of the paragraphs.
        EXPECT_EQ(unreachable, c.unreachable) << what;
        // Only asks for a stroke. These letters all lie in the Latin-1 range above, so the loop
        // has already typed the strokes that exist.
        for (char32_t ch : decodeUtf8(c.makes))
            EXPECT_TRUE(layout->strokeFor(ch)) << what << " makes '" << encodeUtf8(ch) << "'";
    }
}

#endif

}  // namespace
}  // namespace quill
