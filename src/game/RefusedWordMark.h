#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextField.h"

/// What a refused word shows besides its red text: a highlight with an underline behind the
/// first character that differs from the expected word (or, for a correct but short start,
/// where the next character belongs), and a short shake of the field left and right. The mark
/// goes as soon as the field's text changes, whoever changes it; the text itself stays for
/// the player to correct.
///
///     mark_.show(*field, *paragraph->getCurrentWordText());   // the space was refused
///     mark_.clear();                                          // a key was typed or deleted
class RefusedWordMark {
public:
    /// The shake's length; it ends exactly where the field stood.
    static constexpr float kShakeSeconds = 0.25f;
    /// Found by tests and replays (`expect-node`).
    static constexpr const char* kMarkName = "refused-mark";
    static constexpr int kShakeTag = 5101;

    /// The index, in whole UTF-8 characters of `typed`, of its first character that differs
    /// from `expected`. When `typed` is `expected` cut short (empty included), its length: the
    /// place of the missing character.
    static std::size_t firstWrongCharacter(std::string_view expected, std::string_view typed);

    /// Marks `field`'s text against `expected` and shakes the field; a shake still running
    /// starts again from the field's place. The mark is a child of the field, so it shakes too.
    void show(engine::TextField& field, std::string_view expected);
    /// Takes the mark away; a running shake plays out.
    void clear();
    /// The mark shown, or null.
    engine::Node* getMark() const { return mark_; }

private:
    void shake(engine::TextField& field);

    engine::Node* mark_ = nullptr;
    engine::Vec2 home_;
};
