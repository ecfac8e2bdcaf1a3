/*
 * Builds a Keymap from libxkbcommon data and converts it to and from text. compileNames and
 * fromXServer each obtain a compiled xkb_keymap and hand it to readKeymap, which first collects
 * the characters and dead keys of the typing area and then runs the dead keys through the locale's
 * Compose table. fromSystem tries the X server first; the configuration file and the GNOME
 * settings behind it yield only layout codes, which go through compile. Without QUILL_HAVE_XKB
 * these sources give nothing, while parseDefaultKeyboard, serialize and parse still work.
 */
#include "engine/service/Keymap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#ifdef QUILL_HAVE_XKB
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbregistry.h>
#endif

#include "engine/base/Log.h"

namespace engine {

namespace {

// The typing area's keys by their XKB names: the digits' row, the three letter rows with
// their ends, the ISO key beside the left shift, and the space bar.
constexpr const char* kKeyNames[] = {
    "TLDE", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09",
    "AE10", "AE11", "AE12", "AD01", "AD02", "AD03", "AD04", "AD05", "AD06", "AD07",
    "AD08", "AD09", "AD10", "AD11", "AD12", "BKSL", "AC01", "AC02", "AC03", "AC04",
    "AC05", "AC06", "AC07", "AC08", "AC09", "AC10", "AC11", "LSGT", "AB01", "AB02",
    "AB03", "AB04", "AB05", "AB06", "AB07", "AB08", "AB09", "AB10", "SPCE"};

// The carriage return of a CRLF line is cut at the end only. For a lone carriage return, first is
// 0 and last is npos, so the length npos - 0 + 1 wraps to 0 and the result is still empty.
std::string trimQuotes(std::string value) {
    const auto first = value.find_first_not_of(" \t\"'");
    const auto last = value.find_last_not_of(" \t\"'\r");
    if (first == std::string::npos) return "";
    return value.substr(first, last - first + 1);
}

// Without a comma find gives npos and the whole text is kept. "us,ru" gives "us", and ",intl"
// gives "", which is the basic form of the first layout.
std::string firstOfList(const std::string& value) {
    return value.substr(0, value.find(','));
}

#ifdef QUILL_HAVE_XKB

// The release function is a template argument, so the deleter carries no state, and the aliases
// below release their objects on early returns as well.
template <typename T, void (*Free)(T*)>
struct Unref {
    void operator()(T* p) const {
        if (p) Free(p);
    }
};
using Context = std::unique_ptr<xkb_context, Unref<xkb_context, xkb_context_unref>>;
using KeymapPtr = std::unique_ptr<xkb_keymap, Unref<xkb_keymap, xkb_keymap_unref>>;
using ComposeTable =
    std::unique_ptr<xkb_compose_table, Unref<xkb_compose_table, xkb_compose_table_unref>>;
using ComposeState =
    std::unique_ptr<xkb_compose_state, Unref<xkb_compose_state, xkb_compose_state_unref>>;

Context newContext() {
    Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) log("Keymap: libxkbcommon cannot start (no context)");
    return context;
}

// A locale asked for wins; otherwise the first variable that is set and not empty decides. With
// LC_ALL empty, LC_CTYPE unset and LANG "de_CH.UTF-8" the result is "de_CH.UTF-8", since an empty
// value leaves the loop running.
std::string composeLocale(const std::string& asked) {
    std::string locale = asked;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (!locale.empty()) break;
        if (const char* value = std::getenv(variable)) locale = value;
    }
    // The C locale's table has no dead keys; the English one is what a desktop falls back to.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
        locale = "en_US.UTF-8";
    return locale;
}

