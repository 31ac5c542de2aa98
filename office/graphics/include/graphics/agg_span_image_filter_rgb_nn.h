// The picture span generator: nearest-neighbour samples of a 1-, 4- or 8-bit palette
// picture or a 16-bit RGB565 one, for agg::render_scanlines_aa over the RGB565 renderer.
// It honours the picture's alpha mask, modulation mask and transparency key, mirrors
// horizontally, and is a yield point of the running fiber at every span.
//
// Positions are only ever taken as doubles or as 64-bit columns and rows, and a sample is
// read only after its column and row are placed inside the picture: the clip accessor
// leaves a position outside it transparent, the wrap accessor repeats the picture. AGG's
// 24.8 interpolator walks the turned spans only while its integers hold the span's ends.
#pragma once

#include <agg_image_accessors.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/agg_pixfmt_rgb565.h"
#include "graphics/agg_span_pattern_rgb565.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

// A source pixel format that AGG's clip accessor can also name a background for (it is
// never read: placing a position decides what lies outside).
class agg_picture_pixfmt_rgb565 : public agg_pattern_pixfmt_rgb565 {
public:
    using agg_pattern_pixfmt_rgb565::agg_pattern_pixfmt_rgb565;
    static void make_pix(agg::int8u* p, const color_type& c) { store_pix(p, make_pix_of(c)); }

private:
    static uint16_t make_pix_of(const color_type& c) { return ::make_pix(c.r, c.g, c.b); }
};

// Places a window column or row: inside [0, size) it stays, outside it is -1.
template <class PixFmt>
class agg_image_accessor_clip : public agg::image_accessor_clip<PixFmt> {
public:
    explicit agg_image_accessor_clip(PixFmt& format)
        : agg::image_accessor_clip<PixFmt>(format, agg::rgba8(0, 0, 0, 0)), pixfmt_(&format)
    {}
    const PixFmt& pixfmt() const { return *pixfmt_; }
    static constexpr bool repeats = false;
    static int64_t place(int64_t v, int64_t size) { return v >= 0 && v < size ? v : -1; }

private:
    PixFmt* pixfmt_;
};

// Places a window column or row modulo its size, however far out.
template <class PixFmt>
class agg_image_accessor_wrap : public agg::image_accessor_wrap<PixFmt, agg_wrap_mode_repeat, agg_wrap_mode_repeat> {
public:
    explicit agg_image_accessor_wrap(PixFmt& format)
        : agg::image_accessor_wrap<PixFmt, agg_wrap_mode_repeat, agg_wrap_mode_repeat>(format), pixfmt_(&format)
    {}
    const PixFmt& pixfmt() const { return *pixfmt_; }
    static constexpr bool repeats = true;
    static int64_t place(int64_t v, int64_t size) { return size > 0 ? (v % size + size) % size : -1; }

private:
    PixFmt* pixfmt_;
};

using agg_picture_clip = agg_image_accessor_clip<agg_picture_pixfmt_rgb565>;
using agg_picture_wrap = agg_image_accessor_wrap<agg_picture_pixfmt_rgb565>;
using agg_picture_interpolator = agg::span_interpolator_linear<agg::trans_affine, 8>;

// The part of the generator that does not depend on the accessor: the picture's colours,
// its window and how one sample becomes a colour.
class agg_span_image_filter {
public:
    using color_type = agg::rgba8;

    // `record` describes the picture (rows reversed for a vertical mirror). The window is
    // the part the matrix maps from, in the record's rows; columns of a mirrored window run
    // from its right edge.
    agg_span_image_filter(const agg_row_accessor_u8& record, agg_picture_interpolator& interpolator);

    void window(int64_t left, int64_t top, int64_t width, int64_t height);
    void rotated(bool on) { rotated_ = on; }
    void mirrored(bool on) { mirrored_ = on; }
    void imageAlpha(uint8_t alpha) { imageAlpha_ = alpha; }
    bool usable() const { return usable_; }

    // The colour of window column `col`, row `row` (both already placed, -1 outside).
    color_type sample(int64_t col, int64_t row) const;

    // ---- averaging, for a picture drawn smaller than its window ----
    ~agg_span_image_filter();
    agg_span_image_filter(const agg_span_image_filter&) = delete;
    agg_span_image_filter& operator=(const agg_span_image_filter&) = delete;
    // The drawn picture's corner and size; averaging tables for each axis drawn smaller,
    // unless the picture is turned or modulated (or a table cannot be had).
    void make_Coeff(int x, int y, int width, int height);
    // Weights (1/4096) of each of `sourceLength` pixels into its drawn pixel and, when it
    // straddles two, the next: pairs (w0, w1); w1 -1 ends a drawn pixel. TqCalloc'd.
    static int* CreateCoeffInt(int sourceLength, int drawnLength);
    bool averaging() const { return xCoeff != nullptr || yCoeff != nullptr; }
    // The first source row of drawn row n (or the row before it, when that straddles into
    // it): its table entry, and its index in `rowIndex`.
    const int* col_coeff(int64_t n, int64_t* rowIndex) const;

protected:
    static color_type transparent() { return color_type(0, 0, 0, 0); }
    // Source position of the centre of target pixel (x, y), window coordinates.
    void position(int x, int y, double* sx, double* sy) const;
    // The column or row a position falls in; positions past 2^62 (or not numbers) are far
    // outside any picture.
    static int64_t whole(double v);

    const agg_row_accessor_u8& record_;
    agg_picture_interpolator& interpolator_;
    int64_t windowLeft = 0;
    int64_t windowTop = 0;
    int64_t windowWidth = 0;
    int64_t windowHeight = 0;
    bool rotated_ = false;
    bool mirrored_ = false;
    uint8_t imageAlpha_ = 255;

