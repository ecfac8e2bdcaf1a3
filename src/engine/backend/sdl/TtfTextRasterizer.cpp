/*
 * Turns UTF-8 text into RGBA images whose colour is white and whose alpha is glyph coverage,
 * unless a glyph brings its own colours. A call opens the style's font as face 0, then cuts the
 * text into runs, and faceFor() appends further faces to the list as characters need them. Text
 * that stays on face 0 goes to SDL_ttf whole; otherwise renderRuns() wraps, measures and places
 * the runs itself. Runs hold indices into the face list, so they are valid only with the list they
 * were made from. Open fonts, failed paths and lookup answers are members changed without a lock,
 * so calls on one object must not overlap.
 */
#include "engine/backend/sdl/TtfTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/sdl/FontMatch.h"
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
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, which is why byte 3 of a
    // pixel is its alpha below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    out.width = rgba ? rgba->w : 0;
    out.height = rgba ? rgba->h : 0;
    // All four channels start at 255 and only alpha is overwritten, so even fully transparent
    // pixels stay white. A failed conversion leaves a 0 x 0 image.
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 255);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        // Source rows are stepped by pitch, which may include padding; the image's rows are packed
        // at width * 4.
        const auto* src =
            static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
        std::uint8_t* dst = out.rgba.data() + std::size_t(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x) dst[x * 4 + 3] = src[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

// The code point at `i`, moving `i` past it; a broken sequence reads as U+FFFD, one byte long.
std::uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    // Needs i < s.size(). Each return moves i forward by at least one byte, so the loops that call
    // this end on any input.
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 110xxxxx starts two bytes, 1110xxxx three,
    // 11110xxx four. A stray continuation byte (10xxxxxx) matches none and gets 0.
    int length = b < 0x80           ? 1
                 : (b >> 5) == 0x6  ? 2
                 : (b >> 4) == 0xE  ? 3
                 : (b >> 3) == 0x1E ? 4
                                    : 0;
    // The second test catches a sequence cut off by the end of the string, before its missing
    // bytes could be read.
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For E2 82 AC, 0xE2 & 0x0F is 2, the next byte makes it 0x82, and the last makes it
    // 0x20AC, the euro sign.
    std::uint32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is skipped here, so a valid character that starts at the unexpected
        // byte is still read by the next call.
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += length;
    return cp;
}

// Marks that belong to the character before them (joiners, variation selectors, skin tones,
// combining accents, keycaps, tags): they stay in its run so the font can join them.
bool joinsThePrevious(std::uint32_t cp) {
    return cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0x0300 && cp <= 0x036F) || cp == 0x20E3 || (cp >= 0xE0020 && cp <= 0xE007F);
}

// Emoji come as bitmaps of one large size whatever size is asked: a face much taller than the
// style's is scaled down to its line.
float scaleOf(TTF_Font* face, TTF_Font* house) {
    // With a line of 20 the limit is 25: a face 25 high keeps scale 1, one 100 high gets 0.2.
    const int h = TTF_FontHeight(face), line = TTF_FontHeight(house);
    return h > line * 5 / 4 && h > 0 ? float(line) / float(h) : 1.f;
}

// Monochrome glyphs are drawn white; anything else brought its own colours.
bool hasColour(SDL_Surface* s) {
    // Expects four bytes a pixel with alpha last, so the caller converts first. The AND of the
    // three colour bytes is 255 only when all are 255, and transparent pixels are ignored because
    // their colour never shows.
    SDL_LockSurface(s);
    bool found = false;
    for (int y = 0; y < s->h && !found; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
        for (int x = 0; x < s->w && !found; ++x)
            found = row[x * 4 + 3] > 0 && (row[x * 4] & row[x * 4 + 1] & row[x * 4 + 2]) != 255;
    }
    SDL_UnlockSurface(s);
    return found;
}

