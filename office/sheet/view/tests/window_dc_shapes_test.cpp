// The window context's polygons and splines on a real device, and the helpers they share.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "device_target.h"
#include "sheetmodel/xls_book.h"
#include "sheetview/xls_window_dc.h"

namespace window_shapes {

using view_testing::kRed;
using view_testing::kWhite;
constexpr int32_t kDeviceRed = 0x020000FF;

class WindowShapes : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        book = book_testing::NewBook();
        target = std::make_unique<view_testing::DeviceTarget>(64, 64);
        dc = std::make_unique<xlsWindowDC>(book.get(), target->dc(), 96, 96);
        dc->getLineStyle().set(xlsPen::kSolid, kDeviceRed, 0, false);
    }
    void TearDown() override
    {
        dc.reset();
        target.reset();
        book.reset();
        EngineBase::TearDown();
    }
    std::unique_ptr<xlsBook> book;
    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
};

TEST_F(WindowShapes, PolygonPointsAreNarrowedScaledAndClosed)
{
    const tagBPoint points[] = {{1, 2}, {70000, 5}, {9, -3}};
    dc->getPolyPoints(points, 3, true);
    ASSERT_EQ(dc->getPolyCount(), 4);
    EXPECT_EQ(dc->getPolyX()[1], static_cast<int16_t>(70000));  // 16 bits kept
    EXPECT_EQ(dc->getPolyX()[3], 1);
    EXPECT_EQ(dc->getPolyY()[3], 2);
    dc->getPolyPoints(points, 3, false, 1, 3, 2, 2);  // x halved, y by 3 / 2, rounded
    ASSERT_EQ(dc->getPolyCount(), 3);
    EXPECT_EQ(dc->getPolyX()[0], 1);  // (1 + 1) / 2
    EXPECT_EQ(dc->getPolyY()[0], 3);  // (1 + 6) / 2
    EXPECT_EQ(dc->getPolyX()[2], 5);  // (1 + 9) / 2
    dc->getPolyPoints(nullptr, 3, true);
    EXPECT_EQ(dc->getPolyCount(), 0);
}

TEST_F(WindowShapes, PolygonsAreFilledAndFramedInTheirStyles)
{
    // A scaled polyline: (0, 0)-(40, 0) at half size from (10, 20).
    const tagBPoint line[] = {{0, 0}, {40, 0}};
    dc->polygon(line, 2, false, 1, 1, 2, 2, 10, 20);
    auto inked = [&](int32_t x) {
        return target->Pixel(x, 19) != kWhite || target->Pixel(x, 20) != kWhite || target->Pixel(x, 21) != kWhite;
    };
    EXPECT_TRUE(inked(15));
    EXPECT_TRUE(inked(29));
    EXPECT_FALSE(inked(35));
    EXPECT_FALSE(inked(5));
    // Filled in the fill style: a square's inside.
    target->Clear();
    dc->getFillStyle().setPattern(1);
    dc->getFillStyle().setFillColor(kDeviceRed);
    const tagBPoint square[] = {{30, 30}, {50, 30}, {50, 50}, {30, 50}};
    dc->polygon(square, 4, true);
    EXPECT_EQ(target->Pixel(40, 40), kRed);
    EXPECT_EQ(target->Pixel(55, 40), kWhite);
    target->Clear();
    dc->PolygonFill(square, 4);
    EXPECT_EQ(target->Pixel(40, 40), kRed);
    // Without a fill nothing is filled.
    target->Clear();
    dc->getFillStyle().setPattern(0);
    dc->PolygonFill(square, 4);
    EXPECT_EQ(target->Pixel(40, 40), kWhite);
}

TEST_F(WindowShapes, OvalsFillTheirInsideInTheFillStyleOnly)
{
    dc->getFillStyle().setPattern(1);
    dc->getFillStyle().setFillColor(kDeviceRed);
    dc->translate(4, 4);
    dc->fillOval(6, 6, 40, 20);  // the box (10, 10)-(50, 30) on the device
    EXPECT_EQ(target->Pixel(30, 20), kRed);
    EXPECT_EQ(target->Pixel(12, 20), kRed);    // near the left end, on the middle row
    EXPECT_EQ(target->Pixel(11, 11), kWhite);  // the box's corner lies outside the ellipse
    EXPECT_EQ(target->Pixel(30, 34), kWhite);
    // Without a fill, or with an empty box, nothing is drawn.
    target->Clear();
    dc->fillOval(6, 6, 0, 20);
    EXPECT_EQ(target->Pixel(30, 20), kWhite);
    dc->getFillStyle().setPattern(0);
    dc->fillOval(6, 6, 40, 20);
    EXPECT_EQ(target->Pixel(30, 20), kWhite);
}

