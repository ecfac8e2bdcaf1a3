/*
 * Turns the current word and the field's text into keyboard hints. Two free functions hold the
 * rules: one picks the next stroke, the other judges a character about to be typed. The node polls
 * its source in refresh(), caches the last word and text, and passes a changed result to its
 * keyboard child, while characterTyped() asks the source afresh and only flashes.
 */
#include "game/KXTypingCoach.h"

#include <algorithm>

#include "game/Utf8.h"

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr() stops at the end of the text, so a prefix longer than the text compares unequal
    // instead of reading past it.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<quill::KeyStroke> nextKeyStroke(const quill::KeyboardLayout& layout,
                                              std::string_view word, std::string_view typed) {
    // For the word "cat", both "cx" and "cats" in the field lead to backspace, while "ca" goes on
    // to the letter t.
    if (!startsWith(word, typed)) {
        const int backspace = layout.backspaceKey();
        if (backspace < 0) return std::nullopt;
        return quill::KeyStroke{backspace, -1,
                                layout.keys()[static_cast<std::size_t>(backspace)].finger};
    }
    if (typed.size() == word.size()) return layout.strokeFor(U' ');
    // The typed text is a prefix here, so its length in bytes is the offset of the word's next
    // character.
    const quill::DecodedChar next = quill::decodeUtf8(word, typed.size());
    return layout.strokeFor(next.c);
}

bool isWrongCharacter(std::string_view word, std::string_view typed, std::string_view character) {
    if (!startsWith(word, typed)) return true;
    if (typed.size() == word.size()) return character != " ";
    const quill::DecodedChar next = quill::decodeUtf8(word, typed.size());
    // Compares the whole encoded character, which may be several bytes long.
    return character != word.substr(typed.size(), next.bytes);
}

engine::RefPtr<KXTypingCoach> KXTypingCoach::create(const quill::KeyboardLayout& layout,
                                                    const engine::Rect& area, Source source) {
    return engine::createAndInit<KXTypingCoach>(layout, area, std::move(source));
}

bool KXTypingCoach::init() {
    auto keyboard = KXKeyboardNode::create(*layout_);
    if (!keyboard) return false;
    keyboard_ = keyboard.get();
    // Never enlarged: at its own size its pictures are copied to the screen unscaled.
    const float scale = std::min({1.0f, area_.size.width / KXKeyboardNode::kWidth,
                                  area_.size.height / KXKeyboardNode::kHeight});
    keyboard_->setScale(scale);
    // Scaled about its bottom-left corner (the node's anchor), so its corner goes where a
    // centred board of that size starts.
    keyboard_->setPosition(area_.getMidX() - KXKeyboardNode::kWidth * scale / 2,
                           area_.getMidY() - KXKeyboardNode::kHeight * scale / 2);
    addChild(keyboard_);
    schedule([this](float) { refresh(); }, "coachRefresh");
    refresh();
    return true;
}

engine::Rect KXTypingCoach::getPanelRect() const {
    const engine::Vec2 low = keyboard_->convertToWorldSpace({0, 0});
    const engine::Vec2 high =
        keyboard_->convertToWorldSpace({KXKeyboardNode::kWidth, KXKeyboardNode::kHeight});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void KXTypingCoach::refresh() {
    if (!source_) return;
    Progress now = source_();
    // Most frames nothing was typed: compare and leave the nodes alone.
    if (shown_ && now.word == shownWord_ && now.typed == shownTyped_) return;
    // Without this flag a first reading with no word and an empty field would equal the initial
    // cache, and the keyboard would not be set at all.
    shown_ = true;
    shownWord_ = std::move(now.word);
    shownTyped_ = std::move(now.typed);
    std::optional<quill::KeyStroke> stroke;
    if (shownWord_) stroke = nextKeyStroke(*layout_, *shownWord_, shownTyped_);
    nextKey_ = stroke ? stroke->key : -1;
    nextShift_ = stroke ? stroke->shift : -1;
    keyboard_->highlight(nextKey_, nextShift_);
    keyboard_->showFinger(nextKey_);
}

void KXTypingCoach::characterTyped(std::string_view character) {
    if (!source_) return;
    // Reads the source again because the cached text can be a frame old. The call must come before
    // the character enters the field, or it would be judged against the following place.
    const Progress now = source_();
    if (!now.word || !isWrongCharacter(*now.word, now.typed, character)) return;
    const quill::DecodedChar typed = quill::decodeUtf8(character, 0);
    if (const auto stroke = layout_->strokeFor(typed.c)) keyboard_->flashKey(stroke->key);
}