// Lays `src` over `out` at (x, y), straight alpha, clipped to `out`.
void blendOver(SDL_Surface* src, Image& out, int x0, int y0) {
    SDL_LockSurface(src);
    // A negative y0 starts at the first source row that lands inside `out`: with y0 = -3, rows 0
    // to 2 are skipped. The columns work the same way with x0.
    for (int y = std::max(0, -y0); y < src->h && y0 + y < out.height; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(src->pixels) + std::size_t(y) * src->pitch;
        for (int x = std::max(0, -x0); x < src->w && x0 + x < out.width; ++x) {
            const std::uint8_t* s = row + x * 4;
            // Besides saving work, this keeps `a` above 0, so the division below cannot be by
            // zero.
            if (s[3] == 0) continue;
            std::uint8_t* d = out.rgba.data() + (std::size_t(y0 + y) * out.width + x0 + x) * 4;
            // The old pixel keeps the share the new one lets through. Black at alpha 128 over
            // opaque white gives da = 127, a = 255 and a colour of 255 * 127 / 255 = 127.
            const int sa = s[3], da = d[3] * (255 - sa) / 255, a = sa + da;
            for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((s[c] * sa + d[c] * da) / a);
            d[3] = std::uint8_t(a);
        }
    }
    SDL_UnlockSurface(src);
}

}  // namespace

