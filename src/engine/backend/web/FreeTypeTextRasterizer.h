#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/backend/TextRasterizer.h"

namespace engine {

/// Text drawn with FreeType, as SDL_ttf draws it on the desktop: a font file opened at a pixel
/// size (points at 72 dpi), lines as high as the font's line spacing, wrapped at spaces to the
/// box's width and aligned in it, white glyphs on transparency with kerning. Fonts stay open for
/// the rasteriser's life.
class FreeTypeTextRasterizer : public TextRasterizer {
public:
    /// `defaultFont` is used for a style that names no font.
    explicit FreeTypeTextRasterizer(std::string defaultFont);
    ~FreeTypeTextRasterizer() override;
    FreeTypeTextRasterizer(const FreeTypeTextRasterizer&) = delete;
    FreeTypeTextRasterizer& operator=(const FreeTypeTextRasterizer&) = delete;

    bool render(const std::string& utf8, const TextStyle& style, Image& out) override;

private:
    struct Face;
    Face* face(const std::string& path, int pixelSize);

    std::string defaultFont_;
    void* library_ = nullptr;  // FT_Library
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
    std::set<std::string> broken_;
};

}  // namespace engine