/// Reads the typing area of one group of a compiled keymap, and the two-step dead key
/// sequences the locale's Compose table makes from its keys.
Keymap readKeymap(xkb_context* context, xkb_keymap* keymap, xkb_layout_index_t group,
                  const std::string& locale) {
    Keymap out;
    if (const char* name = xkb_keymap_layout_get_name(keymap, group)) out.name = name;
    // A modifier the keymap lacks has the index XKB_MOD_INVALID, which must be ruled out before
    // the index serves as a shift count below.
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    const xkb_mod_index_t lock = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CAPS);
    const xkb_mod_index_t num = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_NUM);
    // Refers to its key by index and not by pointer, because out.keys may move its elements while
    // keys are still being added.
    struct Dead {
        std::size_t key;
        int level;
        xkb_keysym_t sym;
    };
    std::vector<Dead> deadKeys;
    std::vector<std::pair<xkb_keysym_t, char32_t>> bases;
    // The AltGr levels are there only when the right Alt is AltGr (US Dvorak has the levels
    // and no key of the keyboard that reaches them).
    bool hasAltGr = false;
    const xkb_keycode_t ralt = xkb_keymap_key_by_name(keymap, "RALT");
    if (ralt != XKB_KEYCODE_INVALID && xkb_keymap_num_layouts_for_key(keymap, ralt) > 0) {
        const xkb_keysym_t* syms = nullptr;
        // Taking 1 off cannot wrap around here, because the condition above has ruled out a count
        // of zero groups.
        const xkb_layout_index_t own =
            std::min(group, xkb_keymap_num_layouts_for_key(keymap, ralt) - 1);
        hasAltGr = xkb_keymap_key_get_syms_by_level(keymap, ralt, own, 0, &syms) == 1 &&
                   syms[0] == XKB_KEY_ISO_Level3_Shift;
    }
    for (const char* name : kKeyNames) {
        const xkb_keycode_t code = xkb_keymap_key_by_name(keymap, name);
        if (code == XKB_KEYCODE_INVALID) continue;
        KeymapKey key;
        key.name = name;
        const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, code);
        if (groups == 0) continue;
        // A key with fewer groups than the keymap repeats its last one, as XKB does.
        const xkb_layout_index_t own = std::min(group, groups - 1);
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, own);
        bool any = false;
        for (xkb_level_index_t level = 0; level < levels && level < KeymapKey::kLevels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            // A level with no keysym, or with several, is passed over and keeps the character 0.
            if (xkb_keymap_key_get_syms_by_level(keymap, code, own, level, &syms) != 1) continue;
            const xkb_keysym_t sym = syms[0];
            xkb_mod_mask_t masks[8];
            const std::size_t count =
                xkb_keymap_key_get_mods_for_level(keymap, code, own, level, masks, 8);
            // The plainest way to the level: no Caps Lock, fewest modifiers.
            std::optional<xkb_mod_mask_t> best;
            // If a letter's second level is reached by Shift (mask 1) or by Caps Lock (mask 2),
            // the second mask is skipped and best becomes 1. Among masks with equally few bits the
            // first one listed stays.
            for (std::size_t i = 0; i < count; ++i) {
                if (lock != XKB_MOD_INVALID && (masks[i] & (1u << lock))) continue;
                if (!best || __builtin_popcount(masks[i]) < __builtin_popcount(*best))
                    best = masks[i];
            }
            // The first level may have no mask listed and then counts as reached without
            // modifiers. A higher level with no way to it except through Caps Lock is dropped.
            if (!best && level > 0) continue;
            std::uint8_t mods = 0;
            const xkb_mod_mask_t mask = best.value_or(0);
            if (shift != XKB_MOD_INVALID && (mask & (1u << shift))) mods |= KeymapKey::kShift;
            // Whatever remains after Shift, Caps Lock and Num Lock are removed is taken for AltGr.
            // With Shift at index 0 and a mask of 0x81, bit 0 gives kShift and the remaining 0x80
            // adds kAltGr, so mods is 3. Without an AltGr key such a level is left out.
            xkb_mod_mask_t others = mask;
            for (xkb_mod_index_t plain : {shift, lock, num})
                if (plain != XKB_MOD_INVALID) others &= ~(1u << plain);
            if (others) {
                if (!hasAltGr) continue;
                mods |= KeymapKey::kAltGr;
            }
            const auto l = static_cast<std::size_t>(level);
            key.mods[l] = mods;
            char symName[64];
            xkb_keysym_get_name(sym, symName, sizeof symName);
            if (std::string_view(symName).rfind("dead_", 0) == 0) {
                key.dead[l] = true;
                // out.keys.size() is the place this key is about to take: setting any makes sure
                // it is pushed after the level loop, and no other key is added before that. The
                // level's character stays 0 until the Compose pass fills it.
                deadKeys.push_back({out.keys.size(), static_cast<int>(level), sym});
                any = true;
                continue;
            }
            const char32_t c = xkb_keysym_to_utf32(sym);
            // A keysym that stands for no character converts to 0 and falls out here with the
            // control characters. Space is 0x20 and passes, so it also becomes a base for the dead
            // keys.
            if (c < 0x20 || c == 0x7F) continue;
            key.chars[l] = c;
            bases.emplace_back(sym, c);
            any = true;
        }
        // A key that types nothing is left out, so key() returns null for it.
        if (any) out.keys.push_back(std::move(key));
    }

    ComposeTable table(
        xkb_compose_table_new_from_locale(context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
    // The keymap is still usable without a table: plain characters are in place, dead levels keep
    // the character 0 and composes stays empty.
    if (!table) {
        if (!deadKeys.empty())
            log("Keymap: no Compose table for the locale %s; dead keys make nothing",
                locale.c_str());
        return out;
    }
    ComposeState state(xkb_compose_state_new(table.get(), XKB_COMPOSE_STATE_NO_FLAGS));
    // Feeds one two-key sequence and returns its character, or 0 if there is none. The reset comes
    // first because the state is shared by successive calls and would otherwise continue the
    // previous sequence. A sequence that needs a third key is not yet COMPOSED after two and gives
    // 0.
    auto compose = [&](xkb_keysym_t dead, xkb_keysym_t base) -> char32_t {
        xkb_compose_state_reset(state.get());
        xkb_compose_state_feed(state.get(), dead);
        xkb_compose_state_feed(state.get(), base);
        if (xkb_compose_state_get_status(state.get()) != XKB_COMPOSE_COMPOSED) return 0;
        char utf8[16];
        if (xkb_compose_state_get_utf8(state.get(), utf8, sizeof utf8) <= 0) return 0;
        const xkb_keysym_t sym = xkb_compose_state_get_one_sym(state.get());
        const char32_t c = xkb_keysym_to_utf32(sym);
        // A sequence that makes several characters is no one character to type.
        if (c == 0 || std::string_view(utf8).size() > 4) return 0;
        return c;
    };
    // This has to wait until the key loop is done, since a dead key also combines with characters
    // of keys that come later in kKeyNames.
    for (const Dead& dead : deadKeys) {
        KeymapKey& key = out.keys[dead.key];
        const auto l = static_cast<std::size_t>(dead.level);
        // The accent on its own: the dead key twice (¨ for a dead diaeresis), else with Space.
        key.chars[l] = compose(dead.sym, dead.sym);
        if (key.chars[l] == 0) key.chars[l] = compose(dead.sym, XKB_KEY_space);
        for (const auto& [sym, c] : bases) {
            const char32_t result = compose(dead.sym, sym);
            // If AD11 is a dead circumflex at level 0, the base "e" (0x65) makes 0xEA and is
            // recorded as AD11, 0, 0x65, 0xEA. A result equal to its base adds nothing and is
            // skipped.
            if (result == 0 || result == c) continue;
            KeymapCompose entry{key.name, dead.level, c, result};
            // Several keys or levels can type the same base character and would give equal
            // entries; only the first is kept.
            if (std::find(out.composes.begin(), out.composes.end(), entry) == out.composes.end())
                out.composes.push_back(std::move(entry));
        }
    }
    return out;
}

std::optional<Keymap> compileNames(const std::string& layout, const std::string& variant,
                                   const std::string& locale) {
    Context context = newContext();
    if (!context) return std::nullopt;
    xkb_rule_names names{};
    names.model = "pc105";
    // names only points into layout and variant, so both strings must stay alive and unchanged
    // until the keymap is compiled.
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    // An unknown layout quietly compiles as US; ask the registry first.
    if (Keymap::registryName(layout, variant).empty()) {
        // A registry that cannot be read also ends here, since registryName then finds no entry
        // for any layout.
        log("Keymap: xkb-data has no layout \"%s\" variant \"%s\"", layout.c_str(),
            variant.c_str());
        return std::nullopt;
    }
    KeymapPtr keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        log("Keymap: cannot compile layout \"%s\" variant \"%s\"", layout.c_str(), variant.c_str());
        return std::nullopt;
    }
    Keymap out = readKeymap(context.get(), keymap.get(), 0, composeLocale(locale));
    // readKeymap fills in the name, keys and composes but not the codes, so each caller sets those
    // itself.
    out.layout = layout;
    out.variant = variant;
    return out;
}

