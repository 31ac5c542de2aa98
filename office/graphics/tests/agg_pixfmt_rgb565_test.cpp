// The RGB565 pixel format's raster operations and the renderer's clip box and clip mask.
#include <gtest/gtest.h>

#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graphics/agg_pixfmt_rgb565.h"

namespace {

constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kMidGrey = 0x7BEF;  // white over black at alpha 128

agg::rgba8 ColorOf(uint16_t p) { return agg::rgba8((p >> 8) & 0xF8, (p >> 3) & 0xFC, (p << 3) & 0xF8); }

// A small target whose pixels start at an odd address, as a DIB in a caller's buffer may.
class PixfmtTarget {
public:
    PixfmtTarget(int width, int height, uint16_t fill) : bytes(static_cast<size_t>(width) * height * 2 + 1)
    {
        rbuf.attach(bytes.data() + 1, width, height, width * 2);
        Fill(fill);
        pixf.attach(rbuf);
        ren.attach(pixf);
    }
    void Fill(uint16_t value)
    {
        for (int y = 0; y < rbuf.height; ++y)
            for (int x = 0; x < rbuf.width; ++x)
                store_pix(rbuf.row_ptr(y) + 2 * x, value);
    }
    uint16_t At(int x, int y) const { return load_pix(rbuf.row_ptr(y) + 2 * x); }
    std::vector<uint16_t> Row(int y) const
    {
        std::vector<uint16_t> row;
        for (int x = 0; x < rbuf.width; ++x)
            row.push_back(At(x, y));
        return row;
    }

