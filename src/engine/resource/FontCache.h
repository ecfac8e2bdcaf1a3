#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/backend/TextRasterizer.h"

namespace engine {

/// Finds fonts and renders text with them. A font file ("QuillFont_1.TTF") is looked up
/// through FileUtils' search paths; an empty name or a system font name ("Arial") means the
/// engine's default font (DejaVu Sans). A font file that cannot be found or opened logs once
/// and falls back to the default font.
class FontCache {
public:
    static FontCache* getInstance();

    /// Full path of the font to use for `fontFile`; "" stands for the default font.
    std::string resolve(const std::string& fontFile);
    /// Renders `utf8` with `fontFile` (resolved as above); false only when not even the
    /// default font works, with an empty image.
    bool render(const std::string& utf8, const std::string& fontFile, TextStyle style,
                Image& out);

    /// Replaces the rasterizer (SDL_ttf unless set); null restores the default one.
    void setRasterizer(std::unique_ptr<TextRasterizer> rasterizer);
    TextRasterizer& getRasterizer();
    /// Forgets resolved names and reported failures (tests).
    void reset();

private:
    FontCache() = default;
    static bool isFontFileName(const std::string& name);
    void reportOnce(const std::string& name, const char* what);

    std::unique_ptr<TextRasterizer> rasterizer_;
    std::unordered_map<std::string, std::string> resolved_;
    std::unordered_set<std::string> reported_;
};

}  // namespace engine