std::optional<Keymap> fromXServer() {
    if (!std::getenv("DISPLAY")) return std::nullopt;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        // xcb_connect hands back a connection object even when it fails, and that object has to be
        // released too.
        if (connection) xcb_disconnect(connection);
        return std::nullopt;
    }
    std::optional<Keymap> out;
    // The XKB extension must be set up on the connection before the keyboard's device, keymap and
    // state can be asked for.
    if (xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
        Context context = newContext();
        KeymapPtr keymap;
        if (context && device != -1)
            keymap.reset(xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (keymap) {
            // Group 0 is used when the server's state cannot be read. The state is needed for
            // nothing but the active group and is released at once.
            xkb_layout_index_t group = 0;
            if (xkb_state* state =
                    xkb_x11_state_new_from_device(keymap.get(), connection, device)) {
                group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
                xkb_state_unref(state);
            }
            out = readKeymap(context.get(), keymap.get(), group, composeLocale(""));
            // The server names its groups as the registry does; find the codes by that name.
            for (const KeymapLayoutInfo& info : Keymap::registryLayouts())
                if (info.name == out->name) {
                    // The first entry with the name wins. If none matches, both codes stay empty
                    // and the keymap is returned all the same.
                    out->layout = info.layout;
                    out->variant = info.variant;
                    break;
                }
        }
    }
    xcb_disconnect(connection);
    return out;
}

