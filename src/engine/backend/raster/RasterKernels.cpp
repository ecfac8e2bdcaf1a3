// The fills: one span of a textured triangle, one row of a rectangle copy, one row of a flat
// fill. The scalar versions are the reference; SSE2 (every x86-64) and AVX2 (chosen at run time,
// compiled through target attributes so the build needs no -mavx2) give the same pixels.
//
// The arithmetic is SDL 2.26's, checked against the library: its general blitter (modulate by
// the vertex colour, premultiply by alpha, then blend, each step floor(x / 255)) for triangles,
// tinted copies, fills and additive drawing; its MMX alpha blitter ((x * a) >> 8, opaque texels
// copied, transparent ones skipped) for untinted alpha copies.

#include <algorithm>
#include <cstring>

#include "engine/backend/raster/RasterFrame.h"
#include "engine/backend/raster/RasterPixel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Gates the AVX2 kernels and the processor check; the SSE2 define beside it is separate because
// the browser build has only that half.
#define QUILL_RASTER_X86 1
#define QUILL_RASTER_SSE2 1
#elif defined(__EMSCRIPTEN__) && defined(__SSE2__)
// The browser's build: Emscripten turns the SSE2 kernels into WebAssembly SIMD (-msse2 with
// -msimd128); AVX2 has no counterpart there.
#include <emmintrin.h>
#define QUILL_RASTER_SSE2 1
#endif

namespace engine::raster {
namespace {

// Goes through memcpy because the bytes need not be aligned for a 32-bit read. On the
// little-endian targets of the vector kernels red lands in the lowest byte and alpha in the
// highest.
inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One subtraction is enough because r and dr both lie in [0, area), so their sum stays below 2 *
// area. With area 10, r 7 and dr 5 the sum 12 becomes r 2 and q gains one extra.
inline void step(std::int64_t& q, std::int64_t& r, std::int64_t dq, std::int64_t dr,
                 std::int64_t area) {
    q += dq;
    r += dr;
    if (r >= area) {
        r -= area;
        ++q;
    }
}

// Texel positions are not clamped here: drawTexTriangle sends only triangles whose texel corners
// all lie inside the texture. `s` is a copy, so the walk leaves the caller's state alone.
void texSpanScalar(std::uint32_t* dst, int count, const Texture& tex, const TexGradient& g,
                   TexSpanState s, Color4B mod, BlendMode blend) {
    for (int i = 0; i < count; ++i) {
        // s.qv is a plain row number and is multiplied by the width for each pixel; the vector
        // kernels carry it already multiplied.
        const std::uint32_t t = load32(tex.rgba + 4 * (s.qv * tex.width + s.qu));
        // A texel of alpha 0 premultiplies to nothing in either blend mode, so the target keeps
        // its value and the blend can be skipped.
        if (t >> 24) dst[i] = blendModulated(dst[i], t, mod, blend);
        step(s.qu, s.ru, g.duq[1], g.dur[1], g.area);
        step(s.qv, s.rv, g.dvq[1], g.dvr[1], g.area);
    }
}

// PlainAlpha ignores both `mod` and `blend`. The SSE2 row copy also ends here with its last 0 to 3
// pixels, so a count of 0 must do nothing.
void blitRowScalar(std::uint32_t* dst, const std::uint8_t* src, int count, Color4B mod,
                   BlendMode blend, Formula formula) {
    if (formula == Formula::PlainAlpha) {
        for (int i = 0; i < count; ++i) dst[i] = blendPlain(dst[i], load32(src + 4 * i));
        return;
    }
    for (int i = 0; i < count; ++i)
        dst[i] = blendModulated(dst[i], load32(src + 4 * i), mod, blend);
}

void fillRowScalar(std::uint32_t* dst, int count, Color4B c) {
    if (c.a == 255) {
        std::fill(dst, dst + count, pack(c.r, c.g, c.b, 255));
        return;
    }
    // The colour is the same for the whole row, so it is premultiplied once. Red 200 at alpha 128
    // gives 25600 / 255 = 100; over a red of 50 the target adds 127 * 50 / 255 = 24, making 124.
    const unsigned pr = div255(c.r * c.a), pg = div255(c.g * c.a), pb = div255(c.b * c.a);
    const unsigned inv = 255 - c.a;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t d = dst[i];
        // No channel can pass 255 and spill into its neighbour: the first term is at most c.a and
        // the second at most 255 - c.a. Alpha takes c.a itself, not a premultiplied value.
        dst[i] = pack(pr + div255(inv * (d & 255)), pg + div255(inv * ((d >> 8) & 255)),
                      pb + div255(inv * ((d >> 16) & 255)), c.a + div255(inv * (d >> 24)));
    }
}

#ifdef QUILL_RASTER_SSE2

// ---- SSE2: two pixels per register as 16-bit channels ----

inline __m128i div255x8(__m128i x) {
#ifdef __EMSCRIPTEN__
    // WebAssembly has no unsigned high multiply to stand for this one; for the products of two
    // bytes divided here (at most 255 * 255) shifts and adds give the same quotients.
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1));
    // x + (x >> 8) + 1 peaks at 65025 + 254 + 1 = 65280, which still fits 16 bits and gives 255;
    // 65024 gives 65279 and so 254, as floor division does.
    return _mm_srli_epi16(sum, 8);
