#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "game/KXKeyboardNode.h"
#include "game/KeyboardLayout.h"

/// What to press next while typing `word` with `typed` in the field: the word's next
/// character after what is typed (with its modifiers, and the dead key before it for a
/// character a dead key makes), the space bar once the word is complete, backspace while the
/// field holds something the word does not start with. Nothing when the keymap cannot make the
/// character (the panel then says so).
std::optional<quill::KeyStroke> nextKeyStroke(const quill::KeyboardLayout& layout,
                                              std::string_view word, std::string_view typed);

/// Whether typing `character` (one UTF-8 character) next is a mistake: anything but the
/// word's next character, or the space once the word is complete.
bool isWrongCharacter(std::string_view word, std::string_view typed, std::string_view character);

/// The level's typing coach (desktop, the coach setting on): a keyboard in the space under the
/// input box that lights the next key, its modifiers and its finger and flashes a wrong key
/// red. A character a dead key makes is lit in two steps: the dead key, then (once the dead key
/// is pressed) the key after it. It reads
/// what the player is typing from its source every frame, so every way the word changes
/// (typing, deleting, autofill, the word booster) shows at once; the level tells it of each
/// typed character so a wrong one can flash.
///
///     auto coach = KXTypingCoach::create(quill::coachKeyboardLayout(), area, [this] {
///         return KXTypingCoach::Progress{paragraph->getCurrentWordText(), field->getString()};
///     });
class KXTypingCoach : public engine::Node {
public:
    struct Progress {
        std::optional<std::string> word;  // nothing once the paragraph is done
        std::string typed;
    };
    using Source = std::function<Progress()>;

    /// The keyboard fitted (scaled, centred) into `area`, in its parent's space.
    static engine::RefPtr<KXTypingCoach> create(const quill::KeyboardLayout& layout,
                                                const engine::Rect& area, Source source);

    /// A character is about to be typed into the field (not yet in it).
    void characterTyped(std::string_view character);
    /// A key went down (its key code: the character it types; for a dead key its accent, or
    /// where the backend has no code for it, as SDL under X has none, the US key in its
    /// place): the dead key of a two-step character moves the light on to the key after it.
    void keyPressed(int keyCode);
    /// Reads the source and moves the lights (every frame does this too).
    void refresh();

    KXKeyboardNode* getKeyboard() const { return keyboard_; }
    /// The keyboard's rectangle in world space.
    engine::Rect getPanelRect() const;
    /// The lit key and shift (-1 for none).
    int getNextKey() const { return nextKey_; }
    int getNextShift() const { return nextShift_; }
    int getNextAltGr() const { return nextAltGr_; }
    /// Whether the lit key is a dead key, the first of two steps.
    bool isDeadStep() const { return deadStep_; }

    /// Use create(); public for createAndInit.
    KXTypingCoach(const quill::KeyboardLayout& layout, const engine::Rect& area, Source source)
        : layout_(&layout), area_(area), source_(std::move(source)) {}
    bool init() override;

private:
    void show();
    void tellSteps() const;

    const quill::KeyboardLayout* layout_;
    engine::Rect area_;
    Source source_;
    KXKeyboardNode* keyboard_ = nullptr;
    std::optional<std::string> shownWord_;
    std::string shownTyped_;
    bool shown_ = false;
    int nextKey_ = -1;
    int nextShift_ = -1;
    int nextAltGr_ = -1;
    std::optional<quill::KeyStroke> stroke_;
    bool deadPressed_ = false;
    bool deadStep_ = false;
};
