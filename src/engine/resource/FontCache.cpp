/*
 * Turns font names into file paths and draws text with them through a rasterizer made on first
 * use. Rendering resolves the name first, and an empty path means the default font. Names that are
 * not found and files that fail to draw are both remembered as empty paths, so later calls go
 * straight to the default until the cache is reset.
 */
#include "engine/resource/FontCache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine {

FontCache* FontCache::getInstance() {
    static auto* instance = new FontCache;
    return instance;
}

// Only the text after the last dot counts, in any case: "QuillFont_1.TTF" gives "ttf" and passes,
// "Arial" has no dot and fails.
bool FontCache::isFontFileName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

// One set serves both kinds of failure, so a name logs a single line until reset().
void FontCache::reportOnce(const std::string& name, const char* what) {
    if (reported_.insert(name).second)
        log("FontCache: font %s %s; using the default font", name.c_str(), what);
}

std::string FontCache::resolve(const std::string& fontFile) {
    if (fontFile.empty() || !isFontFileName(fontFile)) return {};
    if (auto it = resolved_.find(fontFile); it != resolved_.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty()) {
        reportOnce(fontFile, "not found");
    } else {
        // A packaged pack's fonts are links to the system's font files: say which file it is.
        std::error_code ec;
        const auto file = std::filesystem::canonical(path, ec);
        logVerbose("FontCache: %s is %s", fontFile.c_str(),
                   ec ? path.c_str() : file.string().c_str());
    }
    // Misses are stored too, so a font that turns up later is not seen before reset().
    resolved_[fontFile] = path;
    return path;
}

bool FontCache::render(const std::string& utf8, const std::string& fontFile, TextStyle style,
                       Image& out, Image* colour) {
    // Cleared before the early returns, so a reused image never keeps glyphs from an earlier call.
    if (colour) *colour = Image{};
    TextRasterizer* rasterizer = getRasterizer();
    if (!rasterizer) {
        if (!missingRasterizerReported_)
            log("FontCache: no text rasterizer installed (the backend installs one); text is "
                "drawn empty");
        missingRasterizerReported_ = true;
        out = Image{};
        return false;
    }
    auto draw = [&] {
        return colour ? rasterizer->renderLayers(utf8, style, out, *colour)
                      : rasterizer->render(utf8, style, out);
    };
    style.fontPath = resolve(fontFile);
    if (draw()) return true;
    // An empty path means the default font has just failed, so there is nothing left to try.
    if (style.fontPath.empty()) return false;
    // Found but unreadable: remember that and use the default font from now on.
    reportOnce(fontFile, "cannot be opened");
    resolved_[fontFile].clear();
    style.fontPath.clear();
    return draw();
}

void FontCache::setRasterizerFactory(RasterizerFactory factory) {
    factory_ = std::move(factory);
}

void FontCache::setRasterizer(std::unique_ptr<TextRasterizer> rasterizer) {
    rasterizer_ = std::move(rasterizer);
}

TextRasterizer* FontCache::getRasterizer() {
    if (!rasterizer_ && factory_) rasterizer_ = factory_();
    return rasterizer_.get();
}

// The factory and the rasterizer stay installed.
void FontCache::reset() {
    resolved_.clear();
    reported_.clear();
    missingRasterizerReported_ = false;
}

}  // namespace engine