// Sources of other kinds are passed over, because the search looks for the text that opens an xkb
// entry. If gsettings is missing, its output is empty and nothing is found.
std::optional<std::pair<std::string, std::string>> fromGnome() {
    // gsettings prints [('xkb', 'ch+fr'), ...]; the first xkb source is the one in use first.
    FILE* pipe = popen("gsettings get org.gnome.desktop.input-sources sources 2>/dev/null", "r");
    if (!pipe) return std::nullopt;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
    const auto at = text.find("('xkb', '");
    if (at == std::string::npos) return std::nullopt;
    // The searched text is 9 characters long, so start is the first character of the code. From
    // ('xkb', 'ch+fr') the source is "ch+fr", which splits into layout "ch" and variant "fr"; "us"
    // has no plus sign and gets an empty variant.
    const auto start = at + 9;
    const auto end = text.find('\'', start);
    if (end == std::string::npos) return std::nullopt;
    const std::string source = text.substr(start, end - start);
    const auto plus = source.find('+');
    if (plus == std::string::npos) return std::make_pair(source, std::string());
    return std::make_pair(source.substr(0, plus), source.substr(plus + 1));
}

#endif

}  // namespace

bool Keymap::available() {
#ifdef QUILL_HAVE_XKB
    return true;
#else
    return false;
#endif
}

