#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/backend/TextRasterizer.h"

struct _TTF_Font;

namespace engine {

/// Renders text with SDL_ttf: white glyphs with anti-aliased alpha, one line or wrapped to the
/// style's box width and aligned within it. Fonts stay open, cached by (path, pixel size).
class TtfTextRasterizer : public TextRasterizer {
public:
    /// The family used when a style names no font (Debian's fonts-dejavu-core).
    static constexpr const char* kDefaultFontFamily = "DejaVu Sans";

    /// The file fontconfig picks for `kDefaultFontFamily` (its nearest font when that family is
    /// not installed), looked up once for the process; empty when fontconfig has no font at all.
    static const std::string& defaultFontPath();

    TtfTextRasterizer();
    ~TtfTextRasterizer() override;
    TtfTextRasterizer(const TtfTextRasterizer&) = delete;
    TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

    /// Empty text gives a 0-wide image one line tall (callers still need a height). A font that
    /// cannot be opened gives false, an empty image and one log line per font path.
    bool render(const std::string& utf8, const TextStyle& style, Image& out) override;

private:
    _TTF_Font* font(const std::string& path, int pixelSize);

    bool ready_ = false;
    std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
    std::set<std::string> brokenPaths_;
};

}  // namespace engine
