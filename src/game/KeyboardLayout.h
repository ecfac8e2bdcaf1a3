#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    enum class Kind : std::uint8_t { Character, Space, Shift, Backspace, Other };
    Kind kind = Kind::Other;
    char32_t base = 0;     // typed without shift; 0 for none
    char32_t shifted = 0;  // typed with shift; 0 for none
    std::string legend;    // what the cap shows (UTF-8; two lines for two characters)
    /// Unique on its layout, for records and checks: the unshifted character in UTF-8 ("f",
    /// ";"), else "space", "backspace", "shift-left", "shift-right", "tab", "caps", "enter".
    std::string name;
    int row = 0;
    float x = 0;
    float width = 1;
    Finger finger = Finger::LeftPinky;
    bool home = false;  // where `finger` rests
};

/// How to type one character: its key and, for a shifted character, the shift key of the
/// other hand; `finger` presses the key.
struct KeyStroke {
    int key = -1;
    int shift = -1;  // -1: no shift
    Finger finger = Finger::LeftPinky;

    bool operator==(const KeyStroke&) const = default;
};

/// A keyboard layout as touch typing sees it: the keys of the typing area in their rows, what
/// each types with and without shift, and the finger that presses it. A plain table built once;
/// the coach's panel draws it and asks it which key and finger type a character.
///
///     const auto& layout = quill::KeyboardLayout::usQwerty();
///     if (auto stroke = layout.strokeFor(U'T')) highlight(stroke->key, stroke->shift);
class KeyboardLayout {
public:
    static const KeyboardLayout& usQwerty();
    static const KeyboardLayout& germanQwertz();
    static const KeyboardLayout& frenchAzerty();
    /// Every layout, in the order the settings cycle through them.
    static const std::vector<const KeyboardLayout*>& all();
    /// The layout with that id ("us", "de", "fr"); null for any other word.
    static const KeyboardLayout* byId(std::string_view id);
    /// The layout whose letter area types what the system reports (see letterKeys), allowing
    /// a few keys of a national variant to differ; null when the report is empty, malformed
    /// or like none of them.
    static const KeyboardLayout* detect(const std::u32string& letterKeys);

    const std::string& id() const { return id_; }
    /// "US QWERTY", "German QWERTZ", "French AZERTY".
    const std::string& name() const { return name_; }
    /// "QWERTY", "QWERTZ", "AZERTY".
    const std::string& shortName() const { return shortName_; }
    const std::vector<KeyboardKey>& keys() const { return keys_; }
    static constexpr int kRows = 5;
    /// The widest row, in key widths.
    static constexpr float kWidth = 15;

    /// The key (and shift) that type `c`; nothing for a character the layout has no key for.
    std::optional<KeyStroke> strokeFor(char32_t c) const;
    /// The key where `finger` rests: A S D F, J K L ; on a US keyboard, the space bar for the
    /// thumb.
    int homeKey(Finger finger) const;
    int backspaceKey() const { return backspace_; }
    /// The key of that name; -1 when there is none.
    int keyNamed(std::string_view name) const;
    int spaceKey() const { return space_; }
    /// What the thirty letter-area keys type unshifted, by their place on a US keyboard (the
    /// rows Q..P, A..; and Z../): the same report as the platform's keyboard query.
    std::u32string letterKeys() const;

    KeyboardLayout(std::string id, std::string name, std::string shortName,
                   std::vector<KeyboardKey> keys);

private:
    std::string id_, name_, shortName_;
    std::vector<KeyboardKey> keys_;
    int backspace_ = -1;
    int space_ = -1;
};

}  // namespace quill