#else
    // Multiplying by 0x8081 and shifting right by 16 + 7 bits in all is floor(x / 255) for every
    // unsigned 16-bit x. For 65025 the high half is 32640, and 32640 >> 7 = 255; 65024 gives 32639
    // and then 254.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
#endif
}

// Copies word 3, the alpha, over all four words of each pixel. The low and high halves are
// shuffled separately, one pixel in each.
inline __m128i alphaOf(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}

// Two pixels (16-bit channels) through the general blitter.
inline __m128i modulated2(__m128i s, __m128i d, __m128i mod, bool add) {
    // _mm_set_epi16 lists the highest word first, so the 0 here and the 255 below fall on each
    // pixel's alpha word.
    const __m128i rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    // The low 16 bits hold the whole product, since 255 * 255 = 65025 fits when read as unsigned;
    // div255x8 reads it that way.
    s = div255x8(_mm_mullo_epi16(s, mod));
    // Must come after the modulation: premultiplying and the inverse both use the modulated alpha,
    // not the texel's own.
    const __m128i a = alphaOf(s);
    // Colour words are multiplied by alpha, but the alpha word by 255, so that the division
    // returns it unchanged instead of squaring it.
    const __m128i p =
        div255x8(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, rgbMask), alpha255)));
    // The target's alpha stays, as the source's alpha word is masked to 0. Colour sums may pass
    // 255 here (200 + 100 = 300) and are cut to 255 only when the caller packs them to bytes.
    if (add) return _mm_add_epi16(_mm_and_si128(p, rgbMask), d);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(p, div255x8(_mm_mullo_epi16(d, inv)));
}

// Interleaving with zeros widens bytes to 16-bit words, two pixels to each half. The saturating
// pack at the end is what limits additive sums to 255.
inline __m128i modulated4(__m128i s, __m128i d, __m128i mod, bool add) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = modulated2(_mm_unpacklo_epi8(s, z), _mm_unpacklo_epi8(d, z), mod, add);
    const __m128i hi = modulated2(_mm_unpackhi_epi8(s, z), _mm_unpackhi_epi8(d, z), mod, add);
    return _mm_packus_epi16(lo, hi);
}

// Red goes in the lowest word of each pixel to match the widened texels; another order would tint
// the wrong channels.
inline __m128i modVector(Color4B m) {
    return _mm_set_epi16(m.a, m.b, m.g, m.r, m.a, m.b, m.g, m.r);
}

