#include "engine/backend/sdl/TtfTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

int wrappedAlign(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlignment::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// Colour comes from the vertex tint, so only the coverage (alpha) of the glyphs is kept.
void copyAsWhite(SDL_Surface* surface, Image& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    out.width = rgba ? rgba->w : 0;
    out.height = rgba ? rgba->h : 0;
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 255);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        const auto* src =
            static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
        std::uint8_t* dst = out.rgba.data() + std::size_t(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x) dst[x * 4 + 3] = src[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

// Asks fontconfig rather than naming a file, so the font is found wherever the system keeps it.
std::string matchFont(const char* family) {
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return path;
}

}  // namespace

const std::string& TtfTextRasterizer::defaultFontPath() {
    static const std::string path = [] {
        std::string found = matchFont(kDefaultFontFamily);
        if (found.empty())
            log("text: fontconfig finds no font for %s; text without a font is left blank",
                kDefaultFontFamily);
        else
            logVerbose("text: the default font is %s", found.c_str());
        return found;
    }();
    return path;
}

TtfTextRasterizer::TtfTextRasterizer() {
    ready_ = TTF_Init() == 0;
    if (!ready_) log("TtfTextRasterizer: SDL_ttf cannot start: %s", TTF_GetError());
}

TtfTextRasterizer::~TtfTextRasterizer() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

_TTF_Font* TtfTextRasterizer::font(const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (brokenPaths_.count(path)) return nullptr;
    TTF_Font* f = ready_ ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
    if (!f) {
        brokenPaths_.insert(path);
        log("TtfTextRasterizer: cannot open font %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts_[key] = f;
    return f;
}

bool TtfTextRasterizer::render(const std::string& utf8, const TextStyle& style, Image& out) {
    out = Image{};
    const std::string& path = style.fontPath.empty() ? defaultFontPath() : style.fontPath;
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    TTF_Font* f = font(path, size);
    if (!f) return false;
    if (utf8.empty()) {
        out.height = TTF_FontHeight(f);
        return true;
    }

    const SDL_Color white{255, 255, 255, 255};
    const bool wrapped = style.boxWidth > 0 || utf8.find('\n') != std::string::npos;
    SDL_Surface* surface = nullptr;
    if (wrapped) {
        TTF_SetFontWrappedAlign(f, wrappedAlign(style.alignment));
        // A width of 0 still breaks at the text's own newlines.
        const auto width = static_cast<Uint32>(std::max(0.f, std::floor(style.boxWidth)));
        surface = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), white, width);
    } else {
        surface = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
    }
    if (!surface) {
        log("TtfTextRasterizer: cannot render \"%s\" with %s: %s", utf8.c_str(), path.c_str(),
            TTF_GetError());
        return false;
    }
    copyAsWhite(surface, out);
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace engine
