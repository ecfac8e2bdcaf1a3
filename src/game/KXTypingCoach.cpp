#include "game/KXTypingCoach.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "game/Utf8.h"

namespace {

// The characters of the paragraphs the keymap cannot make, each named in the log once.
void tellUnreachable(const quill::KeyboardLayout& layout, char32_t c) {
    static std::set<std::pair<std::string, char32_t>> told;
    if (!told.insert({layout.name(), c}).second) return;
    engine::log("Coach: %s cannot make \"%s\" (U+%04X); the panel says it is not on this keyboard",
                layout.name().c_str(), quill::encodeUtf8(c).c_str(), static_cast<unsigned>(c));
}

// "AltGr+q", "Shift+^": a step as the player presses it, for the log.
std::string stepName(const quill::KeyboardLayout& layout, const quill::KeyStroke& step) {
    const auto& keys = layout.keys();
    std::string out;
    if (step.shift >= 0) out += "Shift+";
    if (step.altGr >= 0) out += "AltGr+";
    return out + keys[static_cast<std::size_t>(step.key)].name;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr() stops at the end of the text, so a prefix longer than the text compares unequal
    // instead of reading past it.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<quill::KeyStroke> nextKeyStroke(const quill::KeyboardLayout& layout,
                                              std::string_view word, std::string_view typed) {
    if (!startsWith(word, typed)) {
        const int backspace = layout.backspaceKey();
        if (backspace < 0) return std::nullopt;
        return quill::KeyStroke{backspace, -1, -1,
                                layout.keys()[static_cast<std::size_t>(backspace)].finger};
    }
    if (typed.size() == word.size()) return layout.strokeFor(U' ');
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
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](int code, engine::Event*) { keyPressed(code); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, this);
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
    shown_ = true;
    shownWord_ = std::move(now.word);
    shownTyped_ = std::move(now.typed);
    stroke_.reset();
    deadPressed_ = false;
    bool missing = false;
    if (shownWord_) {
        stroke_ = nextKeyStroke(*layout_, *shownWord_, shownTyped_);
        if (!stroke_ && shownTyped_.size() < shownWord_->size()) {
            missing = true;
            tellUnreachable(*layout_, quill::decodeUtf8(*shownWord_, shownTyped_.size()).c);
        }
    }
    keyboard_->showNotOnKeyboard(missing);
    show();
}

void KXTypingCoach::show() {
    deadStep_ = stroke_ && stroke_->deadKey >= 0 && !deadPressed_;
    const std::optional<quill::KeyStroke> step =
        deadStep_ ? std::optional(stroke_->deadStep()) : stroke_;
    nextKey_ = step ? step->key : -1;
    nextShift_ = step ? step->shift : -1;
    nextAltGr_ = step ? step->altGr : -1;
    keyboard_->highlight(nextKey_, nextShift_, nextAltGr_);
    keyboard_->showFinger(nextKey_);
    tellSteps();
}

// The steps of a character beyond a key and Shift go to the verbose log: what the desktop's
// keys do with them is what a player's report needs.
void KXTypingCoach::tellSteps() const {
    if (!stroke_ || !shownWord_ || shownTyped_.size() >= shownWord_->size()) return;
    if (stroke_->deadKey < 0 && stroke_->altGr < 0) return;
    const quill::DecodedChar c = quill::decodeUtf8(*shownWord_, shownTyped_.size());
    const std::string character = shownWord_->substr(shownTyped_.size(), c.bytes);
    const std::string key = stepName(*layout_, *stroke_);
    if (stroke_->deadKey < 0) {
        engine::logVerbose("Coach: \"%s\" is %s", character.c_str(), key.c_str());
        return;
    }
    const std::string dead = stepName(*layout_, stroke_->deadStep());
    if (deadStep_)
        engine::logVerbose("Coach: \"%s\" is the dead key %s, then %s; %s is lit",
                           character.c_str(), dead.c_str(), key.c_str(), dead.c_str());
    else
        engine::logVerbose("Coach: the dead key %s went down; %s is lit for \"%s\"", dead.c_str(),
                           key.c_str(), character.c_str());
}

void KXTypingCoach::keyPressed(int keyCode) {
    if (!deadStep_ || keyCode <= 0) return;
    // A dead key reports its accent, or, where the backend knows no character for it, what a
    // US keyboard has in its place (SDL's default for the key's position).
    const quill::KeyboardKey& dead = layout_->keys()[static_cast<std::size_t>(stroke_->deadKey)];
    const auto code = static_cast<char32_t>(keyCode);
    const auto& us = quill::KeyboardLayout::usQwerty().keys();
    const auto inPlace = std::find_if(us.begin(), us.end(), [&dead](const quill::KeyboardKey& k) {
        return k.xkbName == dead.xkbName;
    });
    const bool isDead =
        std::find(dead.levels.begin(), dead.levels.end(), code) != dead.levels.end() ||
        (inPlace != us.end() && inPlace->base == code);
    if (!isDead) {
        // A modifier held for the dead key comes first; any other key is told too.
        engine::logVerbose("Coach: key code 0x%X went down; the dead key %s stays lit",
                           static_cast<unsigned>(keyCode),
                           stepName(*layout_, stroke_->deadStep()).c_str());
        return;
    }
    deadPressed_ = true;
    show();
}

void KXTypingCoach::characterTyped(std::string_view character) {
    if (!source_) return;
    const Progress now = source_();
    if (!now.word || !isWrongCharacter(*now.word, now.typed, character)) return;
    const quill::DecodedChar typed = quill::decodeUtf8(character, 0);
    if (const auto stroke = layout_->strokeFor(typed.c)) keyboard_->flashKey(stroke->key);
    // A wrong character ends a dead key's sequence too; the light starts over.
    if (deadPressed_) {
        deadPressed_ = false;
        show();
    }
}
