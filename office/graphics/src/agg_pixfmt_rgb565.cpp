#include "graphics/agg_pixfmt_rgb565.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <emmintrin.h>
#define GRAPHICS_SPAN_SSE2 1
#else
#define GRAPHICS_SPAN_SSE2 0
#endif

namespace {

// Coverage scaled by the colour's alpha: 255 only when both are full.
inline unsigned EffectiveAlpha(unsigned alpha, unsigned cover) { return (alpha * (cover + 1)) >> 8; }

// What a solid span blend keeps along the span: the colour, whole and as channels, and the
// XOR mask of the two-operand mode (all ones for XOR, else none).
struct SolidSpan {
    uint16_t full;
    unsigned a, r, g, b;
    uint16_t xorMask;
};

// One pixel of the span: copy_or_blend_pix with no branch. A blend at alpha 0 gives the
// pixel back, so only XOR must keep a clear pixel as it was.
inline void BlendSolidPixel(uint8_t* p, const SolidSpan& span, unsigned cover)
{
    const unsigned e = EffectiveAlpha(span.a, cover);
    const uint16_t d = load_pix(p);
    const uint16_t s = e == 255 ? span.full : blender_rgb565::blend(d, span.r, span.g, span.b, e);
    const uint16_t keep = e == 0 ? 0xFFFF : 0;
    store_pix(p, static_cast<uint16_t>(s ^ (d & span.xorMask & ~keep)));
}

#if GRAPHICS_SPAN_SSE2
// Eight pixels at once, bit for bit BlendSolidPixel: blender_rgb565::blend's channel sum
// (c - d) * e + d * 256 is c * e + d * (256 - e), which never leaves 16 bits unsigned.
// Returns how many pixels it did (a multiple of eight); the caller does the rest.
unsigned BlendSolidEights(uint8_t* p, const SolidSpan& span, const agg::int8u* covers, unsigned len)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(span.a));
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i opaque = _mm_set1_epi16(255);
    const __m128i red = _mm_set1_epi16(static_cast<int16_t>(span.r));
    const __m128i green = _mm_set1_epi16(static_cast<int16_t>(span.g));
    const __m128i blue = _mm_set1_epi16(static_cast<int16_t>(span.b));
    const __m128i full = _mm_set1_epi16(static_cast<int16_t>(span.full));
    const __m128i xorMask = _mm_set1_epi16(static_cast<int16_t>(span.xorMask));
    const __m128i redBits = _mm_set1_epi16(static_cast<int16_t>(0xF800));
    const __m128i greenBits = _mm_set1_epi16(0x07E0);
    const __m128i high5 = _mm_set1_epi16(0xF8);
    const __m128i high6 = _mm_set1_epi16(0xFC);
    unsigned i = 0;
    for (; i + 8 <= len; i += 8, p += 16) {
        const __m128i cover = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(covers + i)), zero);
        const __m128i e = _mm_srli_epi16(_mm_mullo_epi16(alpha, _mm_add_epi16(cover, one)), 8);
        const __m128i rest = _mm_sub_epi16(whole, e);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i dr = _mm_and_si128(_mm_srli_epi16(d, 8), high5);
        const __m128i dg = _mm_and_si128(_mm_srli_epi16(d, 3), high6);
        const __m128i db = _mm_and_si128(_mm_slli_epi16(d, 3), high5);
        const __m128i r = _mm_and_si128(_mm_add_epi16(_mm_mullo_epi16(red, e), _mm_mullo_epi16(dr, rest)), redBits);
        const __m128i g = _mm_and_si128(
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(green, e), _mm_mullo_epi16(dg, rest)), 5), greenBits);
        const __m128i b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(blue, e), _mm_mullo_epi16(db, rest)), 11);
        const __m128i isOpaque = _mm_cmpeq_epi16(e, opaque);
        const __m128i blended = _mm_or_si128(_mm_or_si128(r, g), b);
        const __m128i s = _mm_or_si128(_mm_and_si128(isOpaque, full), _mm_andnot_si128(isOpaque, blended));
        const __m128i kept = _mm_andnot_si128(_mm_cmpeq_epi16(e, zero), _mm_and_si128(d, xorMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_xor_si128(s, kept));
    }
    return i;
}
#else
unsigned BlendSolidEights(uint8_t*, const SolidSpan&, const agg::int8u*, unsigned) { return 0; }
#endif

}  // namespace

