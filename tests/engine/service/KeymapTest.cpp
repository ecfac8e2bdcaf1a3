/*
 * Checks the ways to obtain a Keymap: compiled from a layout name, parsed from its own text form,
 * or taken from a running X server, along with the registry of names and the reading of a keyboard
 * configuration. A key is found by its position name, and its chars, mods and dead flags share one
 * index, the level. What a dead key makes with a base character is in the separate composes list.
 * Tests that need libxkbcommon or an X server skip themselves where these are absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "XServer.h"
#include "engine/service/Keymap.h"

namespace engine {
namespace {

// A missing name is recorded as a failure and yields a static empty key, so the caller can index
// into it without a null check. Otherwise the reference points into the keymap and is good only as
// long as that lives.
const KeymapKey& keyOf(const Keymap& keymap, const char* name) {
    static const KeymapKey none;
    const KeymapKey* key = keymap.key(name);
    EXPECT_NE(key, nullptr) << name;
    return key ? *key : none;
}

bool composes(const Keymap& keymap, const char* deadKey, char32_t base, char32_t result) {
    return std::any_of(keymap.composes.begin(), keymap.composes.end(), [&](const auto& c) {
        return c.deadKey == deadKey && c.base == base && c.result == result;
    });
}

TEST(Keymap, CompilesTheLevelsAndDeadKeysOfALayoutFromXkbData) {
    if (!Keymap::available()) GTEST_SKIP() << "built without libxkbcommon";
    const auto de = Keymap::compile("de", "", "en_US.UTF-8");
    // An assertion, since the lines below dereference the result.
    ASSERT_TRUE(de);
    EXPECT_EQ(de->name, "German");
    // This position gives "y" on a US layout, so the "z" shows that the German one was really
    // compiled.
    EXPECT_EQ(keyOf(*de, "AD06").chars[0], U'z');
    EXPECT_EQ(keyOf(*de, "AD06").chars[1], U'Z');
    EXPECT_EQ(keyOf(*de, "AD01").chars[2], U'@');
    // Index 2 is the level reached with AltGr, the one that holds the "@" above.
    EXPECT_EQ(keyOf(*de, "AD01").mods[2], KeymapKey::kAltGr);
    EXPECT_EQ(keyOf(*de, "AE07").chars[2], U'{');
    // ^ is a dead key whose legend is what it makes with Space.
    EXPECT_TRUE(keyOf(*de, "TLDE").dead[0]);
    EXPECT_EQ(keyOf(*de, "TLDE").chars[0], U'^');
    // The dead ^ followed by "e" makes ê (U+00EA).
    EXPECT_TRUE(composes(*de, "TLDE", U'e', U'\u00EA'));
    EXPECT_EQ(keyOf(*de, "SPCE").chars[0], U' ');

    const auto fr = Keymap::compile("fr", "", "en_US.UTF-8");
    ASSERT_TRUE(fr);
    EXPECT_TRUE(keyOf(*fr, "AD11").dead[0]) << "French ^ is dead";
    EXPECT_TRUE(composes(*fr, "AD11", U'e', U'\u00EA'));
    EXPECT_TRUE(composes(*fr, "AD11", U'i', U'\u00EE'));
    EXPECT_EQ(keyOf(*fr, "AE10").chars[2], U'@');

    EXPECT_EQ(Keymap::compile("us", "dvorak")->name, "English (Dvorak)");
    // The compiled keymap is a temporary that lives to the end of this statement, so the reference
    // from keyOf() may be used here but not kept.
    EXPECT_EQ(keyOf(*Keymap::compile("us", "dvorak"), "AD01").chars[0], U'\'');
    EXPECT_FALSE(Keymap::compile("xx", "")) << "a layout xkb-data lacks is not US in disguise";
    EXPECT_FALSE(Keymap::compile("de", "nosuchvariant"));
}

TEST(Keymap, TheRegistryNamesLayoutsAsTheSystemDoes) {
    if (!Keymap::available()) GTEST_SKIP() << "built without libxkbcommon";
    EXPECT_EQ(Keymap::registryName("ch", ""), "German (Switzerland)");
    EXPECT_EQ(Keymap::registryName("ch", "fr"), "French (Switzerland)");
    EXPECT_EQ(Keymap::registryName("us", "dvorak"), "English (Dvorak)");
    // An unknown layout gives an empty name, not an error.
    EXPECT_EQ(Keymap::registryName("zz", ""), "");
    const auto layouts = Keymap::registryLayouts();
    EXPECT_GT(layouts.size(), 100u);
    // Sorted by layout and then by variant, so the variants of one layout stand together.
    EXPECT_TRUE(std::is_sorted(layouts.begin(), layouts.end(), [](const auto& a, const auto& b) {
        return a.layout != b.layout ? a.layout < b.layout : a.variant < b.variant;
    }));
}

TEST(Keymap, TextRoundTripsAndRefusesWhatItDidNotWrite) {
    Keymap keymap;
    keymap.layout = "de";
    keymap.name = "German";
    KeymapKey key;
    key.name = "TLDE";
    key.chars = {U'^', U'\u00B0', U'\u2032', 0};
    key.dead = {true, false, false, false};
    keymap.keys.push_back(key);
    keymap.composes.push_back({"TLDE", 0, U'e', U'\u00EA'});
    const auto back = Keymap::parse(keymap.serialize());
    ASSERT_TRUE(back);
    // Equal text alone would not reveal a field that serialize() leaves out, so the members are
    // compared directly as well.
    EXPECT_EQ(back->serialize(), keymap.serialize());
    EXPECT_EQ(back->keys[0].chars, key.chars);
    EXPECT_EQ(back->keys[0].dead, key.dead);
    EXPECT_EQ(back->composes, keymap.composes);
    // Among these are empty input, another number in the header, no header at all, a key with too
    // few levels and an unknown word; parse() must refuse the whole text rather than keep the part
    // it understood.
    for (const char* bad : {"", "keymap 2\n", "layout us\n", "keymap 1\nkey AD01 71.0\n",
                            "keymap 1\nkey AD01 71.9 51.1 0.2 0.3\n", "keymap 1\nbogus\n",
                            "keymap 1\ncompose TLDE 7 65 ea\n"})
        EXPECT_FALSE(Keymap::parse(bad)) << bad;
}

TEST(Keymap, ReadsTheSystemsKeyboardConfiguration) {
    struct Case {
        const char* text;
        std::optional<std::pair<std::string, std::string>> names;
    } cases[] = {
        {"XKBMODEL=\"pc105\"\nXKBLAYOUT=\"ch\"\nXKBVARIANT=\"fr\"\n", {{"ch", "fr"}}},
        {"XKBLAYOUT=us,de\nXKBVARIANT=dvorak,\n", {{"us", "dvorak"}}},
        {"XKBLAYOUT=\"de\"\n", {{"de", ""}}},
        {"XKBMODEL=pc105\n", std::nullopt},
        {"XKBLAYOUT=\"\"\n", std::nullopt},
    };
    // With several layouts the first entry of each list is taken, so "us,de" with "dvorak," gives
    // us and dvorak. A missing variant becomes an empty string, but a missing or empty layout
    // gives no result.
    for (const Case& c : cases) EXPECT_EQ(Keymap::parseDefaultKeyboard(c.text), c.names) << c.text;
}

TEST(Keymap, FollowsTheXServersKeymap) {
    if (!Keymap::available()) GTEST_SKIP() << "built without libxkbcommon";
    if (!XServer::canRun()) GTEST_SKIP() << "needs Xvfb and setxkbmap";
    XServer server;
    struct Case {
        const char* layout;
        const char* variant;
        const char* name;
        const char* key;
        char32_t c;
    } cases[] = {
        {"us", "dvorak", "English (Dvorak)", "AD01", U'\''},
        {"ch", "", "German (Switzerland)", "AD06", U'z'},
        {"ch", "fr", "French (Switzerland)", "AD06", U'z'},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.setKeymap(c.layout, c.variant)) << c.name;
        // Read afresh after each change, so a keymap remembered from the previous case would fail
        // on its name.
        const auto keymap = Keymap::fromSystem();
        ASSERT_TRUE(keymap) << c.name;
        EXPECT_EQ(keymap->name, c.name);
        EXPECT_EQ(keymap->layout, c.layout);
        EXPECT_EQ(keymap->variant, c.variant);
        EXPECT_EQ(keyOf(*keymap, c.key).chars[0], c.c) << c.name;
    }
    // Two layouts: the active group is the first until the player switches.
    ASSERT_TRUE(server.setKeymap("de,us", ""));
    EXPECT_EQ(Keymap::fromSystem()->name, "German");
}

}  // namespace
}  // namespace engine
