#include "game/RefusedWordMark.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/scene/ColorLayer.h"

namespace {

// Soft gold behind the red letter, a solid underline beneath it: it reads on every stage's
// dark input box without hiding the letter.
constexpr engine::Color4B kHighlight{255, 214, 102, 110};
constexpr engine::Color4B kUnderline{255, 214, 102, 255};
constexpr float kUnderlineHeight = 4;
constexpr float kPadding = 2;
// Left and right, narrowing, then back where it stood.
constexpr float kShakeOffsets[] = {7, -7, 5, -4, 2, 0};

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The characters of `text` as the field counts them: each starts at a byte that is not a
// sequence's continuation.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = text.size();
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (isContinuationByte(text[at])) continue;
        if (start < at) out.push_back(text.substr(start, at - start));
        start = at;
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

}  // namespace

std::size_t RefusedWordMark::firstWrongCharacter(std::string_view expected,
                                                 std::string_view typed) {
    const auto want = characters(expected);
    const auto got = characters(typed);
    std::size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    return i;
}

void RefusedWordMark::show(engine::TextField& field, std::string_view expected) {
    clear();
    const std::string typed = field.getString();
    const std::size_t index = firstWrongCharacter(expected, typed);
    const float left = field.getCharacterX(index);
    float width = 0;
    if (index < field.getCharCount()) {
        width = field.getCharacterX(index + 1) - left;
    } else {
        // Nothing typed there: the slot is as wide as the character that belongs in it.
        const auto want = characters(expected);
        if (index < want.size()) width = field.measureText(std::string(want[index])).width;
    }
    if (width <= 0) width = field.getFontSize() / 2;

    // Kept inside the box: the start of a scrolled word lies left of it, so a mistake there is
    // marked at the box's left edge, where the word runs out of view. A field without a box
    // is as wide as its text and clips nothing.
    const float markWidth = width + 2 * kPadding;
    float x = left - kPadding;
    if (field.getDimensions().width > markWidth)
        x = std::clamp(x, 0.f, field.getDimensions().width - markWidth);
    const float height = field.getFontSize() + 2 * kPadding;
    const float y = (field.getContentSize().height - height) / 2;

    auto mark = engine::Node::create();
    mark->setName(kMarkName);
    auto highlight = engine::ColorLayer::create(kHighlight, markWidth, height);
    highlight->setPosition(x, y);
    mark->addChild(highlight.get());
    auto underline = engine::ColorLayer::create(kUnderline, markWidth, kUnderlineHeight);
    underline->setPosition(x, y - kUnderlineHeight);
    mark->addChild(underline.get());
    mark_ = mark.get();
    field.addChild(mark_, -1);  // behind the text
    // Autofill and the word booster set the text directly: the mark follows whatever changes it.
    mark_->schedule(
        [this, &field, typed](float) {
            if (field.getString() != typed) clear();
        },
        "watchText", 0);
    shake(field);
}

void RefusedWordMark::clear() {
    if (!mark_) return;
    engine::Node* mark = mark_;
    mark_ = nullptr;
    mark->removeFromParent();
}

void RefusedWordMark::shake(engine::TextField& field) {
    if (field.getActionByTag(kShakeTag)) {
        field.stopActionByTag(kShakeTag);
        field.setPosition(home_);
    } else {
        home_ = field.getPosition();
    }
    const float step = kShakeSeconds / static_cast<float>(std::size(kShakeOffsets));
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    for (const float dx : kShakeOffsets)
        steps.push_back(engine::MoveTo::create(step, {home_.x + dx, home_.y}));
    auto action = engine::Sequence::create(steps);
    action->setTag(kShakeTag);
    field.runAction(action);
}
