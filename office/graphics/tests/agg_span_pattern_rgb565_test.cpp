// The RGB565 pattern span generator: which pattern pixel each target pixel shows for any
// offsets and coordinates (negative and far ones included), and a pattern fill through AGG's
// scanline renderer whose origin is the figure's corner.
#include <gtest/gtest.h>

#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include <vector>

#include "graphics/agg_span_pattern_rgb565.h"

namespace {

// A w × h pattern of distinct pixels in a record of its own.
struct Pattern {
    Pattern(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(2 * w * h))
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                store_pix(&pixels[static_cast<size_t>(2 * (y * w + x))], At(x, y));
            }
        }
        record.attach(pixels.data(), w, h, 2 * w);
        record.bitsPerPixel = 16;
        format.attach(record);
    }
    static uint16_t At(int x, int y) { return make_pix(40 * x + 8, 36 * y + 4, 200 - 24 * x); }
    uint16_t Wrapped(long long x, long long y) const
    {
        return At(static_cast<int>(((x % width) + width) % width), static_cast<int>(((y % height) + height) % height));
    }

    int width, height;
    std::vector<uint8_t> pixels;
    agg_row_accessor_u8 record;
    agg_pattern_pixfmt_rgb565 format;
};

uint16_t Pixel(const agg::rgba8& c) { return make_pix(c.r, c.g, c.b); }

TEST(AggSpanPatternRgb565, TilesFromTheOffsetsAndWrapsBelowZero)
{
    Pattern pattern(3, 2);
    agg_pattern_source_rgb565 source(pattern.format);
    struct Case {
        int offsetX, offsetY;
        int x, y;
        unsigned len;
    } cases[] = {
        {0, 0, 0, 0, 7},
        {1, 1, 0, 0, 7},
        {-1, -1, 0, 0, 7},
        {-7, 5, 2, 3, 9},
        {0, 0, -5, -3, 11},
        {-1000000001, -999999999, 10, 20, 8},
        {1000000000, 7, -20, -1, 8},
        {0, 0, -2147483000, -2147483000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "offsets " << c.offsetX << ", " << c.offsetY << " at " << c.x << ", " << c.y);
        agg_span_pattern_rgb565<agg_pattern_source_rgb565> spans(source, c.offsetX, c.offsetY);
        spans.alpha(77);
        std::vector<agg::rgba8> span(c.len);
        spans.generate(span.data(), c.x, c.y, c.len);
        for (unsigned i = 0; i < c.len; ++i) {
            EXPECT_EQ(Pixel(span[i]), pattern.Wrapped(c.x + static_cast<long long>(i) + c.offsetX,
                                                      c.y + static_cast<long long>(c.offsetY)))
                << "pixel " << i;
            EXPECT_EQ(span[i].a, 77);
        }
    }
}

// A rectangle filled with offsets (-left, -top) starts the pattern at its own corner; the
// opaque fill copies the pattern's pixels exactly and nothing outside the rectangle moves.
TEST(AggSpanPatternRgb565, FillsAFigureFromItsCorner)
{
    constexpr int kWidth = 17, kHeight = 13;
    constexpr uint16_t kGround = 0x1234;
    std::vector<uint8_t> target(2 * kWidth * kHeight);
    for (size_t i = 0; i < target.size(); i += 2) {
        store_pix(&target[i], kGround);
    }
    agg_row_accessor_u8 targetRecord;
    targetRecord.attach(target.data(), kWidth, kHeight, 2 * kWidth);
    agg_pixfmt_rgb565 format(targetRecord);
    agg_renderer_base<agg_pixfmt_rgb565> renderer(format);

    const int left = 3, top = 2, right = 15, bottom = 11;
    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.move_to_d(left, top);
    rasterizer.line_to_d(right, top);
    rasterizer.line_to_d(right, bottom);
    rasterizer.line_to_d(left, bottom);
    rasterizer.close_polygon();

    Pattern pattern(4, 3);
    agg_pattern_source_rgb565 source(pattern.format);
    agg_span_pattern_rgb565<agg_pattern_source_rgb565> spans(source, -left, -top);
    agg::span_allocator<agg::rgba8> allocator;
    agg::scanline_u8 scanline;
    agg::render_scanlines_aa(rasterizer, scanline, renderer, allocator, spans);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            const uint16_t expected = inside ? pattern.Wrapped(x - left, y - top) : kGround;
            EXPECT_EQ(load_pix(&target[static_cast<size_t>(2 * (y * kWidth + x))]), expected) << x << ", " << y;
        }
    }
}

}  // namespace