    std::vector<uint8_t> bytes;
    agg_row_accessor_u8 rbuf;
    agg_pixfmt_rgb565 pixf;
    agg_renderer_base<agg_pixfmt_rgb565> ren;
};

// Every span operation of the two-operand path, over pixels 1 to 4 of row 0.
struct SpanOp {
    const char* name;
    std::function<void(agg_pixfmt_rgb565&, const agg::rgba8&, agg::int8u)> draw;
};
const std::vector<SpanOp>& SpanOps()
{
    static const std::vector<SpanOp> ops = {
        {"blend_hline",
         [](agg_pixfmt_rgb565& p, const agg::rgba8& c, agg::int8u cover) { p.blend_hline(1, 0, 4, c, cover); }},
        {"blend_solid_hspan",
         [](agg_pixfmt_rgb565& p, const agg::rgba8& c, agg::int8u cover) {
             const agg::int8u covers[4] = {cover, cover, cover, cover};
             p.blend_solid_hspan(1, 0, 4, c, covers);
         }},
        {"blend_color_hspan covers",
         [](agg_pixfmt_rgb565& p, const agg::rgba8& c, agg::int8u cover) {
             const agg::rgba8 colors[4] = {c, c, c, c};
             const agg::int8u covers[4] = {cover, cover, cover, cover};
             p.blend_color_hspan(1, 0, 4, colors, covers, 0);
         }},
        {"blend_color_hspan single cover",
         [](agg_pixfmt_rgb565& p, const agg::rgba8& c, agg::int8u cover) {
             const agg::rgba8 colors[4] = {c, c, c, c};
             p.blend_color_hspan(1, 0, 4, colors, nullptr, cover);
         }},
    };
    return ops;
}

TEST(Rgb565TwoOperand, EveryRowOnEverySpanOperation)
{
    struct Row {
        const char* why;
        uint8_t rop2;
        uint16_t before;
        agg::rgba8 colour;
        agg::int8u cover;
        uint16_t after;
    };
    const Row rows[] = {
        {"copy, full cover", rop::kCopy, kBlack, agg::rgba8(255, 255, 255), 255, kWhite},
        {"copy keeps only the top bits", rop::kCopy, kBlack, agg::rgba8(0x07, 0x03, 0xFF), 255, 0x001F},
        {"half cover blends halfway", rop::kCopy, kBlack, agg::rgba8(255, 255, 255), 127, kMidGrey},
        {"colour alpha blends like cover", rop::kCopy, kBlack, agg::rgba8(255, 255, 255, 128), 255, kMidGrey},
        {"transparent colour draws nothing", rop::kCopy, 0x1234, agg::rgba8(255, 0, 0, 0), 255, 0x1234},
        {"no drawing, full cover", rop::kNop, 0x1234, agg::rgba8(255, 255, 255), 255, 0x1234},
        {"no drawing, partial cover", rop::kNop, 0x1234, agg::rgba8(255, 255, 255), 100, 0x1234},
        {"XOR, full cover", rop::kXor, 0x0F0F, agg::rgba8(255, 255, 255), 255, 0xF0F0},
        {"XOR of the blend, half cover", rop::kXor, kBlack, agg::rgba8(255, 255, 255), 127, kMidGrey},
        {"XOR edge whose alpha rounds to 0 stays", rop::kXor, 0x0F0F, agg::rgba8(255, 255, 255), 0, 0x0F0F},
        {"XOR of a faint colour that rounds to 0 stays", rop::kXor, 0x0F0F, agg::rgba8(255, 255, 255, 1), 200, 0x0F0F},
    };
    for (const SpanOp& op : SpanOps()) {
        for (const Row& row : rows) {
            PixfmtTarget t(6, 1, row.before);
            t.pixf.set_rop2(row.rop2);
            op.draw(t.pixf, row.colour, row.cover);
            const std::vector<uint16_t> want = {row.before, row.after, row.after, row.after, row.after, row.before};
            EXPECT_EQ(t.Row(0), want) << op.name << ": " << row.why;
        }
    }
}

TEST(Rgb565TwoOperand, XorTwiceRestoresThePixels)
{
    for (const SpanOp& op : SpanOps()) {
        PixfmtTarget t(6, 1, 0);
        for (int x = 0; x < 6; ++x)
            store_pix(t.rbuf.row_ptr(0) + 2 * x, static_cast<uint16_t>(0x1111 * x + 0x0A05));
        const std::vector<uint16_t> before = t.Row(0);
        t.pixf.set_rop2(rop::kXor);
        op.draw(t.pixf, agg::rgba8(0x90, 0x30, 0xE0), 255);
        EXPECT_NE(t.Row(0), before) << op.name;
        op.draw(t.pixf, agg::rgba8(0x90, 0x30, 0xE0), 255);
        EXPECT_EQ(t.Row(0), before) << op.name;
    }
}

// The span loop is the pixel-by-pixel blend made fast: for every cover, under colours of
// every kind of alpha and over pixels of every kind, it leaves what copy_or_blend_pix
// leaves, bit for bit, in each two-operand mode. Each cover comes once, then full cover
// over pixels of every kind (where the blend at full alpha is not the colour itself). The
// row is blended in pieces of lengths that take eight pixels at a time from odd starts and
// leave tails of every length.
TEST(Rgb565TwoOperand, SolidSpanIsThePixelBlendForEveryCover)
{
    constexpr int kCovers = 512;
    const std::vector<uint8_t> alphas = {255, 254, 200, 128, 1, 0};
    const std::vector<agg::rgba8> colours = {agg::rgba8(200, 40, 90), agg::rgba8(0, 0, 0), agg::rgba8(255, 255, 255),
                                             agg::rgba8(0x07, 0xFF, 0x13)};
    std::vector<agg::int8u> covers(kCovers);
    for (int i = 0; i < kCovers; ++i)
        covers[i] = static_cast<agg::int8u>(std::min(i, 255));
    for (const uint8_t rop2 : {rop::kCopy, rop::kXor, rop::kNop, uint8_t{4}}) {
        for (const uint16_t seed : {uint16_t{0x0000}, uint16_t{0xFFFF}, uint16_t{0x5A3C}}) {
            for (agg::rgba8 colour : colours) {
                for (const uint8_t alpha : alphas) {
                    colour.a = alpha;
                    PixfmtTarget span(kCovers, 1, 0);
                    PixfmtTarget pixels(kCovers, 1, 0);
                    for (int x = 0; x < kCovers; ++x) {
                        const auto d = static_cast<uint16_t>(seed ^ (x * 0x0901));
                        store_pix(span.rbuf.row_ptr(0) + 2 * x, d);
                        store_pix(pixels.rbuf.row_ptr(0) + 2 * x, d);
                    }
                    span.pixf.set_rop2(rop2);
                    pixels.pixf.set_rop2(rop2);
                    for (int from = 0, piece = 1; from < kCovers; from += piece, piece += 3) {
                        const int n = std::min(piece, kCovers - from);
                        span.pixf.blend_solid_hspan(from, 0, static_cast<unsigned>(n), colour, covers.data() + from);
                    }
                    for (int x = 0; x < kCovers; ++x)
                        pixels.pixf.copy_or_blend_pix(pixels.rbuf.row_ptr(0) + 2 * x, colour, covers[x]);
                    ASSERT_EQ(span.Row(0), pixels.Row(0)) << "rop " << int(rop2) << " seed " << seed << " alpha "
                                                          << int(alpha) << " colour " << int(colour.r);
                }
            }
        }
    }
}

// Blends `covers` into row 0 of a target of `pixels` (in pieces that start at `from` and
// take `piece` pixels each) and pixel by pixel into another; true when the rows are equal.
bool SpanEqualsPixels(const std::vector<uint16_t>& pixels, const agg::rgba8& colour, uint8_t rop2,
                      const std::vector<agg::int8u>& covers, int from, int piece)
{
    const int width = static_cast<int>(pixels.size());
    PixfmtTarget span(width, 1, 0);
    PixfmtTarget each(width, 1, 0);
    for (int x = 0; x < width; ++x) {
        store_pix(span.rbuf.row_ptr(0) + 2 * x, pixels[x]);
        store_pix(each.rbuf.row_ptr(0) + 2 * x, pixels[x]);
    }
    span.pixf.set_rop2(rop2);
    each.pixf.set_rop2(rop2);
    for (int x = from; x < width; x += std::max(piece, 1)) {
        const int n = std::min(piece, width - x);
        span.pixf.blend_solid_hspan(x, 0, static_cast<unsigned>(n), colour, covers.data() + x);
        for (int k = x; k < x + n; ++k)
            each.pixf.copy_or_blend_pix(each.rbuf.row_ptr(0) + 2 * k, colour, covers[k]);
        if (piece == 0)
            break;
    }
    return span.Row(0) == each.Row(0);
}

// Every alpha under every cover, over pixels of many kinds, in spans of every length from
// 0 to 17 at every start modulo eight: the eight-pixel path and its tail are the pixel blend
// bit for bit. VANTOR_SPAN_EVERY_PIXEL=1 adds every pixel value under every channel value
// at full alpha (some 4e9 pixels: release build).
TEST(Rgb565TwoOperand, SolidSpanIsThePixelBlendForEveryAlphaCoverAndLength)
{
    std::vector<uint16_t> pixels(256 + 40);
    for (size_t x = 0; x < pixels.size(); ++x)
        pixels[x] = static_cast<uint16_t>(x * 0x9E37 ^ (x << 7));
    for (const uint8_t rop2 : {rop::kCopy, rop::kXor}) {
        for (int alpha = 0; alpha < 256; ++alpha) {
            const agg::rgba8 colour(static_cast<uint8_t>(alpha * 7), static_cast<uint8_t>(255 - alpha),
                                    static_cast<uint8_t>(alpha ^ 0xA5), static_cast<uint8_t>(alpha));
            std::vector<agg::int8u> covers(pixels.size());
            for (size_t x = 0; x < covers.size(); ++x)
                covers[x] = static_cast<agg::int8u>(x < 256 ? x : x * 31);
            ASSERT_TRUE(SpanEqualsPixels(pixels, colour, rop2, covers, 0, static_cast<int>(pixels.size())))
                << "alpha " << alpha << " rop " << int(rop2);
            const std::vector<uint16_t> row(pixels.begin(), pixels.begin() + 40);
            const std::vector<agg::int8u> rowCovers(covers.begin() + alpha % 200, covers.begin() + alpha % 200 + 40);
            for (int length = 0; length <= 17; ++length)
                for (int start = 0; start < 8; ++start)
                    ASSERT_TRUE(SpanEqualsPixels(row, colour, rop2, rowCovers, start, length))
                        << "alpha " << alpha << " length " << length << " start " << start;
        }
    }
    if (std::getenv("VANTOR_SPAN_EVERY_PIXEL") == nullptr)
        return;
    std::vector<uint16_t> every(65536);
    for (size_t x = 0; x < every.size(); ++x)
        every[x] = static_cast<uint16_t>(x);
    for (int value = 0; value < 256; ++value) {
        const agg::rgba8 colour(static_cast<uint8_t>(value), static_cast<uint8_t>(value ^ 0x55),
                                static_cast<uint8_t>(255 - value), 255);
        for (int cover = 0; cover < 256; ++cover) {
            const std::vector<agg::int8u> covers(every.size(), static_cast<agg::int8u>(cover));
            ASSERT_TRUE(SpanEqualsPixels(every, colour, rop::kCopy, covers, 0, static_cast<int>(every.size())))
                << "value " << value << " cover " << cover;
        }
    }
}

TEST(Rgb565Ternary, EachCodeAtFullCover)
{
    constexpr uint16_t s = 0x5A5A;
    constexpr uint16_t d = 0x3C3C;
    struct Row {
        const char* name;
        uint32_t code;
        uint16_t want;
    };
    const Row rows[] = {
        {"source copy", rop::kSourceCopy, s},
        {"source paint", rop::kSourcePaint, 0x7E7E},
        {"source and", rop::kSourceAnd, 0x1818},
        {"source invert", rop::kSourceInvert, 0x6666},
        {"source erase", rop::kSourceErase, 0x4242},
        {"not source copy", rop::kNotSourceCopy, 0xA5A5},
        {"not source erase", rop::kNotSourceErase, 0x8181},
        {"merge paint", rop::kMergePaint, 0xBDBD},
        {"destination invert", rop::kDestinationInvert, 0xC3C3},
        {"black fill", rop::kBlackFill, 0x0000},
        {"white fill", rop::kWhiteFill, 0xFFFF},
        {"an unknown code copies", 0x00123456, s},
    };
    for (const Row& row : rows) {
        PixfmtTarget t(3, 1, d);
        t.pixf.set_trop(row.code);
        const agg::rgba8 colors[3] = {ColorOf(s), ColorOf(s), ColorOf(s)};
        t.pixf.blend_color_hspan_trop(0, 0, 3, colors, nullptr, 255);
        EXPECT_EQ(t.At(1, 0), row.want) << row.name;
    }
}

TEST(Rgb565Ternary, ColourFillPaintsItsColourWhateverTheSource)
{
    for (const agg::rgba8& source : {agg::rgba8(0, 0, 255), agg::rgba8(255, 255, 255), agg::rgba8(0, 0, 0)}) {
        PixfmtTarget t(2, 1, 0x1234);
        t.pixf.set_trop(0x10FF8000);  // red 255, green 128, blue 0
        EXPECT_EQ(t.pixf.trop().code, rop::kColorFill);
        const agg::rgba8 colors[2] = {source, source};
        t.pixf.blend_color_hspan_trop(0, 0, 2, colors, nullptr, 255);
        EXPECT_EQ(t.Row(0), (std::vector<uint16_t>{0xFC00, 0xFC00}));
    }
}

TEST(Rgb565Ternary, PartialCoverBlendsThenApplies)
{
    struct Row {
        const char* why;
        uint32_t code;
        uint16_t before;
        agg::rgba8 colour;
        agg::int8u cover;
        uint16_t want;
    };
    const Row rows[] = {
        {"white fill at half cover is mid grey over black", rop::kWhiteFill, kBlack, agg::rgba8(0, 0, 0), 127,
         kMidGrey},
        {"source invert of the blend with the pixel", rop::kSourceInvert, kBlack, agg::rgba8(255, 255, 255), 127,
         kMidGrey},
        {"destination invert ignores the source", rop::kDestinationInvert, 0x0F0F, agg::rgba8(255, 255, 255), 127,
         0xF0F0},
        {"cover 0 draws nothing", rop::kDestinationInvert, 0x0F0F, agg::rgba8(255, 255, 255), 0, 0x0F0F},
        {"transparent colour draws nothing", rop::kDestinationInvert, 0x0F0F, agg::rgba8(255, 255, 255, 0), 255,
         0x0F0F},
    };
    for (const Row& row : rows) {
        PixfmtTarget t(1, 1, row.before);
        t.pixf.set_trop(row.code);
        t.pixf.blend_color_hspan_trop(0, 0, 1, &row.colour, &row.cover, 0);
        EXPECT_EQ(t.At(0, 0), row.want) << row.why;
    }
}

TEST(Rgb565Ternary, TropIgnoresTheTwoOperandNoDraw)
{
    PixfmtTarget t(1, 1, kBlack);
    t.pixf.set_rop2(rop::kNop);
    t.pixf.set_trop(rop::kWhiteFill);
    const agg::rgba8 c(0, 0, 0);
    t.pixf.blend_color_hspan_trop(0, 0, 1, &c, nullptr, 255);
    EXPECT_EQ(t.At(0, 0), kWhite);
}

TEST(Rgb565Buffer, PixPtrByDepth)
{
    std::vector<uint8_t> bytes(64);
    struct Row {
        uint16_t bits;
        ptrdiff_t offset;  // of pixel 9 in row 1, rows of 16 bytes
    };
    for (const Row& row :
         {Row{1, 16 + 1}, Row{4, 16 + 4}, Row{8, 16 + 9}, Row{16, 16 + 18}, Row{24, 16}, Row{0x0110, 16 + 18}}) {
        agg_row_accessor_u8 rb;
        rb.attach(bytes.data(), 8, 4, 16);
        rb.bitsPerPixel = row.bits;
        agg_pixfmt_rgb565 pixf(rb);
        EXPECT_EQ(pixf.pix_ptr(9, 1) - bytes.data(), row.offset) << "bits " << row.bits;
    }
}

TEST(Rgb565Buffer, NegativeStrideStartsAtTheLastRowInMemory)
{
    std::vector<uint8_t> bytes(3 * 8);
    agg_row_accessor_u8 rb;
    rb.attach(bytes.data(), 4, 3, -8);
    EXPECT_EQ(rb.firstRow, bytes.data() + 16);
    EXPECT_EQ(rb.row_ptr(2), bytes.data());
}

TEST(Rgb565Renderer, ClipBoxCutsSpansAndKeepsTheirCovers)
{
    PixfmtTarget t(8, 2, kBlack);
    t.ren.clip_box(2, 0, 5, 0);
    const agg::int8u covers[8] = {255, 255, 255, 127, 255, 127, 255, 255};
    t.ren.blend_solid_hspan(0, 0, 8, agg::rgba8(255, 255, 255), covers);
    t.ren.blend_hline(-5, 1, 20, agg::rgba8(255, 255, 255), 255);  // row 1 is outside the box
    EXPECT_EQ(t.Row(0), (std::vector<uint16_t>{0, 0, kWhite, kMidGrey, kWhite, kMidGrey, 0, 0}));
    EXPECT_EQ(t.Row(1), std::vector<uint16_t>(8, 0));

    const agg::rgba8 colors[8] = {ColorOf(1), ColorOf(2), ColorOf(3), ColorOf(4),
                                  ColorOf(5), ColorOf(6), ColorOf(7), ColorOf(8)};
    PixfmtTarget u(8, 1, kBlack);
    u.ren.clip_box(3, 0, 7, 0);
    u.ren.blend_color_hspan(1, 0, 4, colors, nullptr, 255);  // colours advance with the clip
    EXPECT_EQ(u.Row(0), (std::vector<uint16_t>{0, 0, 0, 3, 4, 0, 0, 0}));
}

// Spans whose ends or distance from the box lie beyond the int range: the clip must not
// overflow, and must paint exactly the part inside the box (pixels 2 to 5).
TEST(Rgb565Renderer, SpansAtTheIntLimitsClipExactly)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const agg::rgba8 white(255, 255, 255);
    static const std::vector<agg::rgba8> colors(16, white);
    static const std::vector<agg::int8u> covers(16, 255);
    struct Case {
        const char* name;
        std::function<void(agg_renderer_base<agg_pixfmt_rgb565>&)> draw;
        int first, last;  // painted pixels, first > last for none
    };
    const std::vector<Case> cases = {
        {"hline over the whole int range", [&](auto& r) { r.blend_hline(kMin, 0, kMax, white, 255); }, 2, 5},
        {"hline given right to left", [&](auto& r) { r.blend_hline(kMax, 0, kMin, white, 255); }, 2, 5},
        {"hline far left", [&](auto& r) { r.blend_hline(kMin, 0, kMin + 5, white, 255); }, 1, 0},
        {"hline far right", [&](auto& r) { r.blend_hline(kMax - 5, 0, kMax, white, 255); }, 1, 0},
        {"hline on a row outside", [&](auto& r) { r.blend_hline(kMin, kMax, kMax, white, 255); }, 1, 0},
        {"solid span ending past the int range",
         [&](auto& r) { r.blend_solid_hspan(kMax - 2, 0, 10, white, covers.data()); }, 1, 0},
        {"solid span starting at the int minimum",
         [&](auto& r) { r.blend_solid_hspan(kMin, 0, 10, white, covers.data()); }, 1, 0},
        {"solid span reaching just short of the box",
         [&](auto& r) { r.blend_solid_hspan(kMin + 1, 0, kMax, white, covers.data()); }, 1, 0},
        {"solid span of negative length", [&](auto& r) { r.blend_solid_hspan(3, 0, -4, white, covers.data()); }, 1, 0},
        {"colour span of the longest length",
         [&](auto& r) { r.blend_color_hspan(3, 0, kMax, colors.data(), covers.data(), 255, true); }, 3, 5},
        {"colour span of no length", [&](auto& r) { r.blend_color_hspan(3, 0, 0, colors.data(), nullptr, 255, false); },
         1, 0},
    };
    for (const Case& c : cases) {
        PixfmtTarget t(8, 1, kBlack);
        t.ren.clip_box(2, 0, 5, 0);
        c.draw(t.ren);
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(t.At(x, 0), x >= c.first && x <= c.last ? kWhite : kBlack) << c.name << ", pixel " << x;
    }
}