// Compares whole 32-bit lanes after masking, so colour bits in a transparent texel don't matter;
// all 16 mask bits are set only when all four alphas are 0.
inline bool allTransparent(__m128i px) {
    const __m128i a = _mm_and_si128(px, _mm_set1_epi32(int(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF;
}

// Lane k of (q, r) is the DDA k pixels on; q is pre-scaled by `scale` (the row pitch for rows).
struct Dda4 {
    // Between steps each r lies in [0, area). Adding the q of the column walk to the q of the row
    // walk gives the texel's index in the texture.
    __m128i q, r;
};

// Lanes 0..3 of the walk from the first pixel's column (or row offset) q and remainder r.
inline Dda4 ddaStart4(std::int64_t q, std::int64_t r, const std::int32_t* laneQ,
                      const std::int32_t* laneR, std::int64_t area, std::int32_t scale) {
    Dda4 v;
    // The sum is below 2 * area, and drawTexTriangle lets only areas under 2^30 come here, so it
    // fits a signed 32-bit lane. The load needs the alignment that TexGradient gives its lane
    // arrays.
    v.r = _mm_add_epi32(_mm_set1_epi32(std::int32_t(r)),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(laneR)));
    // SSE2 compares signed lanes only for greater than, so r >= area is written as r > area - 1. A
    // carrying lane becomes all ones and serves as a mask below.
    const __m128i carry = _mm_cmpgt_epi32(v.r, _mm_set1_epi32(std::int32_t(area - 1)));
    v.r = _mm_sub_epi32(v.r, _mm_and_si128(carry, _mm_set1_epi32(std::int32_t(area))));
    v.q = _mm_add_epi32(_mm_set1_epi32(std::int32_t(q * scale)),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(laneQ)));
    // A carry in the row walk moves down one whole row, so it adds the texture's width rather than
    // 1.
    v.q = _mm_add_epi32(v.q, _mm_and_si128(carry, _mm_set1_epi32(scale)));
    return v;
}

// dq and dr cover four pixels at once, with dq already scaled. dr is a remainder below area, so
// again a single carry restores the range of r.
inline void ddaStep4(Dda4& v, __m128i dq, __m128i dr, __m128i area, __m128i areaM1, __m128i scale) {
    v.r = _mm_add_epi32(v.r, dr);
    const __m128i carry = _mm_cmpgt_epi32(v.r, areaM1);
    v.r = _mm_sub_epi32(v.r, _mm_and_si128(carry, area));
    v.q = _mm_add_epi32(v.q, _mm_add_epi32(dq, _mm_and_si128(carry, scale)));
}

// Two pixels through the general blitter with a white, opaque vertex colour: s * 255 / 255 is
// s, so the modulation drops out and the pixels are the same.
inline __m128i unmodulated2(__m128i s, __m128i d, bool add) {
    const __m128i rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i a = alphaOf(s);
    const __m128i p =
        div255x8(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, rgbMask), alpha255)));
    if (add) return _mm_add_epi16(_mm_and_si128(p, rgbMask), d);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(p, div255x8(_mm_mullo_epi16(d, inv)));
}

// Both flags are settled at compile time, so the inner loop has no test for them. `mod` is unused
// when White is set.
template <bool Add, bool White>
inline __m128i blend4(__m128i s, __m128i d, __m128i mod) {
    const __m128i z = _mm_setzero_si128();
    if constexpr (White) {
        return _mm_packus_epi16(
            unmodulated2(_mm_unpacklo_epi8(s, z), _mm_unpacklo_epi8(d, z), Add),
            unmodulated2(_mm_unpackhi_epi8(s, z), _mm_unpackhi_epi8(d, z), Add));
    } else {
        return modulated4(s, d, mod, Add);
    }
}