TEST_F(WindowShapes, SplinesPassThroughTheirEnds)
{
    std::vector<tagBPoint> curve;
    const tagBPoint straight[] = {{0, 0}, {30, 0}};
    xlsWindowDC::spline(curve, straight, 2, 3, 0.5, nullptr, nullptr, false);
    ASSERT_EQ(curve.size(), 4u);  // three a segment, then the last point
    EXPECT_EQ(curve.front().x, 0);
    EXPECT_EQ(curve[1].x, 9);  // the ends repeated: the curve starts slowly
    EXPECT_EQ(curve[2].x, 21);
    EXPECT_EQ(curve.back().x, 30);
    for (const tagBPoint& p : curve) {
        EXPECT_EQ(p.y, 0);
    }
    // A hump: the highest and lowest points' places.
    const tagBPoint hump[] = {{0, 20}, {10, 0}, {20, 20}};
    int32_t lowest = -1;
    int32_t highest = -1;
    xlsWindowDC::spline(curve, hump, 3, 4, 0.5, &lowest, &highest, false);
    EXPECT_EQ(curve[static_cast<size_t>(lowest)].y, 0);
    EXPECT_EQ(curve[static_cast<size_t>(highest)].y, 20);
    EXPECT_EQ(highest, 0);  // a tie keeps the earlier
    xlsWindowDC::spline(curve, hump, 0, 4, 0.5, nullptr, nullptr, false);
    EXPECT_TRUE(curve.empty());
    dc->drawspline(hump, 3, 8, 0.5);
    EXPECT_NE(target->Pixel(10, 0), kWhite);
    EXPECT_EQ(target->Pixel(10, 15), kWhite);
}

TEST_F(WindowShapes, HelpersCrossSortAndGrow)
{
    struct Crossing {
        int32_t x1, y1, x2, y2, y;
        int found;
        int32_t x;
    } const crossings[] = {
        {0, 0, 10, 10, 5, 1, 5},                          // halfway
        {0, 0, 10, 10, 11, 0, 0},                         // both above the row... below it
        {0, 0, 10, 10, -1, 0, 0}, {3, 4, 9, 4, 4, 1, 9},  // along the row: its far end
        {10, 0, 0, 10, 10, 1, 0},                         // at an end
    };
    for (const Crossing& c : crossings) {
        tagBPoint out{-1, -1};
        EXPECT_EQ(xlsWindowDC::getIntersectPt(c.x1, c.y1, c.x2, c.y2, c.y, out), c.found) << c.y;
        if (c.found != 0) {
            EXPECT_EQ(out.x, c.x) << c.y;
            EXPECT_EQ(out.y, c.y);
        }
    }
    std::vector<int32_t> values{5, -1, 3, 3, 0};
    xlsWindowDC::BubbleSort(values, 5);
    EXPECT_EQ(values, (std::vector<int32_t>{-1, 0, 3, 3, 5}));
    std::vector<int32_t> grown;
    EXPECT_EQ(xlsWindowDC::AddPtArray(grown, 2, 7), 3);
    EXPECT_EQ(grown, (std::vector<int32_t>{0, 0, 7}));
    const std::vector<uint8_t> header = xlsWindowDC::getBitmapHeader();
    ASSERT_EQ(header.size(), 48u);
    EXPECT_EQ(header[0], 40);
    EXPECT_EQ(header[4], 8);
    EXPECT_EQ(header[8], 8);
    EXPECT_EQ(header[14], 1);
    EXPECT_EQ(header[24] | header[25] << 8, 2953);
    EXPECT_EQ(header[40], 0xFF);
    EXPECT_EQ(header[44], 0);
}

}  // namespace window_shapes

namespace window_shapes {

TEST_F(WindowShapes, ABubbleShadesFromItsColourToWhiteAndLeavesASolidFill)
{
    constexpr int32_t kDeviceBlue = 0x02FF0000;
    xlsBrush blue(1, kDeviceBlue, kDeviceBlue, false);
    xlsPen frame;
    frame.set(xlsPen::kSolid, kDeviceBlue, 0, false);
    const void* devicePen = target->SelectedPen();
    const void* deviceBrush = target->SelectedBrush();
    dc->translate(2, 2);
    dc->draw3DBubble(8, 8, 56, 56, &blue, &frame);
    dc->translate(-2, -2);
    // Blue throughout, lighter somewhere inside than near its frame; nothing outside.
    auto blueness = [&](int32_t x, int32_t y) {
        const uint32_t p = target->Pixel(x, y);
        return static_cast<int>(p & 0xFF) - static_cast<int>(p >> 16 & 0xFF);
    };
    EXPECT_GT(blueness(34, 34), 0);
    EXPECT_GT(blueness(34, 12), 0);
    bool shaded = false;
    for (int32_t x = 12; x < 56; ++x) {
        shaded = shaded || target->Pixel(x, 34) != target->Pixel(12, 34);
    }
    EXPECT_TRUE(shaded);
    EXPECT_EQ(target->Pixel(10, 10), kWhite);  // the box's corner lies outside the ball
    EXPECT_EQ(target->Pixel(34, 4), kWhite);
    // The device's pen and brush are its own again, and the fill style is a plain solid.
    EXPECT_EQ(target->SelectedPen(), devicePen);
    EXPECT_EQ(target->SelectedBrush(), deviceBrush);
    EXPECT_EQ(dc->getFillStyle().getPattern(), 1);
    EXPECT_EQ(dc->getFillStyle().getGradientVariant(), 0);
    target->Clear();
    dc->getFillStyle().setFillColor(kDeviceBlue);
    dc->fillRect(0, 0, 4, 4);
    EXPECT_EQ(target->Pixel(2, 2), view_testing::kBlue);
}

}  // namespace window_shapes