TEST(Rgb565Renderer, ClipMaskScalesCoverage)
{
    PixfmtTarget t(4, 2, kBlack);
    std::vector<uint8_t> mask = {128, 128, 0, 255, /* row 1 */ 255, 128, 128, 0};
    t.ren.set_clip_mask(mask.data());
    const agg::int8u full[4] = {255, 255, 255, 255};
    EXPECT_EQ(t.ren.combine_alpha_mask(0, 0, 4, full, nullptr)[0], 128) << "(255 × 128 + 255) >> 8";

    t.ren.blend_solid_hspan(0, 0, 4, agg::rgba8(255, 255, 255), full);
    EXPECT_EQ(t.Row(0), (std::vector<uint16_t>{kMidGrey, kMidGrey, kBlack, kWhite}));

    t.ren.blend_hline(0, 1, 3, agg::rgba8(255, 255, 255), 255);  // the mask row of y = 1
    EXPECT_EQ(t.Row(1), (std::vector<uint16_t>{kWhite, kMidGrey, kMidGrey, kBlack}));

    PixfmtTarget c(4, 1, kBlack);
    c.ren.set_clip_mask(mask.data());
    const agg::rgba8 colors[4] = {agg::rgba8(255, 255, 255), agg::rgba8(255, 255, 255), agg::rgba8(255, 255, 255),
                                  agg::rgba8(255, 255, 255)};
    c.ren.blend_color_hspan(1, 0, 3, colors, nullptr, 255, false);  // single cover, masked per pixel
    EXPECT_EQ(c.Row(0), (std::vector<uint16_t>{kBlack, kMidGrey, kBlack, kWhite}));

    t.ren.set_clip_mask(nullptr);
    t.Fill(kBlack);
    t.ren.blend_hline(0, 0, 3, agg::rgba8(255, 255, 255), 255);
    EXPECT_EQ(t.Row(0), std::vector<uint16_t>(4, kWhite)) << "a removed mask no longer clips";
}

