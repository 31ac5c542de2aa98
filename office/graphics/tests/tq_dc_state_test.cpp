// The base context's clip rectangle and bands, and its single pixels.
#include <gtest/gtest.h>

#include "graphics/tq_pen.h"
#include "tq_dc_fixture.h"

namespace {

using dc_testing::DCEngine;
using dc_testing::MakeTarget;
using dc_testing::Pixels;
using dc_testing::TestDC;

bool Same(const _TqRect& a, const _TqRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string ShowStateRect(const _TqRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class DCState : public DCEngine {
protected:
    void SetUp() override
    {
        DCEngine::SetUp();
        Bind(100, 50);
    }
};

TEST_F(DCState, ClipRectangleRows)
{
    constexpr _TqRect kNone{0, 0, 0, 0};
    struct Row {
        const char* why;
        bool hasStart;
        _TqRect start;
        bool intersect;  // else setClipRect
        _TqRect given;
        _TqRect expected;
        bool set;
    } rows[] = {
        {"set inside", false, kNone, false, {10, 10, 20, 20}, {10, 10, 20, 20}, true},
        {"set is clamped to the target", false, kNone, false, {-5, -5, 200, 80}, {0, 0, 100, 50}, true},
        {"a right edge of 0 reads as no clip", false, kNone, false, {0, 0, 0, 10}, {0, 0, 0, 10}, false},
        {"intersect without a clip takes the rectangle", false, kNone, true, {10, 5, 40, 30}, {10, 5, 40, 30}, true},
        {"intersect with a clip", true, {10, 5, 40, 30}, true, {20, 0, 60, 20}, {20, 5, 40, 20}, true},
        {"an empty width clears", true, {10, 5, 40, 30}, true, {7, 0, 7, 20}, kNone, false},
        {"an empty height clears", true, {10, 5, 40, 30}, true, {0, 9, 20, 9}, kNone, false},
        {"widened to the whole target clears", false, kNone, true, {-5, -5, 100, 60}, kNone, false},
        {"a bottom past the target stops at it", false, kNone, true, {-5, 10, 100, 60}, {0, 10, 100, 50}, true},
        {"right and left clamped", false, kNone, true, {5, 0, 200, 60}, {5, 0, 100, 50}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        dc.setClipRect(row.hasStart ? &row.start : nullptr);
        if (row.intersect) {
            dc.intersectClipRect(row.given.left, row.given.top, row.given.right, row.given.bottom);
        } else {
            dc.setClipRect(&row.given);
        }
        _TqRect got{};
        dc.getClipRect(&got);
        EXPECT_TRUE(Same(got, row.expected)) << ShowStateRect(got);
        EXPECT_EQ(dc.IsClipRect(), row.set);
    }
    dc.setClipRect(nullptr);
    _TqRect cleared{1, 1, 1, 1};
    dc.getClipRect(&cleared);
    EXPECT_TRUE(Same(cleared, kNone));
}

TEST_F(DCState, VerticalBandGivesUpTheHorizontalBandsRows)
{
    struct Row {
        const char* why;
        _TqRect h;
        _TqRect v;
        _TqRect expectedV;
    } rows[] = {
        {"reaching below the band: starts under it", {0, 0, 100, 20}, {0, 10, 30, 50}, {0, 20, 30, 50}},
        {"reaching above the band: ends over it", {0, 20, 100, 30}, {0, 10, 30, 25}, {0, 10, 30, 20}},
        {"apart: untouched", {0, 0, 100, 10}, {0, 20, 30, 50}, {0, 20, 30, 50}},
        {"side by side: untouched", {0, 0, 50, 20}, {60, 10, 100, 50}, {60, 10, 100, 50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        dc.setClipHRect(nullptr);
        dc.setClipVRect(&row.v);
        dc.setClipHRect(&row.h);
        _TqRect v{};
        dc.getClipVRect(&v);
        EXPECT_TRUE(Same(v, row.expectedV)) << ShowStateRect(v);
        EXPECT_TRUE(dc.IsClipHRect());
    }
    dc.setClipVRect(nullptr);
    EXPECT_FALSE(dc.IsClipVRect());
}

TEST_F(DCState, PointsInTheClipRectangleExcludeRightAndBottom)
{
    EXPECT_TRUE(dc.ptInClipRect(-100, 900)) << "no clip";
    _TqRect clip{10, 10, 20, 20};
    dc.setClipRect(&clip);
    EXPECT_TRUE(dc.ptInClipRect(10, 10));
    EXPECT_TRUE(dc.ptInClipRect(19, 19));
    EXPECT_FALSE(dc.ptInClipRect(20, 15));
    EXPECT_FALSE(dc.ptInClipRect(15, 20));
    EXPECT_FALSE(dc.ptInClipRect(9, 15));
}

TEST_F(DCState, PixelsReadAndWriteOnlyInsideTheirClips)
{
    EXPECT_EQ(dc.getPixel16(3, 4), 0xFFFF);
    EXPECT_EQ(dc.getPixel(3, 4), 0xF8FCF8u) << "plain shifts: no channel reaches 255";
    EXPECT_EQ(dc.getPixel(100, 0), 0u);
    EXPECT_EQ(dc.getPixel16(0, -1), 0);

    EXPECT_NE(dc.setPixel(3, 4, 0x00FF0000), 0);
    EXPECT_EQ(dc.getPixel16(3, 4), 0x001F) << "0x00BBGGRR: blue in the high byte";
    EXPECT_NE(dc.setPixel16(5, 4, 0x1234), 0);
    EXPECT_EQ(dc.getPixel16(5, 4), 0x1234);

    std::vector<uint16_t> before = Pixels(bitmap.dib);
    EXPECT_EQ(dc.setPixel(-1, 0, 0), 0) << "outside the target";
    EXPECT_EQ(dc.setPixel(100, 49, 0), 0);
    _TqRect clip{0, 0, 10, 10};
    dc.setClipRect(&clip);
    EXPECT_EQ(dc.setPixel(10, 5, 0), 0) << "outside the clip rectangle";
    EXPECT_EQ(dc.setPixel16(5, 10, 0), 0);
    dc.visible = [](int32_t x, int32_t) { return x == 7 ? 0 : 1; };
    EXPECT_EQ(dc.setPixel(7, 1, 0), 0) << "outside the clip region";
    EXPECT_EQ(Pixels(bitmap.dib), before);
    EXPECT_NE(dc.setPixel(8, 1, 0), 0);
    EXPECT_EQ(dc.getPixel16(8, 1), 0);
}

TEST_F(DCState, AlphaBlendsThroughEightBitChannels)
{
    dc.fillAlpha = 128;
    dc.setPixel(1, 1, 0x0000FF);
    EXPECT_EQ(dc.getPixel16(1, 1), 0xFBEF) << "red at alpha 128 over white";

    struct Row {
        uint16_t under;
        uint8_t r, g, b, alpha;
        uint16_t expected;
    } rows[] = {
        {0xFFFF, 255, 0, 0, 128, 0xFBEF}, {0x1234, 255, 255, 255, 0, 0x0A13},  // sums over 256: alpha 0 darkens a step
        {0x1234, 0, 0, 0, 255, 0x0000},                                        // alpha 255 takes the colour
        {0xFFFF, 0, 0, 0, 255, 0x0000},   {0x0000, 255, 255, 255, 255, 0xFFFF},  // 255 × 255 still fits 16 bits
        {0xF800, 0, 0, 255, 128, 0x780F},
    };
    for (const Row& row : rows) {
        uint16_t pixel = row.under;
        TqDCBase::setAlphaColor(&pixel, row.r, row.g, row.b, row.alpha);
        EXPECT_EQ(pixel, row.expected) << std::hex << row.under << " alpha " << std::dec << int{row.alpha};
    }
    uint16_t pixel = 0xFFFF;
    dc.fillAlpha = 128;
    dc.setAlphaColor(&pixel, static_cast<uint16_t>(0xF800));
    EXPECT_EQ(pixel, 0xFBEF) << "the RGB565 form splits the colour as WordToRGB";
}

TEST_F(DCState, XorTwiceRestores)
{
    dc.setPixel16(2, 2, 0x5555);
    EXPECT_EQ(dc.setROP2(kTqRopXor), kTqRopCopy);
    std::vector<uint16_t> before = Pixels(bitmap.dib);
    dc.setPixel(2, 2, 0x123456);
    EXPECT_NE(dc.getPixel16(2, 2), 0x5555);
    dc.setPixel(2, 2, 0x123456);
    EXPECT_EQ(Pixels(bitmap.dib), before);
    dc.ncFillSolidRect(nullptr, 10, 10, 30, 20, 0x80, 0x40, 0x20);
    EXPECT_NE(Pixels(bitmap.dib), before);
    dc.ncFillSolidRect(nullptr, 30, 20, 10, 10, 0x80, 0x40, 0x20);
    EXPECT_EQ(Pixels(bitmap.dib), before) << "a reversed rectangle is the same rectangle";
}

TEST_F(DCState, PenColourNeedsAPen)
{
    EXPECT_EQ(dc.setPenColor(1, 2, 3), -1);
    EXPECT_EQ(dc.getPenColor(), -1);
    TqPen pen(1, 0, 0x00102030);
    EXPECT_EQ(pen.width, 1);
    dc.setPen(&pen);
    EXPECT_EQ(dc.setPenColor(0x00AABBCCu), 0x00102030);
    EXPECT_EQ(dc.getPenColor(), 0x00AABBCC);
    EXPECT_EQ(dc.setPenColor(1, 2, 3), 0x00AABBCC);
    EXPECT_EQ(dc.getPenColor(), 0x00030201);
}

}  // namespace