// Particles are mostly soft sprites: four transparent texels leave the target as it is (the
// blend gives back the destination), so such a group costs only its fetch.
template <bool Add, bool White>
void texSpanSse2T(std::uint32_t* dst, int count, const Texture& tex, const TexGradient& g,
                  TexSpanState s, Color4B mod) {
    const std::int32_t w = tex.width;
    // Columns carry 1 and rows carry the texture's width, so that both walks count in texels and
    // can simply be added.
    Dda4 u = ddaStart4(s.qu, s.ru, g.laneUq, g.laneUr, g.area, 1);
    Dda4 v = ddaStart4(s.qv, s.rv, g.laneVq, g.laneVr, g.area, w);
    const __m128i area = _mm_set1_epi32(std::int32_t(g.area));
    const __m128i areaM1 = _mm_set1_epi32(std::int32_t(g.area - 1));
    const __m128i duq = _mm_set1_epi32(std::int32_t(g.duq[4]));
    const __m128i dur = _mm_set1_epi32(std::int32_t(g.dur[4]));
    // Unlike laneVq, dvq counts rows, so the four-pixel step has to be multiplied by the width
    // here.
    const __m128i dvq = _mm_set1_epi32(std::int32_t(g.dvq[4] * w));
    const __m128i dvr = _mm_set1_epi32(std::int32_t(g.dvr[4]));
    const __m128i one = _mm_set1_epi32(1), pitch = _mm_set1_epi32(w);
    const __m128i m = modVector(mod);
    const std::uint8_t* texels = tex.rgba;
    alignas(16) std::int32_t idx[4];
    // SSE2 has no gather, so the four offsets are stored and each texel is read by itself. Offsets
    // count texels, hence the factor of 4 for bytes.
    auto fetch = [&](__m128i offsets) {
        _mm_store_si128(reinterpret_cast<__m128i*>(idx), offsets);
        return _mm_set_epi32(int(load32(texels + 4 * idx[3])), int(load32(texels + 4 * idx[2])),
                             int(load32(texels + 4 * idx[1])), int(load32(texels + 4 * idx[0])));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i t = fetch(_mm_add_epi32(u.q, v.q));
        // Both walks advance before the transparency test; otherwise its `continue` would leave
        // them four pixels behind the target.
        ddaStep4(u, duq, dur, area, areaM1, one);
        ddaStep4(v, dvq, dvr, area, areaM1, pitch);
        if (allTransparent(t)) continue;
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(p, blend4<Add, White>(t, _mm_loadu_si128(p), m));
    }
    if (const int n = count - i; n > 0) {
        // The last pixels through a small buffer; lanes past the span may point outside the
        // texture, so they read texel 0 and are not written back.
        const __m128i inSpan = _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3));
        const __m128i t = fetch(_mm_and_si128(_mm_add_epi32(u.q, v.q), inSpan));
        // Copying just n pixels in and out keeps the kernel from touching the target past the
        // span, which may belong to another band.
        alignas(16) std::uint32_t tail[4] = {};
        std::memcpy(tail, dst + i, 4 * std::size_t(n));
        __m128i* p = reinterpret_cast<__m128i*>(tail);
        _mm_store_si128(p, blend4<Add, White>(t, _mm_load_si128(p), m));
        std::memcpy(dst + i, tail, 4 * std::size_t(n));
    }
}

void texSpanSse2(std::uint32_t* dst, int count, const Texture& tex, const TexGradient& g,
                 TexSpanState s, Color4B mod, BlendMode blend) {
    // The alpha must be 255 too: a white but faded colour still changes the texels and needs the
    // modulating version.
    const bool white = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    if (blend == BlendMode::Additive) {
        if (white) return texSpanSse2T<true, true>(dst, count, tex, g, s, mod);
        return texSpanSse2T<true, false>(dst, count, tex, g, s, mod);
    }
    if (white) return texSpanSse2T<false, true>(dst, count, tex, g, s, mod);
    texSpanSse2T<false, false>(dst, count, tex, g, s, mod);
}