std::optional<Keymap> Keymap::compile(const std::string& layout, const std::string& variant,
                                      const std::string& locale) {
#ifdef QUILL_HAVE_XKB
    return compileNames(layout, variant, locale);
#else
    (void)layout;
    (void)variant;
    (void)locale;
    return std::nullopt;
#endif
}

// Reads NAME=value lines, where a later assignment replaces an earlier one. XKBLAYOUT="ch,de" with
// XKBVARIANT="fr," gives "ch" and "fr". A commented-out line does not count, as its name still
// begins with "#".
std::optional<std::pair<std::string, std::string>> Keymap::parseDefaultKeyboard(
    std::string_view text) {
    std::string layout, variant;
    bool found = false;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = trimQuotes(line.substr(0, eq));
        const std::string value = firstOfList(trimQuotes(line.substr(eq + 1)));
        if (name == "XKBLAYOUT") {
            layout = value;
            // An empty XKBLAYOUT counts as none, even after an earlier line that named one.
            found = !value.empty();
        } else if (name == "XKBVARIANT") {
            variant = value;
        }
    }
    if (!found) return std::nullopt;
    return std::make_pair(layout, variant);
}

std::optional<Keymap> Keymap::fromSystem() {
#ifdef QUILL_HAVE_XKB
    // A keymap from the X server ends the search even if it has no keys; Platform::systemKeymap
    // rejects that case.
    if (auto keymap = fromXServer()) return keymap;
    std::optional<std::pair<std::string, std::string>> names;
    std::ifstream file("/etc/default/keyboard");
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        names = parseDefaultKeyboard(text.str());
    }
    // GNOME is asked when the file is missing or names no layout. A layout that the file names but
    // compile refuses does not lead here: the result is then nothing.
    if (!names) names = fromGnome();
    if (!names) return std::nullopt;
    return compile(names->first, names->second);
#else
    return std::nullopt;
#endif
}

// Reads the registry afresh on each call. The entries belong to the context, so their texts are
// copied into out before the context is released.
std::vector<KeymapLayoutInfo> Keymap::registryLayouts() {
    std::vector<KeymapLayoutInfo> out;
#ifdef QUILL_HAVE_XKB
    rxkb_context* context = rxkb_context_new(RXKB_CONTEXT_NO_FLAGS);
    if (!context) return out;
    if (rxkb_context_parse_default_ruleset(context)) {
        for (rxkb_layout* l = rxkb_layout_first(context); l; l = rxkb_layout_next(l)) {
            const char* variant = rxkb_layout_get_variant(l);
            const char* description = rxkb_layout_get_description(l);
            // The registry gives a null variant for a layout's basic form; it is stored as "", the
            // form registryName compares with.
            out.push_back({rxkb_layout_get_name(l), variant ? variant : "",
                           description ? description : rxkb_layout_get_name(l)});
        }
    } else {
        log("Keymap: the XKB registry cannot be read; no layouts to offer");
    }
    rxkb_context_unref(context);
    // Orders by code and not by the displayed name, so a layout's basic form, with its empty
    // variant, comes before its other variants. Entries with equal codes keep the registry's
    // order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a.layout != b.layout) return a.layout < b.layout;
        return a.variant < b.variant;
    });
#endif
    return out;
}

// The list from the first call stays for the rest of the run, even an empty one from a failed
// read, so layouts installed later are not seen here.
std::string Keymap::registryName(const std::string& layout, const std::string& variant) {
    // Read once: the registry is a few thousand entries parsed from XML.
    static const std::vector<KeymapLayoutInfo> layouts = registryLayouts();
    for (const KeymapLayoutInfo& info : layouts)
        if (info.layout == layout && info.variant == variant) return info.name;
    return "";
}

