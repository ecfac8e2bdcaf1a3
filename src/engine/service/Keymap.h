#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One physical key of a keymap by its XKB name ("AD01" is where a US keyboard has Q, "SPCE"
/// the space bar) and what it types at each of four levels: plain, Shift, AltGr, Shift+AltGr.
struct KeymapKey {
    static constexpr int kLevels = 4;
    enum Modifier : std::uint8_t { kShift = 1, kAltGr = 2 };
    std::string name;
    /// The character of each level, 0 for none. A dead key's level holds its accent's spacing
    /// form (what the dead key typed twice makes, else the dead key then Space: "^" for a dead
    /// circumflex).
    std::array<char32_t, kLevels> chars{};
    std::array<bool, kLevels> dead{};
    /// The modifiers that select each level (kShift | kAltGr).
    std::array<std::uint8_t, kLevels> mods{0, kShift, kAltGr, kShift | kAltGr};
};

/// A character made by a dead key and then a character: `deadKey` at `deadLevel`, then `base`.
struct KeymapCompose {
    std::string deadKey;
    int deadLevel = 0;
    char32_t base = 0;
    char32_t result = 0;

    bool operator==(const KeymapCompose&) const = default;
};

/// A layout the system knows (the XKB registry): its code, variant and the name it shows.
struct KeymapLayoutInfo {
    std::string layout;   // "ch"
    std::string variant;  // "fr", "" for the layout's basic form
    std::string name;     // "French (Switzerland)"
};

/// The keyboard the player's desktop uses, read through libxkbcommon: which character each key
/// of the typing area makes at each level, and the characters a dead key then another make
/// (the locale's Compose table). Built from the running X server's keymap (its active group),
/// from the system's configuration, or from an explicit layout and variant compiled from
/// xkb-data; it can be written as text and read back, for a keymap kept in the game's data.
///
///     if (auto keymap = engine::Keymap::compile("de", "")) use(keymap->keys);
struct Keymap {
    std::string layout;   // "de"; "" when the X server did not say
    std::string variant;  // "nodeadkeys", "" for the basic form
    std::string name;     // "German", "English (Dvorak)"
    std::vector<KeymapKey> keys;
    std::vector<KeymapCompose> composes;

    /// Whether this build reads keymaps through libxkbcommon; without it only parse() works.
    static bool available();
    /// `layout` and `variant` compiled from xkb-data, the Compose sequences from `locale`'s table
    /// ("" takes the environment's locale, en_US.UTF-8 for C/POSIX). Nothing, with a log line,
    /// for a layout xkb-data does not have.
    static std::optional<Keymap> compile(const std::string& layout, const std::string& variant,
                                         const std::string& locale = "");
    /// The player's keymap: the X server's (on $DISPLAY, the active group), else
    /// /etc/default/keyboard's XKBLAYOUT and XKBVARIANT (their first entries), else GNOME's
    /// first input source. Nothing when none of them can be read.
    static std::optional<Keymap> fromSystem();
    /// The layout and variant a /etc/default/keyboard text names; nothing without XKBLAYOUT.
    static std::optional<std::pair<std::string, std::string>> parseDefaultKeyboard(
        std::string_view text);
    /// Every layout, then variant, the system's registry knows, sorted by name; empty without it.
    static std::vector<KeymapLayoutInfo> registryLayouts();
    /// The registry's name of a layout and variant, "" when it has none.
    static std::string registryName(const std::string& layout, const std::string& variant);

    /// One line per field; parse() reads it back.
    std::string serialize() const;
    /// Nothing, with a log line, for text serialize() did not write.
    static std::optional<Keymap> parse(std::string_view text);

    const KeymapKey* key(std::string_view name) const;
};

}  // namespace engine