const std::string& TtfTextRasterizer::defaultFontPath() {
    // The static is initialised once, so an empty answer is kept too and its log line appears
    // once.
    static const std::string path = [] {
        std::string found = fontmatch::nearestFile(kDefaultFontFamily);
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
    // When SDL_ttf does not start, font() opens nothing, so rendering returns false rather than
    // calling into it.
    ready_ = TTF_Init() == 0;
    if (!ready_) log("TtfTextRasterizer: SDL_ttf cannot start: %s", TTF_GetError());
}

TtfTextRasterizer::~TtfTextRasterizer() {
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit, which
    // itself is called only to match a successful TTF_Init.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

// The returned font belongs to fonts_ and stays open until the destructor, so callers must not
// close it. Null means it could not be opened.
_TTF_Font* TtfTextRasterizer::font(const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // Failures are remembered by path alone: after one, no new size of that file is tried, while
    // sizes already open are still found above.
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

const std::vector<std::string>& TtfTextRasterizer::fallbackPaths() {
    if (fallbacksLooked_) return fallbackPaths_;
    // Set before the search so that finding neither family is also remembered, and the lookups and
    // log lines do not repeat.
    fallbacksLooked_ = true;
    for (const char* family : {kEmojiFamily, kCjkFamily}) {
        std::string path = fontmatch::installedFile(family);
        if (path.empty())
            log("text: fontconfig finds no %s; characters only it has are looked up one by one",
                family);
        else
            fallbackPaths_.push_back(std::move(path));
    }
    return fallbackPaths_;
}

const std::string& TtfTextRasterizer::fileCovering(std::uint32_t codepoint) {
    // Empty answers are cached as well, so a character without a font is looked up once. Later
    // insertions into the map do not invalidate the returned reference.
    auto it = covering_.find(codepoint);
    if (it == covering_.end())
        it = covering_.emplace(codepoint, fontmatch::fileCovering(codepoint)).first;
    return it->second;
}

std::vector<TtfTextRasterizer::Face> TtfTextRasterizer::faces(const std::string& path,
                                                              int pixelSize) {
    std::vector<Face> list;
    TTF_Font* house = font(path, pixelSize);
    if (!house) return list;
    // The list starts with the style's font alone; faceFor() extends it, which is why the methods
    // that split text take it by non-const reference.
    list.push_back({house, path});
    return list;
}

// Returns an index, not a pointer, because push_back may move the list's elements. `faces` must
// not be empty. The result 0 also serves when no other face can be found, so such a character is
// drawn with the style's font.
std::size_t TtfTextRasterizer::faceFor(std::vector<Face>& faces, std::uint32_t codepoint,
                                       int pixelSize) {
    // Control characters such as newline need no glyph and must not set off a font search.
    if (codepoint < 0x20 || TTF_GlyphIsProvided32(faces[0].font, codepoint)) return 0;
    // The fallbacks are opened only when some text needs them.
    if (faces.size() == 1)
        for (const std::string& path : fallbackPaths())
            if (path != faces[0].path)
                if (TTF_Font* f = font(path, pixelSize)) faces.push_back({f, path});
    // The list's order is the preference: the first face after the style's that has the glyph
    // wins.
    for (std::size_t i = 1; i < faces.size(); ++i)
        if (TTF_GlyphIsProvided32(faces[i].font, codepoint)) return i;
    const std::string& other = fileCovering(codepoint);
    if (other.empty()) return 0;
    // A file already in the list is reused, so it gets one index and neighbouring characters in it
    // can share a run.
    for (std::size_t i = 1; i < faces.size(); ++i)
        if (faces[i].path == other) return i;
    TTF_Font* f = font(other, pixelSize);
    if (!f) return 0;
    faces.push_back({f, other});
    return faces.size() - 1;
}

std::vector<TtfTextRasterizer::Run> TtfTextRasterizer::runs(std::vector<Face>& faces,
                                                            const std::string& utf8,
                                                            int pixelSize) {
    std::vector<Run> list;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const std::uint32_t cp = nextCodepoint(utf8, i);
        // A joining mark takes the face of the run before it without a lookup. At the very start
        // of the text there is no such run, so it is looked up like other characters.
        const std::size_t face = !list.empty() && joinsThePrevious(cp)
                                     ? list.back().face
                                     : faceFor(faces, cp, pixelSize);
        if (list.empty() || list.back().face != face) list.push_back({face, {}});
        // The original bytes are copied, broken ones included, so the runs joined in order give
        // back the text exactly.
        list.back().text.append(utf8, start, i - start);
    }
    return list;
}

int TtfTextRasterizer::width(const std::vector<Face>& faces, const std::vector<Run>& runs) const {
    int total = 0;
    for (const Run& run : runs) {
        int w = 0, h = 0;
        TTF_Font* f = faces[run.face].font;
        // Scaling and rounding happen per run, as they do when renderRuns() advances x, so the
        // measured width agrees with where the runs are placed. A run that cannot be measured adds
        // nothing.
        if (TTF_SizeUTF8(f, run.text.c_str(), &w, &h) == 0)
            total += int(std::lround(w * scaleOf(f, faces[0].font)));
    }
    return total;
}

// Fills lines greedily, and returns at least one line even for empty text, which renderRuns()
// relies on.
std::vector<std::string> TtfTextRasterizer::wrap(std::vector<Face>& faces, const std::string& utf8,
                                                 float boxWidth, int pixelSize) {
    std::vector<std::string> lines;
    auto measure = [&](const std::string& s) { return width(faces, runs(faces, s, pixelSize)); };
    const int box = int(std::floor(boxWidth));
    std::size_t from = 0;
    while (true) {
        const std::size_t end = std::min(utf8.find('\n', from), utf8.size());
        const std::string paragraph = utf8.substr(from, end - from);
        // Without a box the paragraph is kept as it is, repeated spaces included; the word loop
        // below rebuilds lines with single spaces.
        if (box <= 0) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            auto place = [&](const std::string& word) {
                const std::string candidate = line.empty() ? word : line + " " + word;
                if (measure(candidate) <= box) {
                    line = candidate;
                    return;
                }
                // The word did not fit behind the current line, so that line is finished and the
                // word starts a new one, even if it must then be broken itself.
                if (!line.empty()) lines.push_back(line);
                line.clear();
                // A word wider than the box (or text without spaces, as CJK is) breaks anywhere.
                for (std::size_t i = 0; i < word.size();) {
                    const std::size_t start = i;
                    nextCodepoint(word, i);
                    const std::string piece = word.substr(start, i - start);
                    // The test for an empty line lets a single character wider than the box
                    // through; otherwise empty lines would be added before it.
                    if (!line.empty() && measure(line + piece) > box) {
                        lines.push_back(line);
                        line.clear();
                    }
                    line += piece;
                }
            };
            std::size_t w = 0;
            while (w <= paragraph.size()) {
                // Where no space is left, the paragraph's end acts as one, so the last word is
                // placed and w then passes the size, ending the loop. Two spaces in a row make an
                // empty word, which is skipped.
                const std::size_t space = std::min(paragraph.find(' ', w), paragraph.size());
                if (space > w) place(paragraph.substr(w, space - w));
                w = space + 1;
            }
            // Pushed even when empty, so a blank line in the text keeps its height.
            lines.push_back(line);
        }
        if (end >= utf8.size()) break;
        // A newline at the very end leads to one more round with an empty paragraph: "a\n" gives
        // "a" and an empty line.
        from = end + 1;
    }
    return lines;
}

bool TtfTextRasterizer::renderRuns(std::vector<Face>& faces, const std::string& utf8,
                                   const TextStyle& style, int pixelSize, Image& out,
                                   Image* colour) {
    const bool wrapped = style.boxWidth > 0 || utf8.find('\n') != std::string::npos;
    const std::vector<std::string> lines =
        wrapped ? wrap(faces, utf8, style.boxWidth, pixelSize) : std::vector<std::string>{utf8};
    TTF_Font* house = faces[0].font;
    std::vector<std::vector<Run>> lineRuns;
    std::vector<int> widths;
    for (const std::string& line : lines) {
        // All lines are split and measured before drawing, because the image's width and the
        // alignment depend on the widest one.
        lineRuns.push_back(runs(faces, line, pixelSize));
        widths.push_back(width(faces, lineRuns.back()));
    }
    out.width = *std::max_element(widths.begin(), widths.end());
    // The last line takes the font's height instead of a full skip: three lines with skip 24 and
    // height 23 give 2 * 24 + 23 = 71.
    out.height = int(lines.size() - 1) * TTF_FontLineSkip(house) + TTF_FontHeight(house);
    // Alpha starts at 0 and colour at white, the same background copyAsWhite() leaves.
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 0);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) std::memset(&out.rgba[i], 255, 3);

    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const int top = int(l) * TTF_FontLineSkip(house);
        // Alignment is within the widest line, not the style's box: a 60 wide line in a 100 wide
        // image starts at 40 when right-aligned and at 20 when centred.
        int x = style.alignment == TextAlignment::Left    ? 0
                : style.alignment == TextAlignment::Right ? out.width - widths[l]
                                                          : (out.width - widths[l]) / 2;
        for (const Run& run : lineRuns[l]) {
            TTF_Font* f = faces[run.face].font;
            SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, run.text.c_str(), white);
            SDL_Surface* rgba =
                drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
            // The converted copy is independent of `drawn`, and SDL_FreeSurface accepts null, so
            // this is right after a failure as well.
            SDL_FreeSurface(drawn);
            if (!rgba) {
                log("TtfTextRasterizer: cannot render \"%s\" with %s: %s", run.text.c_str(),
                    faces[run.face].path.c_str(), TTF_GetError());
                continue;
            }
            const float scale = scaleOf(f, house);
            if (scale != 1.f) {
                // Both sides are kept at 1 pixel or more, so rounding cannot ask for an empty
                // surface.
                SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(
                    0, std::max(1, int(std::lround(rgba->w * scale))),
                    std::max(1, int(std::lround(rgba->h * scale))), 32, SDL_PIXELFORMAT_ABGR8888);
                if (scaled && SDL_SoftStretchLinear(rgba, nullptr, scaled, nullptr) == 0) {
                    SDL_FreeSurface(rgba);
                    rgba = scaled;
                } else {
                    SDL_FreeSurface(scaled);
                }
            }
            // This is the y of the run's top row, chosen so its baseline meets the line's. With
            // top 24, a line ascent of 18 and a face ascent of 90 at scale 0.2, it is 24 + 18 - 18
            // = 24.
            const int baseline =
                top + TTF_FontAscent(house) - int(std::lround(TTF_FontAscent(f) * scale));
            if (colour && hasColour(rgba)) {
                // The layer is allocated at the first coloured run, with the size of `out` so the
                // two overlay exactly. It stays empty when no run has colour.
                if (colour->empty()) {
                    colour->width = out.width;
                    colour->height = out.height;
                    colour->rgba.assign(out.rgba.size(), 0);
                }
                blendOver(rgba, *colour, x, baseline);
            } else {
                // Without a colour layer, coloured glyphs land here too, over the white ones.
                blendOver(rgba, out, x, baseline);
            }
            int w = 0, h = 0;
            TTF_SizeUTF8(f, run.text.c_str(), &w, &h);
            // Advances by the measured text width, not the surface's, to stay in step with
            // width().
            x += int(std::lround(w * scale));
            SDL_FreeSurface(rgba);
        }
    }
    return true;
}