    // The averaged colours of drawn row `row` (window rows when only the width shrinks)
    // into the accumulator; false when it cannot be had.
    bool accumulate(int64_t row);
    // Drawn pixel `index` of the accumulator as a colour.
    color_type averaged(int64_t index) const;
    int64_t accumulatorWidth() const { return xCoeff != nullptr ? outWidth : windowWidth; }

    int* xCoeff = nullptr;
    int* yCoeff = nullptr;
    int32_t outWidth = 0;
    int32_t outHeight = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    uint32_t* sums = nullptr;  // four a drawn pixel: red, green, blue, alpha or key share
    int64_t cachedRow = -1;

private:
    uint32_t value(int64_t col, int64_t row) const;
    // Adds window row `row` at weight `wy` to the accumulator.
    void addRow(int64_t row, uint32_t wy);
    // The record's row of window row `row`, as the picture's own (top first) row.
    int64_t pictureRow(int64_t recordRow) const;

    bool usable_ = false;
    color_type palette_[256];  // every index of the depth; past the table, entry 0
};

template <class Accessor>
class agg_span_image_filter_rgb_nn : public agg_span_image_filter {
public:
    agg_span_image_filter_rgb_nn(Accessor& source, agg_picture_interpolator& interpolator)
        : agg_span_image_filter(source.pixfmt().rbuf_record(), interpolator), source_(source)
    {}

    void prepare() {}
    // Fills len colours for target pixels (x, y) onwards; 0 (and every colour transparent)
    // when the picture cannot be drawn.
    int generate(color_type* span, int x, int y, unsigned len);

private:
    // Axis-aligned spans: one row, columns stepping by the matrix's x scale.
    void generate_straight(color_type* span, int x, int y, unsigned len) const;
    // Turned spans: every pixel at its own position.
    void generate_rotate(color_type* span, int x, int y, unsigned len);
    // Averaged spans: drawn pixels from the accumulator row (columns by the matrix when
    // only the height shrinks).
    int generate_shrink(color_type* span, int x, int y, unsigned len);
    color_type placed(int64_t col, int64_t row) const
    {
        return sample(Accessor::place(col, windowWidth), Accessor::place(row, windowHeight));
    }

    Accessor& source_;
};

template <class Accessor>
int agg_span_image_filter_rgb_nn<Accessor>::generate(color_type* span, int x, int y, unsigned len)
{
    FennikThreadYield(Tqcontext);
    if (!usable() || windowWidth <= 0 || windowHeight <= 0) {
        std::fill(span, span + len, transparent());
        return 0;
    }
    if (averaging()) {
        return generate_shrink(span, x, y, len);
    }
    if (rotated_) {
        generate_rotate(span, x, y, len);
    } else {
        generate_straight(span, x, y, len);
    }
    return 1;
}

template <class Accessor>
void agg_span_image_filter_rgb_nn<Accessor>::generate_straight(color_type* span, int x, int y, unsigned len) const
{
    double sx = 0;
    double sy = 0;
    position(x, y, &sx, &sy);
    const int64_t row = whole(sy);
    const double step = interpolator_.transformer().sx;
    if (step == 1.0 && std::isfinite(sx)) {
        int64_t col = whole(sx);
        for (unsigned i = 0; i < len; ++i) {
            span[i] = placed(col++, row);
        }
        return;
    }
    for (unsigned i = 0; i < len; ++i) {
        span[i] = placed(whole(sx + step * i), row);
    }
}

template <class Accessor>
int agg_span_image_filter_rgb_nn<Accessor>::generate_shrink(color_type* span, int x, int y, unsigned len)
{
    double sx = 0;
    double sy = 0;
    position(x, y, &sx, &sy);
    const int64_t row = yCoeff != nullptr ? static_cast<int64_t>(y) - originY : whole(sy);
    if (row < 0 || row >= (yCoeff != nullptr ? outHeight : windowHeight)) {
        std::fill(span, span + len, transparent());
        return 1;
    }
    if (!accumulate(row)) {
        std::fill(span, span + len, transparent());
        return 0;
    }
    const double step = interpolator_.transformer().sx;
    for (unsigned i = 0; i < len; ++i) {
        int64_t index = xCoeff != nullptr ? static_cast<int64_t>(x) + i - originX : whole(sx + step * i);
        if (index < 0 || index >= accumulatorWidth()) {
            span[i] = transparent();
            continue;
        }
        if (mirrored_) {
            index = accumulatorWidth() - 1 - index;
        }
        span[i] = averaged(index);
    }
    return 1;
}

template <class Accessor>
void agg_span_image_filter_rgb_nn<Accessor>::generate_rotate(color_type* span, int x, int y, unsigned len)
{
    // The interpolator's integers hold 2^23 pixels; further out every pixel is placed by
    // the matrix itself.
    constexpr double kReach = 1 << 22;
    double x1 = x + 0.5;
    double y1 = y + 0.5;
    double x2 = x1 + len;
    double y2 = y1;
    const agg::trans_affine& matrix = interpolator_.transformer();
    matrix.transform(&x1, &y1);
    matrix.transform(&x2, &y2);
    if (std::fabs(x1) < kReach && std::fabs(y1) < kReach && std::fabs(x2) < kReach && std::fabs(y2) < kReach) {
        interpolator_.begin(x + 0.5, y + 0.5, len);
        for (unsigned i = 0; i < len; ++i, ++interpolator_) {
            int px = 0;
            int py = 0;
            interpolator_.coordinates(&px, &py);
            span[i] = placed(px >> 8, py >> 8);
        }
        return;
    }
    for (unsigned i = 0; i < len; ++i) {
        double sx = 0;
        double sy = 0;
        position(x + static_cast<int>(i), y, &sx, &sy);
        span[i] = placed(whole(sx), whole(sy));
    }
}
