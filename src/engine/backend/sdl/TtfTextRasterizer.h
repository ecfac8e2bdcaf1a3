#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/TextRasterizer.h"

struct _TTF_Font;

namespace engine {

/// Renders text with SDL_ttf: white glyphs with anti-aliased alpha (colour glyphs keep their
/// colours), one line or wrapped to the style's box width and aligned within it. Fonts stay
/// open, cached by (path, pixel size).
///
/// SDL_ttf draws with one font, so a character the style's font lacks is drawn, with the run of
/// characters around it, in the first fallback that has it: the colour emoji font, then the CJK
/// fallback (both found through fontconfig), then any installed font fontconfig says has it.
/// Runs of emoji, whose bitmaps come in one large size, are scaled to the line. Text the style's
/// font covers alone is drawn in one piece, as SDL_ttf lays it out.
class TtfTextRasterizer : public TextRasterizer {
public:
    /// The family used when a style names no font (Debian's fonts-dejavu-core).
    static constexpr const char* kDefaultFontFamily = "DejaVu Sans";
    /// The fallbacks' families, tried in this order (fonts-noto-color-emoji,
    /// fonts-droid-fallback).
    static constexpr const char* kEmojiFamily = "Noto Color Emoji";
    static constexpr const char* kCjkFamily = "Droid Sans Fallback";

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
    /// Emoji runs go to `colour`.
    bool renderLayers(const std::string& utf8, const TextStyle& style, Image& out,
                      Image& colour) override;

    /// The font file each character of `utf8` is drawn with, in order (a character no font has
    /// is drawn, as a box, with the style's font). Empty when the style's font cannot be opened.
    std::vector<std::string> fontFilesFor(const std::string& utf8, const TextStyle& style);

    /// The characters of `utf8` that no font chosen for them has: they would show as boxes.
    std::vector<std::uint32_t> missingGlyphs(const std::string& utf8, const TextStyle& style);

private:
    struct Face {
        _TTF_Font* font = nullptr;
        std::string path;
    };
    struct Run {
        std::size_t face = 0;  // index into the faces of the render
        std::string text;
    };

    _TTF_Font* font(const std::string& path, int pixelSize);
    const std::vector<std::string>& fallbackPaths();
    const std::string& fileCovering(std::uint32_t codepoint);
    /// The style's font first, then the fallbacks that open; empty when the first does not.
    std::vector<Face> faces(const std::string& path, int pixelSize);
    std::size_t faceFor(std::vector<Face>& faces, std::uint32_t codepoint, int pixelSize);
    std::vector<Run> runs(std::vector<Face>& faces, const std::string& utf8, int pixelSize);
    int width(const std::vector<Face>& faces, const std::vector<Run>& runs) const;
    std::vector<std::string> wrap(std::vector<Face>& faces, const std::string& utf8, float boxWidth,
                                  int pixelSize);
    bool renderRuns(std::vector<Face>& faces, const std::string& utf8, const TextStyle& style,
                    int pixelSize, Image& out, Image* colour);
    bool draw(const std::string& utf8, const TextStyle& style, Image& out, Image* colour);

    bool ready_ = false;
    bool fallbacksLooked_ = false;
    std::vector<std::string> fallbackPaths_;
    std::map<std::uint32_t, std::string> covering_;
    std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
    std::set<std::string> brokenPaths_;
};

}  // namespace engine