// Two pixels (16-bit channels) through the MMX alpha blitter, then opaque and transparent
// texels sorted out per pixel.
inline __m128i plain4(__m128i s, __m128i d) {
    const __m128i z = _mm_setzero_si128();
    const __m128i rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto half = [&](__m128i s16, __m128i d16) {
        const __m128i a = alphaOf(s16);
        const __m128i mul = _mm_or_si128(_mm_and_si128(a, rgbMask), alpha255);
        const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, mul), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d16, inv), 8));
    };
    const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, z), _mm_unpacklo_epi8(d, z)),
                                           half(_mm_unpackhi_epi8(s, z), _mm_unpackhi_epi8(d, z)));
    const __m128i a = _mm_and_si128(s, _mm_set1_epi32(int(0xFF000000u)));
    // Opaque texels are taken as they are, since the formula would turn a channel of 255 into
    // 65025 >> 8 = 254.
    const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(int(0xFF000000u)));
    // Transparent texels must give back the target exactly; the formula would lower each nonzero
    // target channel by one.
    const __m128i clear = _mm_cmpeq_epi32(a, z);
    __m128i out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}

void blitRowSse2(std::uint32_t* dst, const std::uint8_t* src, int count, Color4B mod,
                 BlendMode blend, Formula formula) {
    int i = 0;
    const bool plain = formula == Formula::PlainAlpha;
    const __m128i m = modVector(mod);
    const bool add = blend == BlendMode::Additive;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        // Skipping holds for both formulas and both blend modes, because modulation cannot raise
        // an alpha of 0.
        if (allTransparent(s)) continue;
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(p);
        _mm_storeu_si128(p, plain ? plain4(s, d) : modulated4(s, d, m, add));
    }
    // Takes the 0 to 3 pixels left over, with the same formula, so the row's length does not
    // affect the result.
    blitRowScalar(dst + i, src + 4 * i, count - i, mod, blend, formula);
}

void fillRowSse2(std::uint32_t* dst, int count, Color4B c) {
    if (c.a == 255) {
        fillRowScalar(dst, count, c);
        return;
    }
    const __m128i z = _mm_setzero_si128();
    // The premultiplied colour for two pixels, red lowest. The alpha word is c.a undivided, as in
    // the scalar fill.
    const __m128i pc = _mm_set_epi16(c.a, short(div255(c.b * c.a)), short(div255(c.g * c.a)),
                                     short(div255(c.r * c.a)), c.a, short(div255(c.b * c.a)),
                                     short(div255(c.g * c.a)), short(div255(c.r * c.a)));
    const __m128i inv = _mm_set1_epi16(short(255 - c.a));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(p);
        const __m128i lo =
            _mm_add_epi16(pc, div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), inv)));
        const __m128i hi =
            _mm_add_epi16(pc, div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), inv)));
        _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
    fillRowScalar(dst + i, count - i, c);
}

#endif  // QUILL_RASTER_SSE2

#ifdef QUILL_RASTER_X86

// ---- AVX2: four pixels per register, eight per step, texels gathered ----

#define QUILL_AVX2 __attribute__((target("avx2")))

// The same reciprocal as div255x8 on sixteen words. Functions marked for AVX2 may run only on a
// processor that has it, so they are reached solely through avx2Kernels.
QUILL_AVX2 inline __m256i div255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

QUILL_AVX2 inline __m256i modulated4x2(__m256i s, __m256i d, __m256i mod, bool add) {
    const __m256i rgbMask =
        _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i alpha255 =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    s = div255x16(_mm256_mullo_epi16(s, mod));
    // These shuffles work inside each 128-bit half; a widened pixel takes 64 bits and never
    // straddles the two halves.
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i p =
        div255x16(_mm256_mullo_epi16(s, _mm256_or_si256(_mm256_and_si256(a, rgbMask), alpha255)));
    if (add) return _mm256_add_epi16(_mm256_and_si256(p, rgbMask), d);
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(p, div255x16(_mm256_mullo_epi16(d, inv)));
}

