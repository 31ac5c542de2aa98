// The span generator of pattern brushes and pattern pens: RGB565 pixels read through an AGG
// image accessor that repeats the pattern in both directions, shifted by the offsets that
// put the pattern's origin where the figure wants it, at one alpha. It plays the part AGG's
// span_pattern_rgb plays for 3-byte pixels, for agg::render_scanlines_aa with an
// agg::span_allocator<agg::rgba8>.
#pragma once

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_image_accessors.h>
#include <agg_pixfmt_rgb.h>

#include <cstdint>

#include "graphics/agg_pixfmt_rgb565.h"

// A source pixel format for AGG's image accessors, which name a channel order; the packed
// RGB565 pixels have none of their own, so it is only a name.
template <class PixFmt>
class agg_pattern_pixfmt : public PixFmt {
public:
    using order_type = agg::order_rgb;
    using PixFmt::PixFmt;
};
using agg_pattern_pixfmt_rgb565 = agg_pattern_pixfmt<agg_pixfmt_rgb565>;

// Repeats a size of at least 1 for every int coordinate, however far below 0 (AGG's
// repeat mode loses the phase a billion pixels out).
class agg_wrap_mode_repeat {
public:
    agg_wrap_mode_repeat() = default;
    explicit agg_wrap_mode_repeat(unsigned size) : size_(size) {}
    unsigned operator()(int v)
    {
        const int64_t size = size_;
        value_ = static_cast<unsigned>((v % size + size) % size);
        return value_;
    }
    unsigned operator++()
    {
        if (++value_ >= size_) {
            value_ = 0;
        }
        return value_;
    }

private:
    unsigned size_ = 1;
    unsigned value_ = 0;
};

// The pattern source: a pixel format over a pattern of at least 1 × 1 pixels, repeated.
using agg_pattern_source_rgb565 =
    agg::image_accessor_wrap<agg_pattern_pixfmt_rgb565, agg_wrap_mode_repeat, agg_wrap_mode_repeat>;

template <class Source>
class agg_span_pattern_rgb565 {
public:
    using source_type = Source;
    using color_type = agg::rgba8;
    using value_type = color_type::value_type;

    agg_span_pattern_rgb565() = default;
    // Target pixel (x, y) shows source pixel (x + offsetX, y + offsetY), repeated.
    agg_span_pattern_rgb565(source_type& source, int offsetX, int offsetY)
        : source_(&source), offsetX_(offsetX), offsetY_(offsetY)
    {}

    void attach(source_type& source) { source_ = &source; }
    source_type& source() { return *source_; }
    void offset_x(int v) { offsetX_ = v; }
    void offset_y(int v) { offsetY_ = v; }
    int offset_x() const { return offsetX_; }
    int offset_y() const { return offsetY_; }
    void alpha(value_type v) { alpha_ = v; }
    value_type alpha() const { return alpha_; }

    void prepare() {}
    void generate(color_type* span, int x, int y, unsigned len)
    {
        const agg::int8u* p = source_->span(Shifted(x, offsetX_), Shifted(y, offsetY_), len);
        for (unsigned i = 0; i < len; ++i) {
            span[i] = pix_color(load_pix(p), alpha_);
            p = source_->next_x();
        }
    }

private:
    // Wrapped to 32 bits, as AGG's unsigned offsets are: only an offset within a target's
    // width of the int limits wraps.
    static int Shifted(int v, int offset)
    {
        return static_cast<int>(static_cast<uint32_t>(v) + static_cast<uint32_t>(offset));
    }

    source_type* source_ = nullptr;
    int offsetX_ = 0;
    int offsetY_ = 0;
    value_type alpha_ = agg::rgba8::base_mask;
};