uint16_t blender_rgb565::blend(uint16_t pixel, unsigned r, unsigned g, unsigned b, unsigned alpha)
{
    const int dr = (pixel >> 8) & 0xF8;
    const int dg = (pixel >> 3) & 0xFC;
    const int db = (pixel << 3) & 0xF8;
    const int a = static_cast<int>(alpha);
    return static_cast<uint16_t>((((static_cast<int>(r) - dr) * a + (dr << 8)) & 0xF800) |
                                 ((((static_cast<int>(g) - dg) * a + (dg << 8)) >> 5) & 0x07E0) |
                                 (((static_cast<int>(b) - db) * a + (db << 8)) >> 11));
}

void blender_rgb565::blend_pix(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned alpha, uint8_t rop2, unsigned)
{
    const uint16_t d = load_pix(p);
    const uint16_t s = blend(d, r, g, b, alpha);
    store_pix(p, rop2 == rop::kXor ? static_cast<uint16_t>(d ^ s) : s);
}

void blender_rgb565::blend_pix_trop(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned alpha,
                                    const _tagLOGTROP& trop, unsigned)
{
    if (IsColorFillTrop(trop.code)) {
        r = trop.red;
        g = trop.green;
        b = trop.blue;
    }
    const uint16_t d = load_pix(p);
    store_pix(p, ApplyTrop(trop.code, blend(d, r, g, b, alpha), d));
}

bool IsColorFillTrop(uint32_t code)
{
    return code == rop::kBlackFill || code == rop::kWhiteFill || code == rop::kColorFill;
}

uint16_t ApplyTrop(uint32_t code, uint16_t s, uint16_t d)
{
    switch (code) {
        case rop::kSourcePaint: return static_cast<uint16_t>(s | d);
        case rop::kSourceAnd: return static_cast<uint16_t>(s & d);
        case rop::kSourceInvert: return static_cast<uint16_t>(s ^ d);
        case rop::kSourceErase: return static_cast<uint16_t>(s & ~d);
        case rop::kNotSourceCopy: return static_cast<uint16_t>(~s);
        case rop::kNotSourceErase: return static_cast<uint16_t>(~(s | d));
        case rop::kMergePaint: return static_cast<uint16_t>(~s | d);
        case rop::kDestinationInvert: return static_cast<uint16_t>(~d);
        default: return s;  // source copy, the fill codes (s is their colour) and unknown codes
    }
}

// ---- pixel format ----

template <class B, class R>
void agg_pixfmt_alpha_blend_rgb_packed<B, R>::initpixwidth()
{
    switch (rbuf->bitsPerPixel & 0xFF) {
        case 1: pixelWidth = 0.125; break;
        case 4: pixelWidth = 0.5; break;
        case 8: pixelWidth = 1; break;
        case 16: pixelWidth = 2; break;
        default: pixelWidth = 0; break;
    }
}

template <class B, class R>
void agg_pixfmt_alpha_blend_rgb_packed<B, R>::set_trop(uint32_t code)
{
    if (code & rop::kColorFill) {
        trop_.code = rop::kColorFill;
        trop_.red = static_cast<uint8_t>(code >> 16);
        trop_.green = static_cast<uint8_t>(code >> 8);
        trop_.blue = static_cast<uint8_t>(code);
        return;
    }
    trop_.code = code;
    if (code == rop::kBlackFill)
        trop_.red = trop_.green = trop_.blue = 0;
    else if (code == rop::kWhiteFill)
        trop_.red = trop_.green = trop_.blue = 255;
}