// Unpacking and packing both work per 128-bit half, so the order comes out right: `lo` holds
// pixels 0, 1, 4, 5 and `hi` 2, 3, 6, 7, and the pack restores 0 to 7.
QUILL_AVX2 inline __m256i modulated8(__m256i s, __m256i d, __m256i mod, bool add) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i lo =
        modulated4x2(_mm256_unpacklo_epi8(s, z), _mm256_unpacklo_epi8(d, z), mod, add);
    const __m256i hi =
        modulated4x2(_mm256_unpackhi_epi8(s, z), _mm256_unpackhi_epi8(d, z), mod, add);
    return _mm256_packus_epi16(lo, hi);
}

QUILL_AVX2 inline __m256i modVector8(Color4B m) {
    return _mm256_set_epi16(m.a, m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a, m.b,
                            m.g, m.r);
}

struct Dda8 {
    __m256i q, r;
};

// ddaStart4 with all eight lanes. The aligned 256-bit load is why TexGradient's lane arrays are
// aligned to 32 bytes.
QUILL_AVX2 inline Dda8 ddaStart8(std::int64_t q, std::int64_t r, const std::int32_t* laneQ,
                                 const std::int32_t* laneR, std::int64_t area, std::int32_t scale) {
    Dda8 v;
    v.r = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(r)),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(laneR)));
    const __m256i carry = _mm256_cmpgt_epi32(v.r, _mm256_set1_epi32(std::int32_t(area - 1)));
    v.r = _mm256_sub_epi32(v.r, _mm256_and_si256(carry, _mm256_set1_epi32(std::int32_t(area))));
    v.q = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(q * scale)),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(laneQ)));
    v.q = _mm256_add_epi32(v.q, _mm256_and_si256(carry, _mm256_set1_epi32(scale)));
    return v;
}

QUILL_AVX2 inline void ddaStep8(Dda8& v, __m256i dq, __m256i dr, __m256i area, __m256i areaM1,
                                __m256i scale) {
    v.r = _mm256_add_epi32(v.r, dr);
    const __m256i carry = _mm256_cmpgt_epi32(v.r, areaM1);
    v.r = _mm256_sub_epi32(v.r, _mm256_and_si256(carry, area));
    v.q = _mm256_add_epi32(v.q, _mm256_add_epi32(dq, _mm256_and_si256(carry, scale)));
}

// Lane k is all ones when k < n, so n = 3 selects lanes 0 to 2. The masked gather, load and store
// look at each lane's top bit.
QUILL_AVX2 inline __m256i laneMask8(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// One body serves white and tinted, alpha and additive spans: a modulation of 255 leaves each
// channel unchanged, since s * 255 / 255 = s.
QUILL_AVX2 void texSpanAvx2(std::uint32_t* dst, int count, const Texture& tex, const TexGradient& g,
                            TexSpanState s, Color4B mod, BlendMode blend) {
    const std::int32_t w = tex.width;
    Dda8 u = ddaStart8(s.qu, s.ru, g.laneUq, g.laneUr, g.area, 1);
    Dda8 v = ddaStart8(s.qv, s.rv, g.laneVq, g.laneVr, g.area, w);
    const __m256i area = _mm256_set1_epi32(std::int32_t(g.area));
    const __m256i areaM1 = _mm256_set1_epi32(std::int32_t(g.area - 1));
    const __m256i duq = _mm256_set1_epi32(std::int32_t(g.duq[8]));
    const __m256i dur = _mm256_set1_epi32(std::int32_t(g.dur[8]));
    const __m256i dvq = _mm256_set1_epi32(std::int32_t(g.dvq[8] * w));
    const __m256i dvr = _mm256_set1_epi32(std::int32_t(g.dvr[8]));
    const __m256i one = _mm256_set1_epi32(1), pitch = _mm256_set1_epi32(w);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i m = modVector8(mod);
    const bool add = blend == BlendMode::Additive;
    const int* texels = reinterpret_cast<const int*>(tex.rgba);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        // The gather's scale of 4 turns texel offsets into bytes. Groups that are wholly
        // transparent are blended as well, which gives back the target.
        const __m256i t = _mm256_i32gather_epi32(texels, _mm256_add_epi32(u.q, v.q), 4);
        __m256i* p = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(p, modulated8(t, _mm256_loadu_si256(p), m, add));
        ddaStep8(u, duq, dur, area, areaM1, one);
        ddaStep8(v, dvq, dvr, area, areaM1, pitch);
    }
    if (i < count) {
        // The lanes past the span may point outside the texture: neither read nor written.
        const __m256i lanes = laneMask8(count - i);
        // Lanes outside the mask take the zeros of the first argument, so they count as
        // transparent in the test below.
        const __m256i t = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), texels,
                                                      _mm256_add_epi32(u.q, v.q), lanes, 4);
        if (!_mm256_testz_si256(t, alphaMask)) {
            int* p = reinterpret_cast<int*>(dst + i);
            const __m256i d = _mm256_maskload_epi32(p, lanes);
            // Only the span's own lanes are stored, so no buffer is needed for the tail as in the
            // SSE2 version.
            _mm256_maskstore_epi32(p, lanes, modulated8(t, d, m, add));
        }
    }
}

