// The picture span generator on its own: averaging weights, modulation, keys, mirrors and
// what lies outside a picture under each accessor.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base_fixture.h"
#include "graphics/agg_span_image_filter_rgb_nn.h"
#include "rt/mem_pool.h"

namespace {

using SpanFilter = base_testing::EngineBase;

// An 8-bit picture of one row per vector, over a palette of grey levels 0, 10, 20, ...
struct Picture {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
    agg_row_accessor_u8 record;

    Picture(int width, const std::vector<uint8_t>& values)
    {
        pixels = values;
        for (int i = 0; i < 16; ++i) {
            palette.insert(palette.end(), {uint8_t(10 * i), uint8_t(10 * i), uint8_t(10 * i), 0});
        }
        record.attach(pixels.data(), width, static_cast<int32_t>(values.size()) / width, width);
        record.bitsPerPixel = 8;
        record.palette = palette.data();
        record.paletteEntries = 16;
    }
};

template <class Accessor>
std::vector<agg::rgba8> Span(agg_row_accessor_u8& record, const agg::trans_affine& deviceToPicture, int x, int y,
                             unsigned len, bool rotated = false, bool mirrored = false)
{
    agg_picture_pixfmt_rgb565 format(record);
    Accessor source(format);
    agg::trans_affine matrix = deviceToPicture;
    agg_picture_interpolator interpolator(matrix);
    agg_span_image_filter_rgb_nn<Accessor> spans(source, interpolator);
    spans.rotated(rotated);
    spans.mirrored(mirrored);
    std::vector<agg::rgba8> out(len);
    spans.generate(out.data(), x, y, len);
    return out;
}

std::vector<int> Reds(const std::vector<agg::rgba8>& colours)
{
    std::vector<int> out;
    for (const agg::rgba8& c : colours) {
        out.push_back(c.a == 0 ? -1 : c.r);
    }
    return out;
}

TEST_F(SpanFilter, AveragingWeightsCoverEachDrawnPixelOnce)
{
    struct WeightRow {
        const char* why;
        int source, drawn;
        std::vector<int> pairs;
    };
    const std::vector<WeightRow> rows = {
        {"halved: 2048 each, a pixel ends every second", 4, 2, {2048, 0, 2048, -1, 2048, 0, 2048, -1}},
        {"3 onto 2: the middle straddles", 3, 2, {2730, 0, 1365, 1365, 2730, -1}},
        {"16 onto 7", 16, 7, {1792, 0, 1792, 0, 512, 1280, 1792, 0, 1024, 768}},
    };
    for (const WeightRow& row : rows) {
        int* table = agg_span_image_filter::CreateCoeffInt(row.source, row.drawn);
        ASSERT_NE(table, nullptr) << row.why;
        EXPECT_EQ(std::vector<int>(table, table + row.pairs.size()), row.pairs) << row.why;
        TqFree(table);
    }
    EXPECT_EQ(agg_span_image_filter::CreateCoeffInt(4, 4), nullptr) << "not smaller";
    EXPECT_EQ(agg_span_image_filter::CreateCoeffInt(0, 0), nullptr);
}

TEST_F(SpanFilter, HalvedPicturesAverageTwoByTwoBlocks)
{
    // 4 × 2 levels 0, 2, 4, 6 / 8, 10, 12, 14: the two drawn pixels average 0, 2, 8, 10 and
    // 4, 6, 12, 14: grey 50 and 90.
    Picture picture(4, {0, 2, 4, 6, 8, 10, 12, 14});
    agg_picture_pixfmt_rgb565 format(picture.record);
    agg_picture_clip source(format);
    agg::trans_affine matrix = agg::trans_affine_scaling(2);
    agg_picture_interpolator interpolator(matrix);
    agg_span_image_filter_rgb_nn<agg_picture_clip> spans(source, interpolator);
    spans.make_Coeff(0, 0, 2, 1);
    ASSERT_TRUE(spans.averaging());
    std::vector<agg::rgba8> out(2);
    ASSERT_EQ(spans.generate(out.data(), 0, 0, 2), 1);
    EXPECT_EQ(Reds(out), (std::vector<int>{50, 90}));
    spans.mirrored(true);
    ASSERT_EQ(spans.generate(out.data(), 0, 0, 2), 1);
    EXPECT_EQ(Reds(out), (std::vector<int>{90, 50})) << "mirrored: the row read from its right end";
}

TEST_F(SpanFilter, KeysMasksAndModulationDecideEachSample)
{
    Picture picture(4, {1, 2, 3, 2});
    agg::trans_affine identity;
    picture.record.transparentKeyMode = 2;
    picture.record.key16 = 2;
    EXPECT_EQ(Reds(Span<agg_picture_clip>(picture.record, identity, 0, 0, 4)), (std::vector<int>{10, -1, 30, -1}));
    picture.record.transparentKeyMode = 0;

    const std::vector<uint8_t> mask = {255, 0, 7, 255};
    picture.record.alphaMask = mask.data();
    const std::vector<agg::rgba8> masked = Span<agg_picture_clip>(picture.record, identity, 0, 0, 4);
    EXPECT_EQ(masked[2].a, 7);
    EXPECT_EQ(masked[1].a, 0);
    picture.record.alphaMask = nullptr;

    // All red bits set, the rest 0: only the red channel of each palette colour stays.
    const std::vector<uint16_t> modulation = {0xF800, 0xF800, 0xFFFF, 0x0000};
    picture.record.modulationMask = modulation.data();
    const std::vector<agg::rgba8> modulated = Span<agg_picture_clip>(picture.record, identity, 0, 0, 4);
    EXPECT_EQ(modulated[0].r, 10);
    EXPECT_EQ(modulated[0].g, 0);
    EXPECT_EQ(modulated[0].b, 0);
    EXPECT_EQ(modulated[2].g, 30) << "0xFFFF keeps the colour";
    EXPECT_EQ(modulated[3].a, 0) << "0 leaves the pixel out";
}

TEST_F(SpanFilter, OutsideIsTransparentOrRepeatedByTheAccessor)
{
    Picture picture(3, {1, 2, 3});
    agg::trans_affine identity;
    EXPECT_EQ(Reds(Span<agg_picture_clip>(picture.record, identity, -2, 0, 7)),
              (std::vector<int>{-1, -1, 10, 20, 30, -1, -1}));
    EXPECT_EQ(Reds(Span<agg_picture_wrap>(picture.record, identity, -2, 0, 7)),
              (std::vector<int>{20, 30, 10, 20, 30, 10, 20}))
        << "a span wider than the picture repeats its first columns";
    EXPECT_EQ(Reds(Span<agg_picture_clip>(picture.record, identity, 0, 0, 3, false, true)),
              (std::vector<int>{30, 20, 10}));
    // A quarter turn: a span across the target runs down the picture, off its one row.
    agg::trans_affine turned = agg::trans_affine_rotation(agg::pi / 2);
    turned.invert();
    const std::vector<int> clipTurned = Reds(Span<agg_picture_clip>(picture.record, turned, 0, -2, 3, true));
    const std::vector<int> wrapTurned = Reds(Span<agg_picture_wrap>(picture.record, turned, 0, -2, 3, true));
    EXPECT_EQ(clipTurned, (std::vector<int>{-1, -1, -1})) << "a turned position off the picture";
    EXPECT_EQ(std::count(wrapTurned.begin(), wrapTurned.end(), -1), 0) << "repeats in both directions";
    EXPECT_EQ(Reds(Span<agg_picture_wrap>(picture.record, identity, -1000000000, 7, 2)), (std::vector<int>{30, 10}))
        << "however far out: -10^9 is column 2 modulo 3";
}

TEST_F(SpanFilter, PicturesItCannotReadDrawNothing)
{
    Picture picture(3, {1, 2, 3});
    picture.record.palette = nullptr;
    agg_picture_pixfmt_rgb565 format(picture.record);
    agg_picture_clip source(format);
    agg::trans_affine identity;
    agg_picture_interpolator interpolator(identity);
    agg_span_image_filter_rgb_nn<agg_picture_clip> spans(source, interpolator);
    std::vector<agg::rgba8> out(3, agg::rgba8(1, 2, 3, 4));
    EXPECT_EQ(spans.generate(out.data(), 0, 0, 3), 0);
    EXPECT_EQ(Reds(out), (std::vector<int>{-1, -1, -1}));
}

}  // namespace