bool TtfTextRasterizer::render(const std::string& utf8, const TextStyle& style, Image& out) {
    return draw(utf8, style, out, nullptr);
}

bool TtfTextRasterizer::renderLayers(const std::string& utf8, const TextStyle& style, Image& out,
                                     Image& colour) {
    // Cleared first because draw() fills it only through renderRuns(); a layer from an earlier
    // call would otherwise survive.
    colour = Image{};
    return draw(utf8, style, out, &colour);
}

bool TtfTextRasterizer::draw(const std::string& utf8, const TextStyle& style, Image& out,
                             Image* colour) {
    out = Image{};
    const std::string& path = style.fontPath.empty() ? defaultFontPath() : style.fontPath;
    // Rounds to whole pixels, 17.6 to 18, and keeps at least 1 for tiny or negative sizes.
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    std::vector<Face> list = faces(path, size);
    if (list.empty()) return false;
    TTF_Font* f = list[0].font;
    if (utf8.empty()) {
        out.height = TTF_FontHeight(f);
        return true;
    }
    // One run outside face 0 is enough to send the whole text to renderRuns(), since SDL_ttf's own
    // layout uses one font.
    for (const Run& run : runs(list, utf8, size))
        if (run.face != 0) return renderRuns(list, utf8, style, size, out, colour);

    // The style's font has every character: SDL_ttf lays the text out as one piece.
    const SDL_Color white{255, 255, 255, 255};
    const bool wrapped = style.boxWidth > 0 || utf8.find('\n') != std::string::npos;
    SDL_Surface* surface = nullptr;
    if (wrapped) {
        // The alignment is state of the cached font, shared by all styles using this file and
        // size, so it is set before each wrapped drawing.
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

std::vector<std::string> TtfTextRasterizer::fontFilesFor(const std::string& utf8,
                                                         const TextStyle& style) {
    const std::string& path = style.fontPath.empty() ? defaultFontPath() : style.fontPath;
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    std::vector<Face> list = faces(path, size);
    std::vector<std::string> files;
    if (list.empty()) return files;
    for (const Run& run : runs(list, utf8, size))
        for (std::size_t i = 0; i < run.text.size();) {
            // Called only to step i: the result has one entry per code point, so a joining mark
            // gets its own entry with its run's file.
            nextCodepoint(run.text, i);
            files.push_back(list[run.face].path);
        }
    return files;
}

std::vector<std::uint32_t> TtfTextRasterizer::missingGlyphs(const std::string& utf8,
                                                            const TextStyle& style) {
    const std::string& path = style.fontPath.empty() ? defaultFontPath() : style.fontPath;
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    std::vector<Face> list = faces(path, size);
    std::vector<std::uint32_t> missing;
    // runs() needs a face 0, so a font that did not open is replaced by an empty run list, and the
    // result is then empty.
    for (const Run& run : list.empty() ? std::vector<Run>{} : runs(list, utf8, size))
        for (std::size_t i = 0; i < run.text.size();) {
            const std::uint32_t cp = nextCodepoint(run.text, i);
            // Control characters and joining marks are left out since they need no glyph of their
            // own. A missing character is listed again for each time it occurs.
            if (cp >= 0x20 && !joinsThePrevious(cp) &&
                !TTF_GlyphIsProvided32(list[run.face].font, cp))
                missing.push_back(cp);
        }
    return missing;
}

}  // namespace engine