TEST(Rgb565Renderer, MaskIndexFollowsTheClippedStart)
{
    PixfmtTarget t(6, 1, kBlack);
    std::vector<uint8_t> mask = {0, 0, 255, 0, 255, 0};
    t.ren.set_clip_mask(mask.data());
    t.ren.clip_box(2, 0, 5, 0);
    t.ren.blend_hline(-3, 0, 10, agg::rgba8(255, 255, 255), 255);
    EXPECT_EQ(t.Row(0), (std::vector<uint16_t>{kBlack, kBlack, kWhite, kBlack, kWhite, kBlack}));
}

TEST(Rgb565Renderer, ColourSpansTakeTheTernaryPathUnlessSourceCopy)
{
    PixfmtTarget t(2, 1, 0x0F0F);
    t.pixf.set_trop(rop::kDestinationInvert);
    const agg::rgba8 colors[2] = {agg::rgba8(0, 0, 0), agg::rgba8(0, 0, 0)};
    t.ren.blend_color_hspan(0, 0, 2, colors, nullptr, 255);
    EXPECT_EQ(t.Row(0), (std::vector<uint16_t>{0xF0F0, 0xF0F0}));
    t.pixf.set_trop(rop::kSourceCopy);
    t.pixf.set_rop2(rop::kNop);  // the two-operand path honours no-drawing
    t.ren.blend_color_hspan(0, 0, 2, colors, nullptr, 255);
    EXPECT_EQ(t.Row(0), (std::vector<uint16_t>{0xF0F0, 0xF0F0}));
}

// AGG's own rasterizer and scanline renderer drive the format: a half-pixel-wide rectangle
// gives coverage 128 on its column and nothing beside it.
TEST(Rgb565Renderer, AggScanlineRendererDrawsThroughIt)
{
    PixfmtTarget t(4, 3, kBlack);
    agg::rasterizer_scanline_aa<> ras;
    ras.move_to_d(1, 0);
    ras.line_to_d(1.5, 0);
    ras.line_to_d(1.5, 3);
    ras.line_to_d(1, 3);
    agg::scanline_u8 sl;
    agg::render_scanlines_aa_solid(ras, sl, t.ren, agg::rgba8(255, 255, 255));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(t.Row(y), (std::vector<uint16_t>{kBlack, kMidGrey, kBlack, kBlack})) << "row " << y;
}

}  // namespace