QUILL_AVX2 void blitRowAvx2(std::uint32_t* dst, const std::uint8_t* src, int count, Color4B mod,
                            BlendMode blend, Formula formula) {
    // The >> 8 formula has no eight-pixel version; the whole row goes to the SSE2 kernel.
    if (formula == Formula::PlainAlpha) {
        blitRowSse2(dst, src, count, mod, blend, formula);
        return;
    }
    const __m256i m = modVector8(mod);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const bool add = blend == BlendMode::Additive;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        if (_mm256_testz_si256(s, alphaMask)) continue;
        __m256i* p = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(p, modulated8(s, _mm256_loadu_si256(p), m, add));
    }
    // Up to 7 pixels remain: a row of 15 takes 8 here, 4 in the SSE2 loop and 3 in the scalar one.
    blitRowSse2(dst + i, src + 4 * i, count - i, mod, blend, formula);
}

#endif  // QUILL_RASTER_X86

}  // namespace

// The initialisers follow the order of the fields in Kernels: span, copy, fill. The static table
// lives until the program ends, so callers may keep the reference.
const Kernels& scalarKernels() {
    static const Kernels k{texSpanScalar, blitRowScalar, fillRowScalar};
    return k;
}

#ifdef QUILL_RASTER_X86
const Kernels& sse2Kernels() {
    static const Kernels k{texSpanSse2, blitRowSse2, fillRowSse2};
    return k;
}
// Does not check the processor itself: callers must have seen cpuHasAvx2() return true before
// using these kernels. Flat fills share the SSE2 version.
const Kernels& avx2Kernels() {
    static const Kernels k{texSpanAvx2, blitRowAvx2, fillRowSse2};
    return k;
}
bool cpuHasAvx2() {
    return __builtin_cpu_supports("avx2");
}
#elif defined(QUILL_RASTER_SSE2)
const Kernels& sse2Kernels() {
    static const Kernels k{texSpanSse2, blitRowSse2, fillRowSse2};
    return k;
}
// Keeps callers free of platform tests: asking for AVX2 here yields the best set this build has.
const Kernels& avx2Kernels() {
    return sse2Kernels();
}
bool cpuHasAvx2() {
    return false;
}
#else
// Without vector support each getter returns the scalar table, so choosing a set works the same on
// any platform.
const Kernels& sse2Kernels() {
    return scalarKernels();
}
const Kernels& avx2Kernels() {
    return scalarKernels();
}
bool cpuHasAvx2() {
    return false;
}
#endif

}  // namespace engine::raster
