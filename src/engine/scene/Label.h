#pragma once

#include <cstddef>
#include <string>

#include "engine/backend/TextRasterizer.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// Where the text sits inside a box taller than it.
enum class TextVAlignment { Top, Center, Bottom };

/// A line or box of TTF text. The text is rendered into its own texture at once, so the
/// content size is the rendered text's size (in design units) right after create or
/// setString; it is rendered again only when the text or the font, size, alignment or box
/// change. Colour is a tint: setColor (the node's colour, cascading as usual) times
/// setTextColor, so recolouring never re-renders. Emoji keep their own colours: they are a
/// second texture drawn over the text untinted, faded with it.
///
/// With a box width the text wraps to it and is aligned within it; the content size is then
/// the box width by the text height, or by the box height when that is set (text at the top).
/// An empty font name or a system font name ("Arial") uses the default font (DejaVu Sans); a
/// missing font file logs once and falls back to it. Anchored at the centre.
///
///     auto title = Label::create("Level 3", "QuillFont_1.TTF", 48);
///     title->setColor({255, 220, 120});
///     title->setPosition(384, 900);
class Label : public Node {
public:
    static RefPtr<Label> create(const std::string& text, const std::string& fontFile,
                                float fontSize, Size boxSize = {},
                                TextAlignment alignment = TextAlignment::Center);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    /// Multiplies the node colour; alpha multiplies the opacity.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return alignment_; }
    /// Box for wrapping and alignment; zero width = one unwrapped line.
    void setDimensions(float width, float height);
    Size getDimensions() const { return box_; }
    /// Top of the box unless set; only matters with a box height.
    void setVerticalAlignment(TextVAlignment alignment) { vAlignment_ = alignment; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    /// Size of the rendered text itself (no box), in design units.
    Size getTextSize() const { return textSize_; }
    /// Size `text` takes on one line in this label's font and size, in design units: the same
    /// glyph metrics (kerning included) the label renders with, so the width of a prefix of
    /// the label's text is where the next character starts. Zero when the text cannot be
    /// rendered (no rasterizer). The label is not changed. It renders the text to measure it:
    /// for an occasional question, not every frame.
    Size measureText(const std::string& text) const;

    /// How many times the text has been rendered into a texture.
    std::size_t getRenderCount() const { return renderCount_; }
    /// The rendered text; null while the text is empty.
    Texture2D* getTexture() const { return texture_.get(); }
    /// The glyphs that bring their own colours (emoji), drawn over the text untinted; null when
    /// the text has none.
    Texture2D* getColourTexture() const { return colourTexture_.get(); }

    std::string getDescriptionText() const override { return text_; }
    void draw(DrawList& list, const AffineTransform& world, const DrawState& state) override;

protected:
    Label(const std::string& text, const std::string& fontFile, float fontSize, Size box,
          TextAlignment alignment);

    /// Renders the current text into the texture and sets the content size.
    void renderText();
    /// Keeps the box for the content size but renders the text as one line however wide, for
    /// a subclass that clips and scrolls it itself. Takes effect at the next render.
    void setRendersOneLine(bool oneLine) { oneLine_ = oneLine; }

private:
    std::string text_;
    std::string fontFile_;
    float fontSize_;
    Size box_;
    TextAlignment alignment_;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    Color4B textColor_;
    RefPtr<Texture2D> texture_;
    RefPtr<Texture2D> colourTexture_;
    Size textSize_;
    std::size_t renderCount_ = 0;
    bool oneLine_ = false;
};

}  // namespace engine
