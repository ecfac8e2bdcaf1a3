/*
 * Renders text into textures when something that shapes it changes, and only places and tints
 * those textures when drawing. The setters compare first, store the new value and then call
 * renderText(), which replaces the textures, the text size and the content size together. draw()
 * works out the alignment offsets from these two sizes, so they must stay in step.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/resource/FontCache.h"
#include "engine/scene/Quad.h"

namespace engine {

namespace {

// Multiplies two channels with 255 standing for one, rounded to nearest: 200 and 128 give 25727 /
// 255 = 100, and 255 leaves the other value unchanged.
std::uint8_t scale(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

}  // namespace

// The constructor renders nothing, so a label has neither texture nor text size until renderText()
// has run; a subclass with its own create must call it too.
RefPtr<Label> Label::create(const std::string& text, const std::string& fontFile, float fontSize,
                            Size boxSize, TextAlignment alignment) {
    RefPtr<Label> label(new Label(text, fontFile, fontSize, boxSize, alignment));
    label->renderText();
    return label;
}

Label::Label(const std::string& text, const std::string& fontFile, float fontSize, Size box,
             TextAlignment alignment)
    : text_(text), fontFile_(fontFile), fontSize_(fontSize), box_(box), alignment_(alignment) {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    renderText();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    renderText();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    renderText();
}

void Label::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    // Alignment only moves lines within a box; a single line looks the same.
    if (box_.width > 0) renderText();
}

void Label::setDimensions(float width, float height) {
    if (Size{width, height} == box_) return;
    box_ = {width, height};
    renderText();
}

void Label::renderText() {
    TextStyle style;
    style.fontSize = fontSize_;
    style.boxWidth = oneLine_ ? 0 : box_.width;
    style.alignment = alignment_;
    Image image, colour;
    // A failure is only logged. The steps below still run, so the previous text's textures do not
    // linger.
    if (!FontCache::getInstance()->render(text_, fontFile_, style, image, &colour))
        log("Label: cannot render \"%s\"; drawn empty", text_.c_str());
    ++renderCount_;
    // The size has to be read before the image is moved into its texture.
    textSize_ = {static_cast<float>(image.width), static_cast<float>(image.height)};
    texture_ = image.empty() ? nullptr : Texture2D::create(std::move(image));
    // Kept only beside a main texture, because draw() returns early without one.
    colourTexture_ = colour.empty() || !texture_ ? nullptr : Texture2D::create(std::move(colour));
    Size content = textSize_;
    // Each box side replaces the text's own only when set: a box of 300 by 0 around text 120 by 40
    // gives a content size of 300 by 40.
    if (box_.width > 0) content.width = box_.width;
    if (box_.height > 0) content.height = box_.height;
    setContentSize(content);
}

Size Label::measureText(const std::string& text) const {
    TextStyle style;  // one line: no box width
    style.fontSize = fontSize_;
    Image image;
    FontCache::getInstance()->render(text, fontFile_, style, image);
    return {static_cast<float>(image.width), static_cast<float>(image.height)};
}

void Label::draw(DrawList& list, const AffineTransform& world, const DrawState& state) {
    if (!texture_ || state.opacity == 0 || textColor_.a == 0) return;
    const Size content = getContentSize();
    float x = 0;
    if (alignment_ == TextAlignment::Center) x = (content.width - textSize_.width) / 2;
    if (alignment_ == TextAlignment::Right) x = content.width - textSize_.width;
    // y grows upwards: in a box 100 high, text 40 high starts at 60 for the top, 30 for the centre
    // and 0 for the bottom. Text taller than its box gets a negative y at the top setting and runs
    // out below.
    float y = content.height - textSize_.height;  // text hangs from the top of a box
    if (vAlignment_ == TextVAlignment::Center) y /= 2;
    if (vAlignment_ == TextVAlignment::Bottom) y = 0;
    // The alphas multiply as well: a node opacity of 128 with a text alpha of 128 draws at 64.
    const Color4B tint{scale(state.color.r, textColor_.r), scale(state.color.g, textColor_.g),
                       scale(state.color.b, textColor_.b), scale(state.opacity, textColor_.a)};
    addQuad(list, world, {x, y, textSize_.width, textSize_.height}, tint, texture_->getId(),
            QuadUV{}, state.clip);
    // An emoji keeps its colours whatever the text's colour; it fades with the text.
    if (colourTexture_)
        addQuad(list, world, {x, y, textSize_.width, textSize_.height}, {255, 255, 255, tint.a},
                colourTexture_->getId(), QuadUV{}, state.clip);
}

}  // namespace engine