template <class B, class R>
typename agg_pixfmt_alpha_blend_rgb_packed<B, R>::color_type agg_pixfmt_alpha_blend_rgb_packed<B, R>::pixel(int x,
                                                                                                            int y) const
{
    return pix_color(load_pix(span_start(x, y)));
}

template <class B, class R>
void agg_pixfmt_alpha_blend_rgb_packed<B, R>::copy_or_blend_pix(uint8_t* p, const color_type& c, unsigned cover) const
{
    if (c.a == 0 || rop2 == rop::kNop)
        return;
    const unsigned e = EffectiveAlpha(c.a, cover);
    if (e == 0)
        return;
    if (e == 255) {
        const uint16_t s = make_pix(c.r, c.g, c.b);
        store_pix(p, rop2 == rop::kXor ? static_cast<uint16_t>(load_pix(p) ^ s) : s);
        return;
    }
    B::blend_pix(p, c.r, c.g, c.b, e, rop2, cover);
}

template <class B, class R>
void agg_pixfmt_alpha_blend_rgb_packed<B, R>::copy_or_blend_pix_ropcode(uint8_t* p, const color_type& c,
                                                                        unsigned cover) const
{
    if (c.a == 0)
        return;
    const unsigned e = EffectiveAlpha(c.a, cover);
    if (e == 0)
        return;
    if (e < 255) {
        B::blend_pix_trop(p, c.r, c.g, c.b, e, trop_, cover);
        return;
    }
    const uint16_t s =
        IsColorFillTrop(trop_.code) ? make_pix(trop_.red, trop_.green, trop_.blue) : make_pix(c.r, c.g, c.b);
    store_pix(p, ApplyTrop(trop_.code, s, load_pix(p)));
}

template <class B, class R>
void agg_pixfmt_alpha_blend_rgb_packed<B, R>::blend_hline(int x, int y, unsigned len, const color_type& c,
                                                          agg::int8u cover)
{
    if (c.a == 0 || rop2 == rop::kNop)
        return;
    const unsigned e = EffectiveAlpha(c.a, cover);
    if (e == 0)
        return;
    uint8_t* p = span_start(x, y);
    if (e == 255) {
        const uint16_t s = make_pix(c.r, c.g, c.b);
        if (rop2 == rop::kXor) {
            for (; len; --len, p += 2)
                store_pix(p, static_cast<uint16_t>(load_pix(p) ^ s));
        } else {
            for (; len; --len, p += 2)
                store_pix(p, s);
        }
        return;
    }
    for (; len; --len, p += 2)
        B::blend_pix(p, c.r, c.g, c.b, e, rop2, cover);
}

template <class B, class R>
void agg_pixfmt_alpha_blend_rgb_packed<B, R>::blend_solid_hspan(int x, int y, unsigned len, const color_type& c,
                                                                const agg::int8u* covers)
{
    if (c.a == 0 || rop2 == rop::kNop)
        return;
    static_assert(std::is_same_v<B, blender_rgb565>, "the span loop is blender_rgb565's blend");
    // The hot loop of every anti-aliased solid fill: copy_or_blend_pix with what does not
    // change along the span taken out of the loop, eight pixels at a time where it can.
    const SolidSpan span{
        make_pix(c.r, c.g, c.b), c.a, c.r, c.g, c.b, static_cast<uint16_t>(rop2 == rop::kXor ? 0xFFFF : 0)};
    uint8_t* p = span_start(x, y);
    const unsigned done = BlendSolidEights(p, span, covers, len);
    for (unsigned i = done; i < len; ++i)
        BlendSolidPixel(p + 2 * i, span, covers[i]);
}

template <class B, class R>
void agg_pixfmt_alpha_blend_rgb_packed<B, R>::blend_color_hspan(int x, int y, unsigned len, const color_type* colors,
                                                                const agg::int8u* covers, agg::int8u cover)
{
    if (rop2 == rop::kNop)
        return;
    uint8_t* p = span_start(x, y);
    for (; len; --len, p += 2)
        copy_or_blend_pix(p, *colors++, covers ? *covers++ : cover);
}

