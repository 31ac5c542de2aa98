// The RGB565 end of the drawing pipeline: the buffer record that describes a target or a
// source picture, the pixel format that writes through the context's raster operations,
// and the renderer that clips spans to a box and multiplies their coverage by a clip mask.
// AGG's scanline renderers drive them through AGG's pixel-format and renderer interfaces.
#pragma once

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>

#include <cstdint>
#include <vector>

#include "graphics/dib.h"

// Describes pixels of 1, 4, 8 or 16 bits: a drawing target, a brush or pen pattern, or a
// picture with its palette, masks and transparency key.
template <class T>
struct agg_row_accessor {
    T* buf = nullptr;
    T* firstRow = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    const uint16_t* modulationMask = nullptr;
    const uint8_t* alphaMask = nullptr;
    uint16_t bitsPerPixel = 16;
    uint8_t transparentKeyMode = 0;  // 0 none, 1 RGB565 colour, 2 palette index
    int16_t key16 = -1;
    const uint8_t* palette = nullptr;  // entries blue, green, red, reserved
    uint32_t paletteEntries = 0;       // how many the picture holds
    const void* sourceDib = nullptr;
    uint32_t key32 = 0xFFFFFFFFu;

    // A negative stride runs the rows upwards from the last one in memory.
    void attach(T* pixels, int32_t w, int32_t h, int32_t rowStride)
    {
        buf = pixels;
        width = w;
        height = h;
        stride = rowStride;
        firstRow = rowStride < 0 ? pixels + static_cast<ptrdiff_t>(1 - h) * rowStride : pixels;
    }
    T* row_ptr(int y) const { return firstRow + static_cast<ptrdiff_t>(y) * stride; }
};

// The ternary raster operation and the colour its fill codes paint.
struct _tagLOGTROP {
    uint32_t code = 0xCC0020;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

namespace rop {
constexpr uint8_t kCopy = 13;
constexpr uint8_t kXor = 7;
constexpr uint8_t kNop = 11;
constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint32_t kSourcePaint = 0x00EE0086;
constexpr uint32_t kSourceAnd = 0x008800C6;
constexpr uint32_t kSourceInvert = 0x00660046;
constexpr uint32_t kSourceErase = 0x00440328;
constexpr uint32_t kNotSourceCopy = 0x00330008;
constexpr uint32_t kNotSourceErase = 0x001100A6;
constexpr uint32_t kMergePaint = 0x00BB0226;
constexpr uint32_t kDestinationInvert = 0x00550009;
constexpr uint32_t kBlackFill = 0x00000042;
constexpr uint32_t kWhiteFill = 0x00FF0062;
constexpr uint32_t kColorFill = 0x10000000;
}  // namespace rop

inline uint16_t make_pix(unsigned r, unsigned g, unsigned b)
{
    return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
}

// A pixel's fields shifted up to bytes, low bits clear: make_pix gives the pixel back.
inline agg::rgba8 pix_color(uint16_t p, unsigned alpha = agg::rgba8::base_mask)
{
    return agg::rgba8((p >> 8) & 0xF8, (p >> 3) & 0xFC, (p << 3) & 0xF8, alpha);
}

// A pixel of a row that need not be 2-byte aligned (a DIB in a caller's buffer): the DIB
// code's own accessors, so both read the same byte order.
inline uint16_t load_pix(const uint8_t* p) { return LoadPixel16(p); }
inline void store_pix(uint8_t* p, uint16_t v) { StorePixel16(p, v); }

struct blender_rgb565 {
    // The pixel moved towards (r, g, b) by alpha; XORed into the pixel for rop2 7.
    static void blend_pix(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned alpha, uint8_t rop2, unsigned cover);
    // The same blend, then the ternary operation of it with the pixel; the fill codes blend
    // towards the record's colour instead of (r, g, b).
    static void blend_pix_trop(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned alpha, const _tagLOGTROP& trop,
                               unsigned cover);
    static uint16_t blend(uint16_t pixel, unsigned r, unsigned g, unsigned b, unsigned alpha);
};

bool IsColorFillTrop(uint32_t code);
// The ternary operation of source s and destination d, bitwise on 16-bit values.
uint16_t ApplyTrop(uint32_t code, uint16_t s, uint16_t d);

template <class Blender, class RenBuf>
class agg_pixfmt_alpha_blend_rgb_packed {
public:
    using rbuf_type = RenBuf;
    using blender_type = Blender;
    using color_type = agg::rgba8;
    using value_type = uint8_t;
    using cover_type = agg::int8u;
    using row_data = agg::const_row_info<agg::int8u>;
    enum { pix_width = 2 };

