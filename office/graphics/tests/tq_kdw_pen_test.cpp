// The viewer pen: its own pattern pixels (made, reused, freed by every way out) and the dash
// arrays of the dashed styles.
#include <gtest/gtest.h>

#include <vector>

#include "dib_fixture.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

class TqKdwPenTest : public dib_testing::DibTest {};

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
const uint8_t kBits[4] = {0x80, 0x40, 0xC0, 0x00};

TEST_F(TqKdwPenTest, PatternPenExpandsItsBitsAndDropsArrows)
{
    TqKdwPen pen(3, 7, 0x00112233u);
    pen.tailArrow = {1, 5};
    ASSERT_EQ(pen.createPatternPen(0, kBits, kRed, kBlue, 2, 3), 1);
    EXPECT_EQ(pen.style, 1);
    EXPECT_EQ(pen.getColor(), kRed);
    EXPECT_EQ(pen.width, 1) << "width at least 1";
    EXPECT_EQ(pen.effectiveWidth, 1);
    EXPECT_FALSE(pen.isHasTailArrow());

    agg_row_accessor_u8* record = pen.getPatternRenderBuffer();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->buf, pen.pattern);
    EXPECT_EQ(record->width, 2);
    EXPECT_EQ(record->height, 3);
    EXPECT_EQ(record->stride, 4);
    EXPECT_EQ(record->bitsPerPixel, 16);
    EXPECT_EQ(record->key16, -1);
    // Source rows 10, 01, 11 from the bottom up.
    const uint16_t expected[3][2] = {{0xF800, 0xF800}, {0x001F, 0xF800}, {0xF800, 0x001F}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(load_pix(record->row_ptr(y) + 2 * x), expected[y][x]) << x << ", " << y;
        }
    }
}

TEST_F(TqKdwPenTest, PatternPenRefusalsKeepThePen)
{
    struct Case {
        const char* what;
        const uint8_t* bits;
        int32_t width, height;
    } cases[] = {
        {"no bits", nullptr, 8, 8},
        {"one wide", kBits, 1, 8},
        {"one high", kBits, 8, 1},
        {"past an int", kBits, 0x10000, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqKdwPen pen(2, 5, kBlue);
        pen.headArrow = {2, 2};
        EXPECT_EQ(pen.createPatternPen(4, c.bits, kRed, kBlue, c.width, c.height), 0);
        EXPECT_EQ(pen.style, 2);
        EXPECT_TRUE(pen.isHasHeadArrow());
        EXPECT_EQ(pen.getPatternRenderBuffer(), nullptr);
    }
}

// Pixels are reused for the same size and freed by a plain pen, a new size, clearPattern,
// createPen and the pen's end.
TEST_F(TqKdwPenTest, PatternPixelsAreFreedByEveryWayOut)
{
    const long before = rt::HeapPoolBlocksInUse();
    {
        TqKdwPen pen;
        ASSERT_EQ(pen.createPatternPen(2, kBits, kRed, kBlue, 2, 2), 1);
        const uint8_t* pixels = pen.pattern;
        ASSERT_EQ(pen.createPatternPen(3, kBits, kBlue, kRed, 2, 2), 1);
        EXPECT_EQ(pen.pattern, pixels);
        EXPECT_EQ(load_pix(pen.renderBuf.row_ptr(1)), 0x001F);

        ASSERT_EQ(pen.createPatternPen(3, kBits, kRed, kRed, 2, 2), 1);
        EXPECT_EQ(pen.getPatternRenderBuffer(), nullptr) << "equal colours: a plain pen";
        EXPECT_EQ(pen.width, 3);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);

        ASSERT_EQ(pen.createPatternPen(3, kBits, kRed, kBlue, 2, 2), 1);
        ASSERT_EQ(pen.createPatternPen(3, kBits, kRed, kBlue, 4, 2), 1);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 1);
        pen.clearPattern();
        EXPECT_EQ(pen.getPatternRenderBuffer(), nullptr);
        EXPECT_EQ(pen.renderBuf.buf, nullptr);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);

        ASSERT_EQ(pen.createPatternPen(3, kBits, kRed, kBlue, 2, 2), 1);
        pen.createPen(1, 2, kBlue);
        EXPECT_EQ(pen.getPatternRenderBuffer(), nullptr);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);

        ASSERT_EQ(pen.createPatternPen(3, kBits, kRed, kBlue, 2, 2), 1);
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);

    // Through the base, too.
    TqPen* base = new TqKdwPen;
    ASSERT_EQ(base->createPatternPen(3, kBits, kRed, kBlue, 2, 2), 1);
    delete base;
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

TEST_F(TqKdwPenTest, RefusedPatternMemoryLeavesNoPattern)
{
    std::vector<uint8_t> bits(8 * 100, 0x3C);
    const long before = rt::HeapPoolBlocksInUse();
    for (int32_t side : {4, 64}) {
        SCOPED_TRACE(side);
        TqKdwPen pen;
        ASSERT_EQ(pen.createPatternPen(2, bits.data(), kRed, kBlue, 3, 3), 1);
        int result = -1;
        EXPECT_TRUE(dib_testing::WithRefusal(
            1, [&] { result = pen.createPatternPen(2, bits.data(), kRed, kBlue, side, side); }));
        EXPECT_NE(result, 1);
        EXPECT_EQ(pen.getPatternRenderBuffer(), nullptr);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        EXPECT_EQ(pen.createPatternPen(2, bits.data(), kRed, kBlue, side, side), 1);
    }
}

std::vector<double> Flat(const _tagLOGDASH* pairs, int32_t count)
{
    std::vector<double> out;
    for (int32_t i = 0; i < count; ++i) {
        out.push_back(pairs[i].dash);
        out.push_back(pairs[i].gap);
    }
    return out;
}

TEST_F(TqKdwPenTest, DashArraysByStyleScaleWithTheEffectiveWidth)
{
    struct Case {
        int32_t style;
        int32_t width;
        int8_t lineStyle;
        std::vector<double> pairs;
    } cases[] = {
        {1, 3, 1, {}},
        {2, 3, 1, {3, 3}},
        {3, 1, 1, {1, 1}},
        {4, 3, 1, {12, 6}},
        {5, 3, 1, {12, 6, 3, 6}},
        {6, 2, 1, {16, 4}},
        {7, 1, 1, {8, 2, 1, 2}},
        {8, 1, 1, {8, 2, 1, 2, 1, 2}},
        {9, 2, 1, {16, 4, 2, 4, 2, 4}},
        {10, 3, 1, {}},
        {255, 3, 1, {}},
        {4, 1, 5, {24, 12}},  // a triple line dashes by its effective width, 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << ", width " << c.width);
        TqKdwPen pen(c.style, c.width, 0u);
        pen.setLineStyle(c.lineStyle);
        int32_t count = -1;
        _tagLOGDASH* pairs = pen.getLogDesh(&count);
        EXPECT_EQ(pairs == nullptr, c.pairs.empty());
        EXPECT_EQ(Flat(pairs, count), c.pairs);
        TqFree(pairs);
    }

    TqKdwPen unscaled(4, 3, 0u);
    unscaled.effectiveWidth = 0;
    int32_t count = 17;
    EXPECT_EQ(unscaled.getLogDesh(&count), nullptr);
    EXPECT_EQ(count, 17) << "untouched without a width";

    const long before = rt::HeapPoolBlocksInUse();
    TqKdwPen dashed(5, 3, 0u);
    EXPECT_TRUE(dib_testing::WithRefusal(1, [&] { TqFree(dashed.getLogDesh(&count)); }));
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

}  // namespace
