#include "graphics/agg_pixfmt_rgb565.h"

#include <algorithm>
#include <cstdint>

namespace {

// Coverage scaled by the colour's alpha: 255 only when both are full.
inline unsigned EffectiveAlpha(unsigned alpha, unsigned cover) { return (alpha * (cover + 1)) >> 8; }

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
    // copy_or_blend_pix pixel by pixel, with what does not change along the span taken out
    // of the loop and no branch in it: the hot loop of every anti-aliased solid fill. A blend
    // at alpha 0 gives the pixel back, so only XOR must keep a clear pixel as it was.
    const uint16_t full = make_pix(c.r, c.g, c.b);
    const unsigned a = c.a;
    const unsigned r = c.r;
    const unsigned g = c.g;
    const unsigned b = c.b;
    const uint16_t xorMask = rop2 == rop::kXor ? 0xFFFF : 0;
    uint8_t* p = span_start(x, y);
    for (unsigned i = 0; i < len; ++i, p += 2) {
        const unsigned e = EffectiveAlpha(a, covers[i]);
        const uint16_t d = load_pix(p);
        const uint16_t s = e == 255 ? full : B::blend(d, r, g, b, e);
        const uint16_t keep = e == 0 ? 0xFFFF : 0;
        store_pix(p, static_cast<uint16_t>(s ^ (d & xorMask & ~keep)));
    }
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
