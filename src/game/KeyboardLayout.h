#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/service/Keymap.h"

namespace quill {

/// Touch typing's fingers, left to right; both thumbs share the space bar.
enum class Finger : std::uint8_t {
    LeftPinky,
    LeftRing,
    LeftMiddle,
    LeftIndex,
    Thumb,
    RightIndex,
    RightMiddle,
    RightRing,
    RightPinky,
};
constexpr int kFingerCount = 9;

/// "left pinky" ... "thumb" ... "right pinky".
const char* fingerName(Finger finger);
bool isLeftHand(Finger finger);

/// One key cap. Positions are in key widths: `x` from the row's left edge, rows counted from
/// the top (0 the digits, 4 the space bar).
struct KeyboardKey {
    enum class Kind : std::uint8_t { Character, Space, Shift, AltGr, Backspace, Other };
    static constexpr int kLevels = 4;
    Kind kind = Kind::Other;
    char32_t base = 0;     // typed without a modifier; 0 for none
    char32_t shifted = 0;  // typed with shift; 0 for none
    /// What each level types (plain, Shift, AltGr, Shift+AltGr), 0 for none; a dead level holds
    /// its accent, which the key makes only with the next one.
    std::array<char32_t, kLevels> levels{};
    std::array<bool, kLevels> dead{};
    /// The modifiers of each level, as engine::KeymapKey::Modifier bits.
    std::array<std::uint8_t, kLevels> mods{};
    /// What the cap shows (UTF-8; two lines for two characters): the plain and Shift levels,
    /// and apart, drawn smaller in the cap's right corner, the AltGr levels.
    std::string legend;
    std::string altGrLegend;
    /// Unique on its layout, for records and checks: the unshifted character in UTF-8 ("f",
    /// ";"), else the key's XKB name ("AE12"), else "space", "backspace", "shift-left",
    /// "shift-right", "altgr", "tab", "caps", "enter".
    std::string name;
    /// The key's XKB name ("AD01"), "" for the keys the coach names itself (tab, shift, ...).
    std::string xkbName;
    int row = 0;
    float x = 0;
    float width = 1;
    Finger finger = Finger::LeftPinky;
    bool home = false;  // where `finger` rests
};

/// How to type one character: its key with the modifiers its level needs (the shift of the
/// other hand, AltGr), and for a character a dead key makes, that dead key first; `finger`
/// presses the key.
struct KeyStroke {
    int key = -1;
    int shift = -1;  // -1: no shift
    int altGr = -1;  // -1: no AltGr
    Finger finger = Finger::LeftPinky;
    /// The dead key pressed before `key` (with its own shift and AltGr); -1 for none.
    int deadKey = -1;
    int deadShift = -1;
    int deadAltGr = -1;
    Finger deadFinger = Finger::LeftPinky;

    bool operator==(const KeyStroke&) const = default;
    /// The dead key's step on its own: the stroke to light before the key.
    KeyStroke deadStep() const { return {deadKey, deadShift, deadAltGr, deadFinger}; }
};

/// A keyboard layout as touch typing sees it: the keys of the typing area in their rows, what
/// each types at each level, and the finger that presses it, made from the keymap the system
/// compiles (engine::Keymap). Fingers follow a key's place, whatever it types; US layouts are
/// drawn on ANSI rows, the others on ISO rows. The panel draws it and asks it how to type a
/// character.
///
///     const auto* layout = quill::KeyboardLayout::forLayout("de", "");
///     if (auto stroke = layout->strokeFor(U'@')) highlight(stroke->key, stroke->altGr);
class KeyboardLayout {
public:
    /// The US keymap kept in the game's data (compiled from xkb-data when the game was built):
    /// what the coach draws when the player's keymap cannot be read. `isFallback()`.
    static const KeyboardLayout& usQwerty();
    /// The layout compiled from xkb-data, made once a process; null when the system has no such
    /// layout (or the build no libxkbcommon).
    static const KeyboardLayout* forLayout(const std::string& layout, const std::string& variant);
    /// A layout kept for the process for this keymap (one per distinct keymap).
    static const KeyboardLayout& fromKeymap(const engine::Keymap& keymap, bool fallback = false);
    /// "ch(fr)" for layout "ch", variant "fr"; "de" for a layout's basic form.
    static std::string idOf(const std::string& layout, const std::string& variant);
    /// The layout of an id idOf made; null for a word that names none.
    static const KeyboardLayout* byId(std::string_view id);

    /// idOf(layout, variant); "" for an X keymap the registry does not name.
    const std::string& id() const { return id_; }
    /// As the system names it: "German (Switzerland)", "English (Dvorak)".
    const std::string& name() const { return name_; }
    /// The US keymap of the game's data, drawn as no keymap could be read.
    bool isFallback() const { return fallback_; }
    const std::vector<KeyboardKey>& keys() const { return keys_; }
    static constexpr int kRows = 5;
    /// The widest row, in key widths.
    static constexpr float kWidth = 15;

    /// How to type `c`: the plainest level of a key that types it, else a dead key and the
    /// key after it; nothing for a character the keymap cannot make.
    std::optional<KeyStroke> strokeFor(char32_t c) const;
    /// The key where `finger` rests: A S D F, J K L ; on a US keyboard, the space bar for the
    /// thumb.
    int homeKey(Finger finger) const;
    int backspaceKey() const { return backspace_; }
    /// The key of that name; -1 when there is none.
    int keyNamed(std::string_view name) const;
    int spaceKey() const { return space_; }
    int altGrKey() const { return altGr_; }

    KeyboardLayout(const engine::Keymap& keymap, bool fallback);

private:
    std::optional<KeyStroke> directStroke(char32_t c) const;
    KeyStroke strokeOf(int key, int level) const;

    std::string id_, name_;
    bool fallback_ = false;
    std::vector<KeyboardKey> keys_;
    std::vector<engine::KeymapCompose> composes_;
    int backspace_ = -1;
    int space_ = -1;
    int altGr_ = -1;
};

}  // namespace quill
