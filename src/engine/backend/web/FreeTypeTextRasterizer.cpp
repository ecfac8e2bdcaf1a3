/*
 * Turns UTF-8 text into an RGBA picture that is white throughout and carries the glyphs in its
 * alpha. render gets an open font from face, decodes the text to code points, splits it into
 * measured lines, then draws each line with the same kerning and advance rounding that measured
 * it, so what is drawn matches what was measured. Fonts are cached by path and pixel size, and a
 * path that failed to open is remembered and not tried again. The cached fonts belong to one
 * FreeType library and must be closed before it.
 */
#include "engine/backend/web/FreeTypeTextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

// 26.6 fixed point to whole pixels, rounding up as SDL_ttf does.
int ceil26(FT_Long v) {
    // There are 64 units to a pixel: 64 gives 1 and 65 gives 2. Negative values round towards
    // zero, so -300 (about -4.7 pixels) gives -4.
    return static_cast<int>((v + 63) >> 6);
}

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask
        // 0x1F, leaving 3; the next byte adds 0x29, which makes 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        if (c >= 0x80 && c < 0xC0) extra = 0, cp = 0xFFFD;  // a stray continuation byte
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) {
            const auto d = static_cast<unsigned char>(s[i]);
            // The byte that breaks the sequence is not consumed, so the outer loop decodes it as
            // the start of the next character.
            if ((d & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
    }
    return out;
}

}  // namespace

// Owns one FreeType face at one size, with its line metrics in whole pixels. The destructor needs
// the library to be still open.
struct FreeTypeTextRasterizer::Face {
    FT_Face face = nullptr;
    int ascent = 0;
    int height = 0;
    int lineSkip = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }

    FT_UInt glyph(char32_t c) const { return FT_Get_Char_Index(face, c); }
    // Loading replaces the glyph held in the face's slot, so nothing read from the slot earlier
    // survives this call. The advance rounds to the nearest pixel (416 units, or 6.5 pixels, give
    // 7), and a glyph that does not load counts as 0.
    int advance(FT_UInt g) {
        if (FT_Load_Glyph(face, g, FT_LOAD_DEFAULT) != 0) return 0;
        return static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    int kerning(FT_UInt left, FT_UInt right) const {
        // A left glyph of 0 is the start of a line or a character the font lacks; neither is
        // kerned.
        if (!left || !FT_HAS_KERNING(face)) return 0;
        FT_Vector k{};
        FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &k);
        return static_cast<int>((k.x + 32) >> 6);
    }
    // Measures the half-open range [from, to) as a line of its own, with no kerning before its
    // first glyph. An empty range is 0 wide.
    int width(const std::vector<char32_t>& text, std::size_t from, std::size_t to) {
        int w = 0;
        FT_UInt previous = 0;
        for (std::size_t i = from; i < to; ++i) {
            const FT_UInt g = glyph(text[i]);
            w += kerning(previous, g) + advance(g);
            previous = g;
        }
        return w;
    }
};

FreeTypeTextRasterizer::FreeTypeTextRasterizer(std::string defaultFont)
    : defaultFont_(std::move(defaultFont)) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        log("FreeTypeTextRasterizer: FreeType cannot start; text is left blank");
        library = nullptr;
    }
    library_ = library;
}

FreeTypeTextRasterizer::~FreeTypeTextRasterizer() {
    // Each Face closes its FT_Face as it goes, which must happen while the library still exists.
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The returned pointer stays owned by faces_. Entries are not removed before the destructor, so it
// is valid until then. Null means that the library did not start or the font cannot be used.
FreeTypeTextRasterizer::Face* FreeTypeTextRasterizer::face(const std::string& path, int pixelSize) {
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    if (!library_ || broken_.count(path)) return nullptr;
    auto f = std::make_unique<Face>();
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &f->face) != 0 ||
        FT_Set_Char_Size(f->face, 0, pixelSize * 64, 0, 0) != 0) {
        // The handle is cleared after closing so that ~Face does not close it a second time. The
        // path is then refused at sizes not yet open, while sizes already cached are still found
        // by the lookup above.
        f->face = f->face ? (FT_Done_Face(f->face), nullptr) : nullptr;
        broken_.insert(path);
        log("FreeTypeTextRasterizer: cannot open font %s", path.c_str());
        return nullptr;
    }
    const FT_Fixed scale = f->face->size->metrics.y_scale;
    f->ascent = ceil26(FT_MulFix(f->face->ascender, scale));
    // The descender is normally negative, so subtracting it adds the part below the baseline:
    // ascent 12 and descent -4 make a height of 16.
    const int descent = ceil26(FT_MulFix(f->face->descender, scale));
    f->height = f->ascent - descent;
    f->lineSkip = std::max(f->height, ceil26(FT_MulFix(f->face->height, scale)));
    return (faces_[key] = std::move(f)).get();
}