template <class B, class R>
void agg_pixfmt_alpha_blend_rgb_packed<B, R>::blend_color_hspan_trop(int x, int y, unsigned len,
                                                                     const color_type* colors, const agg::int8u* covers,
                                                                     agg::int8u cover)
{
    uint8_t* p = span_start(x, y);
    for (; len; --len, p += 2)
        copy_or_blend_pix_ropcode(p, *colors++, covers ? *covers++ : cover);
}

template class agg_pixfmt_alpha_blend_rgb_packed<blender_rgb565, agg_row_accessor_u8>;

// ---- renderer ----

template <class P>
void agg_renderer_base<P>::set_clip_mask(const uint8_t* mask)
{
    if (mask)
        scratch.resize(this->ren().width());
    clipMask = mask;
}

// In 64 bits: a span's end, or its distance from the box, need not fit an int.
template <class P>
bool agg_renderer_base<P>::clip_span(int& x, int y, int& len, int& skip) const
{
    skip = 0;
    if (len <= 0 || y > this->ymax() || y < this->ymin())
        return false;
    const int64_t first = std::max<int64_t>(x, this->xmin());
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(x) + len, static_cast<int64_t>(this->xmax()) + 1);
    if (first >= end)
        return false;
    skip = static_cast<int>(first - x);
    x = static_cast<int>(first);
    len = static_cast<int>(end - first);
    return true;
}

template <class P>
const typename agg_renderer_base<P>::cover_type* agg_renderer_base<P>::combine_alpha_mask(int x, int y, int len,
                                                                                          const cover_type* covers,
                                                                                          const cover_type* single)
{
    const uint8_t* mask = clipMask + static_cast<ptrdiff_t>(y) * this->ren().width() + x;
    cover_type* out = scratch.data();
    if (single) {
        const unsigned c = *single;
        for (int i = 0; i < len; ++i)
            out[i] = static_cast<cover_type>((mask[i] * c + 255) >> 8);
    } else {
        for (int i = 0; i < len; ++i)
            out[i] = static_cast<cover_type>((covers[i] * mask[i] + 255) >> 8);
    }
    return out;
}

template <class P>
void agg_renderer_base<P>::blend_hline(int x1, int y, int x2, const color_type& c, cover_type cover)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y > this->ymax() || y < this->ymin())
        return;
    x1 = std::max(x1, this->xmin());
    x2 = std::min(x2, this->xmax());
    if (x1 > x2)
        return;
    const int len = x2 - x1 + 1;  // both inside the box now: no overflow
    if (clipMask) {
        this->ren().blend_solid_hspan(x1, y, static_cast<unsigned>(len), c,
                                      combine_alpha_mask(x1, y, len, nullptr, &cover));
        return;
    }
    this->ren().blend_hline(x1, y, static_cast<unsigned>(len), c, cover);
}

template <class P>
void agg_renderer_base<P>::blend_solid_hspan(int x, int y, int len, const color_type& c, const cover_type* covers)
{
    int skip;
    if (!clip_span(x, y, len, skip))
        return;
    covers += skip;
    if (clipMask)
        covers = combine_alpha_mask(x, y, len, covers, nullptr);
    this->ren().blend_solid_hspan(x, y, static_cast<unsigned>(len), c, covers);
}

template <class P>
void agg_renderer_base<P>::blend_color_hspan(int x, int y, int len, const color_type* colors, const cover_type* covers,
                                             cover_type cover, bool useCovers)
{
    int skip;
    if (!clip_span(x, y, len, skip))
        return;
    colors += skip;
    if (useCovers && covers)
        covers += skip;
    else
        covers = nullptr;
    if (clipMask)
        covers = combine_alpha_mask(x, y, len, covers, covers ? nullptr : &cover);
    if (this->ren().trop().code != rop::kSourceCopy)
        this->ren().blend_color_hspan_trop(x, y, static_cast<unsigned>(len), colors, covers, cover);
    else
        this->ren().blend_color_hspan(x, y, static_cast<unsigned>(len), colors, covers, cover);
}

template class agg_renderer_base<agg_pixfmt_rgb565>;
