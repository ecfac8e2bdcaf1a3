#include "engine/scene/TextField.h"

#include <algorithm>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Quad.h"

namespace engine {

namespace {

const char* const kCaretKey = "engine:caret";
const char* const kBullet = "\xE2\x80\xA2";  // U+2022

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Start of the last UTF-8 character of a non-empty string; a broken tail of continuation
// bytes counts as one character so a delete always makes progress.
std::size_t lastCharStart(const std::string& s) {
    std::size_t i = s.size() - 1;
    while (i > 0 && isContinuationByte(s[i])) --i;
    return i;
}

// Byte where character `index` of `s` starts; the size when it has fewer characters.
std::size_t charStart(const std::string& s, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < s.size(); ++at) {
        if (isContinuationByte(s[at])) continue;
        if (seen++ == index) return at;
    }
    return at;
}

// The field draws one line: a newline would make the rasterizer break there.
std::string asOneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\r', ' ');
    return s;
}

// The part of `box` inside `outer` (zero size = no clip); zero size when they do not meet.
Rect clipTo(const Rect& box, const Rect& outer) {
    if (outer.size.width <= 0 || outer.size.height <= 0) return box;
    const float x0 = std::max(box.getMinX(), outer.getMinX());
    const float y0 = std::max(box.getMinY(), outer.getMinY());
    const float x1 = std::min(box.getMaxX(), outer.getMaxX());
    const float y1 = std::min(box.getMaxY(), outer.getMaxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace

RefPtr<TextField> TextField::create(const std::string& placeholder, Size dimensions,
                                    TextAlignment alignment, const std::string& fontFile,
                                    float fontSize) {
    RefPtr<TextField> field(new TextField(placeholder, dimensions, alignment, fontFile, fontSize));
    field->renderText();  // the box size holds even while nothing is shown
    field->refreshDisplay();
    return field;
}

RefPtr<TextField> TextField::create(const std::string& placeholder, const std::string& fontFile,
                                    float fontSize) {
    return create(placeholder, {}, TextAlignment::Left, fontFile, fontSize);
}

TextField::TextField(const std::string& placeholder, Size dimensions, TextAlignment alignment,
                     const std::string& fontFile, float fontSize)
    : Label("", fontFile, fontSize, dimensions, alignment), placeholder_(placeholder) {
    setVerticalAlignment(TextVAlignment::Center);
    // Wrapping would spill a long word onto lines below the box; draw() clips and scrolls.
    setRendersOneLine(true);
}

TextField::~TextField() {
    // The dispatcher holds us raw: it must not keep a pointer to a field that is gone.
    dispatcher()->detachTextInput(this);
}

std::size_t TextField::getCharCount() const {
    std::size_t count = 0;
    for (char c : text_)
        if (!isContinuationByte(c)) ++count;
    return count;
}

void TextField::setString(const std::string& text) {
    text_ = text;
    refreshDisplay();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refreshDisplay();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refreshDisplay();
}

void TextField::setColorSpaceHolder(const Color4B& color) {
    placeholderColor_ = color;
    refreshDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    refreshDisplay();
}

void TextField::refreshDisplay() {
    if (text_.empty()) {
        Label::setTextColor(placeholderColor_);
        Label::setString(asOneLine(placeholder_));
        return;
    }
    Label::setTextColor(textColor_);
    if (!secure_) {
        Label::setString(asOneLine(text_));
        return;
    }
    std::string bullets;
    for (std::size_t i = 0; i < getCharCount(); ++i) bullets += kBullet;
    Label::setString(bullets);
}

bool TextField::attachWithIME() {
    if (isAttachedWithIME()) return true;
    if (delegate_ && delegate_->onTextFieldAttachWithIME(this)) return false;
    dispatcher()->attachTextInput(this);
    startCaret();
    return true;
}

bool TextField::detachWithIME() {
    if (!isAttachedWithIME()) return true;
    if (delegate_ && delegate_->onTextFieldDetachWithIME(this)) return false;
    dispatcher()->detachTextInput(this);
    stopCaret();
    return true;
}

bool TextField::isAttachedWithIME() const {
    return dispatcher()->getTextInputReceiver() == this;
}

bool TextField::isCaretShown() const {
    return caretOn_ && isAttachedWithIME();
}

void TextField::startCaret() {
    caretOn_ = true;
    schedule([this](float) { caretOn_ = !caretOn_; }, kCaretKey, kCaretBlinkSeconds);
}

void TextField::stopCaret() {
    caretOn_ = false;
    unschedule(kCaretKey);
}

void TextField::insertText(const std::string& utf8) {
    if (utf8.empty()) return;
    RefPtr<TextField> keepAlive(this);  // the delegate may remove the field
    if (delegate_ && delegate_->onTextFieldInsertText(this, utf8.data(), utf8.size())) return;
    text_ += utf8;
    refreshDisplay();
    if (isAttachedWithIME()) startCaret();  // typing shows the caret at once
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    RefPtr<TextField> keepAlive(this);
    const std::size_t start = lastCharStart(text_);
    const std::string deleted = text_.substr(start);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, deleted.data(), deleted.size()))
        return;
    text_.erase(start);
    refreshDisplay();
    if (isAttachedWithIME()) startCaret();
}