bool FreeTypeTextRasterizer::render(const std::string& utf8, const TextStyle& style, Image& out) {
    // Cleared before anything can fail, so a false return leaves no earlier picture behind.
    out = Image{};
    const std::string& path = style.fontPath.empty() ? defaultFont_ : style.fontPath;
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    Face* f = face(path, size);
    if (!f) return false;
    if (utf8.empty()) {
        out.height = f->height;
        return true;
    }

    // Lines: the text's own newlines, and with a box, breaks at the last space that fits.
    const std::vector<char32_t> text = decodeUtf8(utf8);
    struct Line {
        std::size_t from, to;
        int width;
    };
    std::vector<Line> lines;
    const int box = style.boxWidth > 0 ? static_cast<int>(std::floor(style.boxWidth)) : 0;
    std::size_t start = 0;
    // The comparison includes the end so that a final newline yields an empty last line: "a\n"
    // gives the ranges [0, 1) and [2, 2).
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != U'\n') ++end;
        std::size_t from = start;
        // Each pass emits one line and moves from forward by at least one character, which is what
        // ends the loop.
        while (box > 0 && f->width(text, from, end) > box) {
            std::size_t cut = end;
            // cut stands just past a space, and only the text before that space has to fit. If
            // "ab" fits but "ab cd" does not, cut is 3: the line is [0, 2), the next starts at 3,
            // and the space belongs to neither.
            while (cut > from && (text[cut - 1] != U' ' || f->width(text, from, cut - 1) > box))
                --cut;
            if (cut == from) {  // one word wider than the box: cut it where it stops fitting
                // At least one character is taken even if it alone is wider than the box;
                // otherwise from would never move.
                cut = from + 1;
                while (cut < end && f->width(text, from, cut + 1) <= box) ++cut;
                lines.push_back({from, cut, f->width(text, from, cut)});
                from = cut;
            } else {
                lines.push_back({from, cut - 1, f->width(text, from, cut - 1)});
                from = cut;
            }
        }
        lines.push_back({from, end, f->width(text, from, end)});
        start = end + 1;
    }

    int width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    const bool wrapped = lines.size() > 1 || box > 0;
    out.width = std::max(width, 1);
    // The last line takes the font's height instead of a full line skip: three lines with a skip
    // of 20 and a height of 18 make 58.
    out.height = wrapped ? f->lineSkip * static_cast<int>(lines.size() - 1) + f->height : f->height;
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 255);
    // Colour stays white everywhere and drawing writes only alpha, so soft glyph edges have no
    // dark fringe.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;

    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& l = lines[n];
        int pen = 0;
        // With a picture 100 wide and a line of 40, centred text starts at 30 and right-aligned
        // text at 60.
        if (style.alignment == TextAlignment::Center) pen = (out.width - l.width) / 2;
        if (style.alignment == TextAlignment::Right) pen = out.width - l.width;
        const int baseline = static_cast<int>(n) * f->lineSkip + f->ascent;
        FT_UInt previous = 0;
        for (std::size_t i = l.from; i < l.to; ++i) {
            const FT_UInt g = f->glyph(text[i]);
            pen += f->kerning(previous, g);
            previous = g;
            // A glyph that fails to load does not move the pen, just as advance counts it as 0
            // when measuring.
            if (FT_Load_Glyph(f->face, g, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = f->face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            for (unsigned row = 0; row < bm.rows; ++row) {
                // bitmap_top counts upwards from the baseline: with the baseline at 12 and a top
                // of 9, the first row lands on y 3.
                const int y = baseline - slot->bitmap_top + static_cast<int>(row);
                if (y < 0 || y >= out.height) continue;
                const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = pen + slot->bitmap_left + static_cast<int>(col);
                    // Glyphs may reach beyond their advance, so pixels outside the picture are
                    // dropped here and, for rows, above.
                    if (x < 0 || x >= out.width) continue;
                    std::uint8_t& a = out.rgba[(std::size_t(y) * out.width + x) * 4 + 3];
                    // Neighbouring glyph bitmaps can overlap. Keeping the larger value stops the
                    // empty corner of one from erasing the other.
                    a = std::max(a, static_cast<std::uint8_t>(src[col]));
                }
            }
            pen += static_cast<int>((slot->advance.x + 32) >> 6);
        }
    }
    return true;
}

}  // namespace engine
