/*
 * Checks the keyboard layouts and the UTF-8 helpers they are shown with. The layout tests go from
 * detection and lookup by id to the stroke for a character, meaning its key, its finger and the
 * shift to hold, and then to the geometry of the rows. Strokes and home keys are indices into a
 * layout's keys(), so the tests follow them there to compare legends and fingers. The last tests
 * cover encoding, decoding and counting, including how broken bytes are handled.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/KeyboardLayout.h"
#include "game/Utf8.h"

namespace quill {
namespace {

// The tests compare addresses, so detect and byId have to return these same shared objects and not
// copies.
const KeyboardLayout& us = KeyboardLayout::usQwerty();
const KeyboardLayout& de = KeyboardLayout::germanQwertz();
const KeyboardLayout& fr = KeyboardLayout::frenchAzerty();

// A report with the key at `at` typing nothing.
std::u32string withBlank(std::u32string keys, std::size_t at) {
    // `at` must be below the length, as the index is not checked.
    keys[at] = U'\0';
    return keys;
}

TEST(KeyboardLayout, DetectsTheLayoutFromTheLetterKeysTheSystemReports) {
    struct Case {
        const char* what;
        // Thirty characters, ten for each letter row from the top row down; index 19 is therefore
        // the last key of the middle row.
        std::u32string keys;
        const KeyboardLayout* layout;
    } cases[] = {
        {"US", U"qwertyuiopasdfghjkl;zxcvbnm,./", &us},
        {"German", U"qwertzuiopasdfghjkl\u00F6yxcvbnm,.-", &de},
        {"Swiss German (\u00E9 for \u00F6)", U"qwertzuiopasdfghjkl\u00E9yxcvbnm,.-", &de},
        {"French", U"azertyuiopqsdfghjklmwxcvbn,;:!", &fr},
        {"Belgian (= for !)", U"azertyuiopqsdfghjklmwxcvbn,;:=", &fr},
        {"a US keyboard with a key that types nothing",
         withBlank(U"qwertyuiopasdfghjkl;zxcvbnm,./", 19), &us},
        {"Dvorak", U"',.pyfgcrlaoeuidhtns;qjkxbmwvz", nullptr},
        {"nothing known", U"", nullptr},
        {"too short", U"qwertyuiop", nullptr},
        {"all blank", std::u32string(30, U'\0'), nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyboardLayout::detect(c.keys), c.layout) << c.what;
    // Each layout's own report must lead back to it, so a new layout may not look like an existing
    // one to detect.
    for (const KeyboardLayout* layout : KeyboardLayout::all())
        EXPECT_EQ(KeyboardLayout::detect(layout->letterKeys()), layout) << layout->name();
}

TEST(KeyboardLayout, LayoutsAreFoundByTheirIdsOnly) {
    EXPECT_EQ(KeyboardLayout::byId("us"), &us);
    EXPECT_EQ(KeyboardLayout::byId("de"), &de);
    EXPECT_EQ(KeyboardLayout::byId("fr"), &fr);
    // The match is exact: neither case nor a trailing space is forgiven.
    for (const char* other : {"", "US", "dvorak", "de ", "auto"})
        EXPECT_EQ(KeyboardLayout::byId(other), nullptr) << other;
}

enum class Shift { None, Left, Right };

TEST(KeyboardLayout, NamesTheKeyTheShiftAndTheFingerForEachCharacter) {
    using F = Finger;
    struct Case {
        const KeyboardLayout* layout;
        char32_t c;
        // The shifted character comes first and the plain one after the line break. Letter keys
        // show just the capital, and the space bar has an empty legend.
        const char* legend;  // of the key pressed
        Shift shift;
        Finger finger;
    } cases[] = {
        {&us, U'f', "F", Shift::None, F::LeftIndex},
        {&us, U'T', "T", Shift::Right, F::LeftIndex},
        {&us, U'J', "J", Shift::Left, F::RightIndex},
        {&us, U'a', "A", Shift::None, F::LeftPinky},
        {&us, U' ', "", Shift::None, F::Thumb},
        {&us, U'\'', "\"\n'", Shift::None, F::RightPinky},
        {&us, U'?', "?\n/", Shift::Left, F::RightPinky},
        {&us, U':', ":\n;", Shift::Left, F::RightPinky},
        {&us, U'!', "!\n1", Shift::Right, F::LeftPinky},
        {&us, U'-', "_\n-", Shift::None, F::RightPinky},
        {&us, U',', "<\n,", Shift::None, F::RightMiddle},
        {&us, U'.', ">\n.", Shift::None, F::RightRing},
        {&us, U'6', "^\n6", Shift::None, F::RightIndex},
        {&de, U'z', "Z", Shift::None, F::RightIndex},
        {&de, U'y', "Y", Shift::None, F::LeftPinky},
        {&de, U'\'', "'\n#", Shift::Left, F::RightPinky},
        {&de, U':', ":\n.", Shift::Left, F::RightRing},
        {&de, U'?', "?\n\u00DF", Shift::Left, F::RightPinky},
        {&de, U'-', "_\n-", Shift::None, F::RightPinky},
        {&de, U'\u00D6', "\u00D6", Shift::Left, F::RightPinky},
        {&fr, U'a', "A", Shift::None, F::LeftPinky},
        {&fr, U'q', "Q", Shift::None, F::LeftPinky},
        {&fr, U'M', "M", Shift::Left, F::RightPinky},
        {&fr, U'.', ".\n;", Shift::Left, F::RightMiddle},
        {&fr, U'?', "?\n,", Shift::Left, F::RightIndex},
        {&fr, U'!', "\u00A7\n!", Shift::None, F::RightPinky},
        {&fr, U'\'', "4\n'", Shift::None, F::LeftIndex},
        {&fr, U'1', "1\n&", Shift::Right, F::LeftPinky},
        {&fr, U'\u00E9', "2\n\u00E9", Shift::None, F::LeftRing},
    };
    for (const auto& c : cases) {
        const std::string what = c.layout->shortName() + " '" + encodeUtf8(c.c) + "'";
        const auto stroke = c.layout->strokeFor(c.c);
        ASSERT_TRUE(stroke) << what;
        const auto& keys = c.layout->keys();
        // at() throws on a bad index, so a wrong stroke fails the test instead of reading outside
        // the keys.
        EXPECT_EQ(keys.at(static_cast<std::size_t>(stroke->key)).legend, c.legend) << what;
        EXPECT_EQ(stroke->finger, c.finger) << what;
        EXPECT_EQ(keys.at(static_cast<std::size_t>(stroke->key)).finger, c.finger) << what;
        Shift shift = Shift::None;
        // A negative index means no shift is held.
        if (stroke->shift >= 0) {
            const auto& held = keys.at(static_cast<std::size_t>(stroke->shift));
            EXPECT_EQ(held.kind, KeyboardKey::Kind::Shift) << what;
            // The side is taken from the finger that holds the shift. In the table it is the hand
            // opposite the one that types: T on the US layout is a left index key, so the right
            // shift is held.
            shift = isLeftHand(held.finger) ? Shift::Left : Shift::Right;
        }
        EXPECT_EQ(shift, c.shift) << what;
    }
}

// The stroke is empty, not a nearest match: the US layout does not offer its E key for U+00E9.
// Control characters and code points above 16 bits give the same result.
TEST(KeyboardLayout, CharactersWithoutAKeyHaveNoStroke) {
    struct Case {
        const KeyboardLayout* layout;
        char32_t c;
    } cases[] = {
        {&us, U'\u00E9'}, {&us, U'\0'}, {&us, U'\n'},     {&de, U'@'},
        {&de, U'['},      {&fr, U'~'},  {&fr, U'\u00C9'}, {&fr, 0x1F600},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.layout->strokeFor(c.c))
            << c.layout->shortName() << " U+" << std::hex << static_cast<unsigned>(c.c);
}

TEST(KeyboardLayout, EveryCharacterOfTheParagraphsHasAKeyOnEveryLayout) {
    const std::u32string paragraphs =
        U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ,.':?!-";
    for (const KeyboardLayout* layout : KeyboardLayout::all())
        for (char32_t c : paragraphs)
            EXPECT_TRUE(layout->strokeFor(c))
                << layout->shortName() << " '" << encodeUtf8(c) << "'";
}

TEST(KeyboardLayout, FingersRestOnTheHomeRowAndThumbsOnTheSpaceBar) {
    const std::map<const KeyboardLayout*, std::string> homeRow = {
        {&us, "A S D F J K L :\n;"},
        {&de, "A S D F J K L \u00D6"},
        {&fr, "Q S D F J K L M"},
    };
    for (const auto& [layout, expected] : homeRow) {
        std::string legends;
        // Goes through the fingers in enum order, which must run from the left pinky to the right
        // one for the legends to join up as expected.
        for (int f = 0; f < kFingerCount; ++f) {
            const auto finger = static_cast<Finger>(f);
            const int key = layout->homeKey(finger);
            ASSERT_GE(key, 0) << layout->shortName() << " " << fingerName(finger);
            const auto& home = layout->keys()[static_cast<std::size_t>(key)];
            EXPECT_EQ(home.finger, finger);
            // The thumb's home is the space bar, whose empty legend would add a stray blank to the
            // string.
            if (finger == Finger::Thumb) {
                EXPECT_EQ(key, layout->spaceKey());
                continue;
            }
            legends += (legends.empty() ? "" : " ") + home.legend;
        }
        EXPECT_EQ(legends, expected) << layout->shortName();
    }
}

TEST(KeyboardLayout, RowsFillTheKeyboardsWidthWithoutOverlapping) {
    for (const KeyboardLayout* layout : KeyboardLayout::all()) {
        // Where each row's keys have reached so far. The check relies on keys() listing a row from
        // left to right.
        float rowEnd[KeyboardLayout::kRows] = {};
        for (const KeyboardKey& key : layout->keys()) {
            ASSERT_GE(key.row, 0);
            ASSERT_LT(key.row, KeyboardLayout::kRows);
            const auto row = static_cast<std::size_t>(key.row);
            // The space bar may start after a gap; any other key must begin exactly where the one
            // before it ended.
            if (key.kind != KeyboardKey::Kind::Space) {
                EXPECT_FLOAT_EQ(key.x, rowEnd[row]) << layout->shortName() << " " << key.legend;
            }
            rowEnd[row] = key.x + key.width;
        }
        // Just the first four rows have to reach the full width.
        for (int row = 0; row < 4; ++row)
            EXPECT_FLOAT_EQ(rowEnd[row], KeyboardLayout::kWidth) << layout->shortName() << row;
        EXPECT_GE(layout->backspaceKey(), 0);
        // keyNamed gives one index for a name, so if two keys shared a name, at least one of them
        // would not get its own index back.
        for (std::size_t i = 0; i < layout->keys().size(); ++i)
            EXPECT_EQ(layout->keyNamed(layout->keys()[i].name), static_cast<int>(i))
                << layout->shortName() << " names \"" << layout->keys()[i].name << "\" twice";
        // P is typed with the right hand on every layout, so its capital needs the left shift.
        EXPECT_EQ(layout->keyNamed("shift-left"), layout->strokeFor(U'P')->shift);
        EXPECT_EQ(layout->keyNamed("nothing"), -1);
        EXPECT_EQ(layout->keys()[static_cast<std::size_t>(layout->spaceKey())].base, U' ');
    }
}

TEST(Utf8, EncodesAndDecodesCodePointsAndRefusesBrokenBytes) {
    for (char32_t c : {U'a', U'\u00E9', U'\u232B', char32_t{0x1F600}}) {
        const std::string bytes = encodeUtf8(c);
        const DecodedChar back = decodeUtf8(bytes, 0);
        EXPECT_EQ(back.c, c);
        EXPECT_EQ(back.bytes, bytes.size());
    }
    // A failed decode gives character 0 and a length of 1, so a caller can step over the bad byte.
    // At the end of the text the length is 0, which tells the end apart from both a broken byte
    // and a real NUL.
    struct Case {
        std::string text;
        std::size_t at;
        char32_t c;
        std::size_t bytes;
    } cases[] = {
        {"ab", 1, U'b', 1},        {"ab", 2, 0, 0},
        {"\xC3", 0, 0, 1},         {"\xC3(", 0, 0, 1},
        {"\x80", 0, 0, 1},         {"\xC0\xAF", 0, 0, 1},
        {"\xED\xA0\x80", 0, 0, 1}, {"x\xC3\xA9", 1, U'\u00E9', 2},
    };
    // Besides cut-off and stray bytes, the table refuses C0 AF, an overlong form of the slash, and
    // ED A0 80, which would be the surrogate U+D800.
    for (const auto& c : cases) {
        const DecodedChar got = decodeUtf8(c.text, c.at);
        EXPECT_EQ(got.c, c.c) << c.at;
        EXPECT_EQ(got.bytes, c.bytes) << c.at;
    }
    // A surrogate is not a character, so encoding refuses it too and returns no bytes.
    EXPECT_EQ(encodeUtf8(0xD800), "");
}

// Whole strings: broken bytes are one U+FFFD each, a real NUL stays, and characters are
// counted, not bytes.
TEST(Utf8, DecodesAndCountsWholeStrings) {
    // Six bytes become five characters: the second C3 is broken because a bracket follows it, yet
    // the bracket itself is kept.
    EXPECT_EQ(decodeUtf8(std::string_view("a\xC3\xA9\xC3(\x80", 6)),
              (std::u32string{U'a', U'\u00E9', 0xFFFD, U'(', 0xFFFD}));
    // The explicit length is needed, since a view built from the bare literal would stop at the
    // NUL.
    EXPECT_EQ(decodeUtf8(std::string_view("a\0b", 3)), (std::u32string{U'a', 0, U'b'}));
    // Three bytes of a four-byte sequence: each missing its end counts as broken by itself, giving
    // three replacements and not one.
    EXPECT_EQ(decodeUtf8(std::string_view("\xF0\x9F\x98")), (std::u32string(3, 0xFFFD)));
    // Twelve bytes but eight characters: the u with its umlaut takes two bytes and the last
    // character four.
    EXPECT_EQ(countUtf8Characters("J\xC3\xBCrgen \xF0\x9F\xA6\x8A"), 8u);
    EXPECT_EQ(countUtf8Characters(""), 0u);
}

}  // namespace
}  // namespace quill