    agg_pixfmt_alpha_blend_rgb_packed() = default;
    explicit agg_pixfmt_alpha_blend_rgb_packed(RenBuf& rb) : rbuf(&rb) { initpixwidth(); }
    void attach(RenBuf& rb)
    {
        rbuf = &rb;
        initpixwidth();
    }

    void initpixwidth();
    void set_trop(uint32_t code);
    const _tagLOGTROP& trop() const { return trop_; }
    void set_rop2(uint8_t value) { rop2 = value; }
    uint8_t get_rop2() const { return rop2; }
    double pixel_width() const { return pixelWidth; }

    unsigned width() const { return static_cast<unsigned>(rbuf->width); }
    unsigned height() const { return static_cast<unsigned>(rbuf->height); }
    int stride() const { return rbuf->stride; }
    uint8_t* row_ptr(int y) const { return rbuf->row_ptr(y); }
    const RenBuf& rbuf_record() const { return *rbuf; }
    uint8_t* pix_ptr(int x, int y) const { return rbuf->row_ptr(y) + static_cast<ptrdiff_t>(x * pixelWidth); }
    color_type pixel(int x, int y) const;

    void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover);
    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers);
    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover);
    void blend_color_hspan_trop(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                                agg::int8u cover);

    void copy_or_blend_pix(uint8_t* p, const color_type& c, unsigned cover) const;
    void copy_or_blend_pix_ropcode(uint8_t* p, const color_type& c, unsigned cover) const;

private:
    uint8_t* span_start(int x, int y) const { return rbuf->row_ptr(y) + 2 * static_cast<ptrdiff_t>(x); }

    RenBuf* rbuf = nullptr;
    uint8_t rop2 = rop::kCopy;
    _tagLOGTROP trop_;
    double pixelWidth = 0;
};

using agg_row_accessor_u8 = agg_row_accessor<unsigned char>;
using agg_pixfmt_rgb565 = agg_pixfmt_alpha_blend_rgb_packed<blender_rgb565, agg_row_accessor_u8>;
extern template class agg_pixfmt_alpha_blend_rgb_packed<blender_rgb565, agg_row_accessor_u8>;

// AGG's renderer over the RGB565 pixel format with a per-pixel clip mask: one byte a pixel
// of the target, rows of the target's width, 0 outside the clip and 255 inside.
template <class PixFmt>
class agg_renderer_base : public agg::renderer_base<PixFmt> {
    using base = agg::renderer_base<PixFmt>;

public:
    using color_type = typename PixFmt::color_type;
    using cover_type = agg::int8u;

    agg_renderer_base() = default;
    explicit agg_renderer_base(PixFmt& pixf) : base(pixf) {}

    // The mask must hold width × height bytes of the target and outlive its use; null removes
    // it. Throws std::bad_alloc when the cover scratch row cannot be made.
    void set_clip_mask(const uint8_t* mask);
    const uint8_t* clip_mask() const { return clipMask; }

    void blend_hline(int x1, int y, int x2, const color_type& c, cover_type cover);
    void blend_solid_hspan(int x, int y, int len, const color_type& c, const cover_type* covers);
    void blend_color_hspan(int x, int y, int len, const color_type* colors, const cover_type* covers, cover_type cover,
                           bool useCovers);
    // AGG's form: a null covers array means the single cover for every pixel.
    void blend_color_hspan(int x, int y, int len, const color_type* colors, const cover_type* covers,
                           cover_type cover = agg::cover_full)
    {
        blend_color_hspan(x, y, len, colors, covers, cover, covers != nullptr);
    }

    // The covers of a span times the mask under it, into the renderer's scratch row: with
    // `single`, every pixel starts from *single, else from covers[i].
    const cover_type* combine_alpha_mask(int x, int y, int len, const cover_type* covers, const cover_type* single);

private:
    // Clips [x, x + len) to the box; false when nothing is left. `skip` is how far the start moved.
    bool clip_span(int& x, int y, int& len, int& skip) const;

    const uint8_t* clipMask = nullptr;
    std::vector<cover_type> scratch;
};

extern template class agg_renderer_base<agg_pixfmt_rgb565>;
