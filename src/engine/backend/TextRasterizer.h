#pragma once

#include <string>

#include "engine/backend/Image.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    std::string fontPath;  // full path of a TTF file; empty = the engine's default font
    float fontSize = 24;   // pixels of the source image (design units at scale 1)
    float boxWidth = 0;    // 0 = one line, no wrapping
    TextAlignment alignment = TextAlignment::Center;
};

/// Renders UTF-8 text into a white-on-transparent image (colour comes from the vertex tint).
/// The image size is the text's content size.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    /// False (and an empty image) when the font cannot be loaded; callers log and fall back.
    virtual bool render(const std::string& utf8, const TextStyle& style, Image& out) = 0;
    /// As render, but the glyphs that bring their own colours (emoji) go to `colour` instead,
    /// an image of the same size, so they can be drawn untinted; `colour` is left empty when
    /// the text has none. By default every glyph is ink.
    virtual bool renderLayers(const std::string& utf8, const TextStyle& style, Image& out,
                              Image& colour) {
        colour = Image{};
        return render(utf8, style, out);
    }
};

}  // namespace engine