// The "keymap 1" line must come first, because parse refuses any other field before it.
std::string Keymap::serialize() const {
    std::ostringstream out;
    out << "keymap 1\nlayout " << layout << "\nvariant " << variant << "\nname " << name << "\n";
    // The longest compose tail is a space, 11 characters of a negative int, two hex numbers of 8
    // digits, each after a space, and a newline: 31 characters and the terminator. A longer format
    // needs a larger buffer.
    char buffer[32];
    for (const KeymapKey& key : keys) {
        out << "key " << key.name;
        for (std::size_t l = 0; l < KeymapKey::kLevels; ++l) {
            // A level is written as the character in hex, a dot, the modifiers and a "d" if it is
            // dead: a dead circumflex with Shift becomes " 5e.1d".
            std::snprintf(buffer, sizeof buffer, " %x.%u%s", static_cast<unsigned>(key.chars[l]),
                          static_cast<unsigned>(key.mods[l]), key.dead[l] ? "d" : "");
            out << buffer;
        }
        out << "\n";
    }
    for (const KeymapCompose& c : composes) {
        std::snprintf(buffer, sizeof buffer, " %d %x %x\n", c.deadLevel,
                      static_cast<unsigned>(c.base), static_cast<unsigned>(c.result));
        out << "compose " << c.deadKey << buffer;
    }
    return out.str();
}

std::optional<Keymap> Keymap::parse(std::string_view text) {
    Keymap out;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    bool header = false;
    // Captures the counter by reference, so the log names the line being read at the time of the
    // call. Blank lines are counted as well.
    auto bad = [&number]() -> std::optional<Keymap> {
        log("Keymap: line %d of the keymap text is not understood; the keymap is not used", number);
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty()) continue;
        const auto space = line.find(' ');
        const std::string field = line.substr(0, space);
        // The text after the first space is kept whole, so a name such as "English (Dvorak)"
        // survives with its spaces.
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        std::istringstream words(rest);
        if (field == "keymap") {
            header = rest == "1";
            if (!header) return bad();
        } else if (!header) {
            return bad();
        } else if (field == "layout") {
            out.layout = rest;
        } else if (field == "variant") {
            out.variant = rest;
        } else if (field == "name") {
            out.name = rest;
        } else if (field == "key") {
            KeymapKey key;
            words >> key.name;
            for (std::size_t l = 0; l < KeymapKey::kLevels; ++l) {
                std::string level;
                unsigned c = 0, mods = 0;
                char dead = 0;
                // All four levels must be present, empty ones included, which serialize writes
                // with the character 0.
                if (!(words >> level)) return bad();
                // "5e.1d" fills three values and marks a dead level, while "71.0" fills two and
                // leaves it plain. Modifiers above 3 are refused because kShift | kAltGr is the
                // highest combination.
                const int read = std::sscanf(level.c_str(), "%x.%u%c", &c, &mods, &dead);
                if (read < 2 || mods > 3 || (read == 3 && dead != 'd')) return bad();
                key.chars[l] = c;
                key.mods[l] = static_cast<std::uint8_t>(mods);
                key.dead[l] = read == 3;
            }
            if (key.name.empty()) return bad();
            out.keys.push_back(std::move(key));
        } else if (field == "compose") {
            KeymapCompose c;
            unsigned base = 0, result = 0;
            // The level is decimal and has to be read before std::hex takes effect. "AD11 0 65 ea"
            // gives level 0, base 0x65 and result 0xEA. The range check below keeps deadLevel
            // valid as an index into a key's levels.
            words >> c.deadKey >> c.deadLevel >> std::hex >> base >> result;
            if (!words || c.deadLevel < 0 || c.deadLevel >= KeymapKey::kLevels) return bad();
            c.base = base;
            c.result = result;
            out.composes.push_back(std::move(c));
        } else {
            return bad();
        }
    }
    // Reached without a header only when the text is empty or has nothing but blank lines.
    if (!header) return bad();
    return out;
}

// The pointer leads into keys and holds only until that vector changes or the Keymap goes away.
const KeymapKey* Keymap::key(std::string_view name) const {
    for (const KeymapKey& k : keys)
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace engine
