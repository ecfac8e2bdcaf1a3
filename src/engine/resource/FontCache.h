#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/backend/TextRasterizer.h"

namespace engine {

/// Finds fonts and renders text with them. A font file ("QuillFont_1.TTF") is looked up
/// through FileUtils' search paths; an empty name or a system font name ("Arial") means the
/// engine's default font (DejaVu Sans). A font file that cannot be found or opened logs once
/// and falls back to the default font. The rasterizer comes from the factory the backend
/// installs (installSdlServices: SDL_ttf); with none, text is drawn empty and the log says why.
class FontCache {
public:
    using RasterizerFactory = std::function<std::unique_ptr<TextRasterizer>()>;

    static FontCache* getInstance();

    /// Full path of the font to use for `fontFile`; "" stands for the default font.
    std::string resolve(const std::string& fontFile);
    /// Renders `utf8` with `fontFile` (resolved as above); false, with an empty image, when not
    /// even the default font works or no rasterizer is installed. With `colour`, the glyphs
    /// that bring their own colours are rendered into it apart (TextRasterizer::renderLayers).
    bool render(const std::string& utf8, const std::string& fontFile, TextStyle style, Image& out,
                Image* colour = nullptr);

    /// Makes the rasterizer when text is first rendered (and again after setRasterizer(null)).
    void setRasterizerFactory(RasterizerFactory factory);
    /// Replaces the rasterizer in use; null goes back to one made by the factory.
    void setRasterizer(std::unique_ptr<TextRasterizer> rasterizer);
    /// Null when no rasterizer is installed.
    TextRasterizer* getRasterizer();
    /// Forgets resolved names and reported failures (tests).
    void reset();

private:
    FontCache() = default;
    static bool isFontFileName(const std::string& name);
    void reportOnce(const std::string& name, const char* what);

    RasterizerFactory factory_;
    std::unique_ptr<TextRasterizer> rasterizer_;
    std::unordered_map<std::string, std::string> resolved_;
    std::unordered_set<std::string> reported_;
    bool missingRasterizerReported_ = false;
};

}  // namespace engine