void TextField::onExit() {
    // A field that leaves the screen stops taking text; the keyboard closes with it.
    dispatcher()->detachTextInput(this);
    stopCaret();
    Label::onExit();
}

float TextField::caretWidth() const {
    return std::max(2.f, getFontSize() / 16);
}

float TextField::lineLeft() const {
    const float boxWidth = getContentSize().width;
    const float textWidth = getTextSize().width;
    if (getDimensions().width > 0 && textWidth > boxWidth)
        // Typed text shows its end with the caret after it; a placeholder shows its start.
        return text_.empty() ? 0 : boxWidth - caretWidth() - textWidth;
    if (getAlignment() == TextAlignment::Center) return (boxWidth - textWidth) / 2;
    if (getAlignment() == TextAlignment::Right) return boxWidth - textWidth;
    return 0;
}

float TextField::getCharacterX(std::size_t index) const {
    if (text_.empty()) {
        // The placeholder is shown, but typing starts where the caret stands.
        const float boxWidth = getContentSize().width;
        if (getAlignment() == TextAlignment::Center) return boxWidth / 2;
        if (getAlignment() == TextAlignment::Right) return boxWidth;
        return 0;
    }
    const std::string& shown = Label::getString();
    const std::size_t end = charStart(shown, index);
    if (end == 0) return lineLeft();
    const float width =
        end >= shown.size() ? getTextSize().width : measureText(shown.substr(0, end)).width;
    return lineLeft() + width;
}

void TextField::draw(DrawList& list, const AffineTransform& world, const DrawState& state) {
    const Size content = getContentSize();
    const float textWidth = getTextSize().width;
    const bool caret = isCaretShown() && state.opacity > 0;
    // While empty the placeholder is shown, but the caret stands where typing will start.
    const float typedWidth = text_.empty() ? 0 : textWidth;
    float caretX = typedWidth;
    if (getAlignment() == TextAlignment::Center) caretX = (content.width + typedWidth) / 2;
    if (getAlignment() == TextAlignment::Right) caretX = content.width;

    if (getDimensions().width <= 0 || textWidth <= content.width) {
        Label::draw(list, world, state);
        if (!caret) return;
        if (content.width > 0 && getDimensions().width > 0)
            caretX = std::min(caretX, content.width);
        drawCaret(list, world, state, caretX);
        return;
    }

    DrawState clipped = state;
    clipped.clip = clipTo(world.apply(Rect{0, 0, content.width, content.height}), state.clip);
    if (clipped.clip.size.width <= 0 || clipped.clip.size.height <= 0) return;
    float labelX = 0;  // where Label::draw puts an over-wide line
    if (getAlignment() == TextAlignment::Center) labelX = (content.width - textWidth) / 2;
    if (getAlignment() == TextAlignment::Right) labelX = content.width - textWidth;
    Label::draw(list, world.concat(AffineTransform::translation(lineLeft() - labelX, 0)), clipped);
    if (caret) drawCaret(list, world, clipped, std::min(caretX, content.width - caretWidth()));
}

void TextField::drawCaret(DrawList& list, const AffineTransform& world, const DrawState& state,
                          float x) const {
    const Size content = getContentSize();
    const float height = getFontSize();
    const float y = (content.height - height) / 2;
    const float width = caretWidth();
    auto mul = [](int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    const Color4B color{mul(textColor_.r, state.color.r), mul(textColor_.g, state.color.g),
                        mul(textColor_.b, state.color.b), mul(textColor_.a, state.opacity)};
    addQuad(list, world, {x, y, width, height}, color, 0, QuadUV{}, state.clip);
}

}  // namespace engine
