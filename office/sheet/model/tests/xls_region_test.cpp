// Rectangles, banded regions and range lists: the stated cases, and random unions,
// differences and intersections against a grid of points that also checks the bands.
#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <memory>
#include <string>

#include "base_fixture.h"
#include "sheet_text.h"
#include "sheetmodel/xls_region.h"

namespace {

using Regions = base_testing::EngineBase;

std::string Rects(const xlsRgn& region)
{
    std::string text;
    for (int i = 0; i < region.getCount(); ++i) {
        BRect r = region.getRect(i);
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + ")";
    }
    return text;
}

TEST_F(Regions, StatedCases)
{
    xlsRgn region;
    EXPECT_EQ(region.getCount(), 1);
    EXPECT_FALSE(region.isEmpty());
    region.setSize(0);
    region.add(0, 0, 10, 10);
    region.add(10, 0, 20, 10);
    EXPECT_EQ(Rects(region), "(0,0,20,10)");
    region.setRectRgn(0, 0, 10, 10);
    region.add(0, 10, 10, 20);
    EXPECT_EQ(Rects(region), "(0,0,10,20)");
    region.setRectRgn(0, 0, 10, 10);
    region.subtract(3, 3, 7, 7);
    EXPECT_EQ(Rects(region), "(0,0,10,3)(0,3,3,7)(7,3,10,7)(0,7,10,10)");
    EXPECT_EQ(region.countBandSize(1), 2);
    EXPECT_EQ(region.getRgnType(), 0);
    BRect box;
    region.getRgnBox(box);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    xlsRgn other;
    other.setRectRgn(5, 5, 15, 15);
    region.setRectRgn(0, 0, 10, 10);
    region.intersect(other);
    EXPECT_EQ(Rects(region), "(5,5,10,10)");
    other.setSize(0);
    region.intersect(other);
    EXPECT_TRUE(region.isEmpty());
    EXPECT_EQ(region.getRgnType(), 2);
    region.setRectRgn(0, 0, 10, 10);
    other.setRectRgn(5, 0, 15, 10);
    region.Xor(other);
    EXPECT_EQ(Rects(region), "(0,0,5,10)(10,0,15,10)");
    region.setRectRgn(0, 0, 20, 20);
    region.intersect(20, 20, 30, 30);
    EXPECT_EQ(Rects(region), "(0,0,20,20)");
    region.add(5, 5, 5, 9);
    EXPECT_EQ(Rects(region), "(0,0,20,20)");
    EXPECT_TRUE(region.overlaps(19, 19, 25, 25));
    EXPECT_FALSE(region.overlaps(20, 0, 25, 5));
    region.offset(1, 2);
    EXPECT_EQ(Rects(region), "(1,2,21,22)");
}

TEST_F(Regions, Rectangles)
{
    xlsRectangle a(0, 0, 10, 10);
    xlsRectangle b(10, 0, 5, 5);
    EXPECT_FALSE(a.intersection(b));
    EXPECT_EQ(a.m_width, 0);
    EXPECT_TRUE(xlsRectangle(2, 3, 0, 0).isEmpty());
    EXPECT_FALSE(xlsRectangle(2, 3, 0, 5).isEmpty());
    xlsRectangle c(0, 0, 10, 10);
    c.add(xlsRectangle(20, 5, 5, 10));
    EXPECT_TRUE(c.equals(xlsRectangle(0, 0, 25, 15)));
    EXPECT_TRUE(c.contains(24, 14));
    EXPECT_FALSE(c.contains(25, 14));
    c.grow(1, 2);
    EXPECT_TRUE(c.equals(xlsRectangle(-1, -2, 27, 19)));
    EXPECT_EQ(xlsRectangle(0, 0, -5, 3).midX(), -2);
    EXPECT_TRUE(xlsRectangle(0, 0, 10, 10).intersects(9, 9, 5, 5));
    EXPECT_FALSE(xlsRectangle(0, 0, 10, 10).intersects(10, 0, 5, 5));
}

// GridPoints of a 24 by 24 grid.
constexpr int kGridSide = 24;
using GridPoints = std::bitset<kGridSide * kGridSide>;

GridPoints Cover(const xlsRgn& region)
{
    GridPoints points;
    for (int i = 0; i < region.getCount(); ++i) {
        BRect r = region.getRect(i);
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                points.set(static_cast<size_t>(y * kGridSide + x));
            }
        }
    }
    return points;
}

GridPoints Box(int l, int t, int r, int b)
{
    xlsRgn one;
    one.setRectRgn(l, t, r, b);
    return Cover(one);
}

// The band invariants, and that no two touching bands keep equal spans.
void ExpectBanded(const xlsRgn& region)
{
    for (int i = 0; i < region.getCount(); ++i) {
        BRect r = region.getRect(i);
        ASSERT_LT(r.left, r.right);
        ASSERT_LT(r.top, r.bottom);
        if (i > 0) {
            BRect p = region.getRect(i - 1);
            if (p.top == r.top) {
                ASSERT_EQ(p.bottom, r.bottom);
                ASSERT_LT(p.right, r.left);  // not overlapping, not touching
            } else {
                ASSERT_LE(p.bottom, r.top);
            }
        }
    }
    for (int i = 0; i < region.getCount();) {
        int n = region.countBandSize(i);
        int next = i + n;
        if (next < region.getCount() && region.getRect(next).top == region.getRect(i).bottom &&
            region.countBandSize(next) == n) {
            bool same = true;
            for (int k = 0; k < n; ++k) {
                same = same && region.getRect(i + k).left == region.getRect(next + k).left &&
                       region.getRect(i + k).right == region.getRect(next + k).right;
            }
            ASSERT_FALSE(same) << "bands at " << i << " and " << next << " were not merged";
        }
        i = next;
    }
}

TEST_F(Regions, RandomOperationsMatchAGridOfPoints)
{
    std::mt19937 random(146);
    std::uniform_int_distribution<int> coordinate(0, kGridSide);
    xlsRgn region;
    region.setSize(0);
    GridPoints expected;
    for (int step = 0; step < 10000; ++step) {
        int l = coordinate(random), r = coordinate(random), t = coordinate(random), b = coordinate(random);
        if (l > r) {
            std::swap(l, r);
        }
        if (t > b) {
            std::swap(t, b);
        }
        GridPoints box = Box(l, t, r, b);
        switch (random() % 4) {
            case 0:
                region.add(l, t, r, b);
                expected |= box;
                break;
            case 1:
                region.subtract(l, t, r, b);
                expected &= ~box;
                break;
            case 2: {
                xlsRgn other;
                other.setRectRgn(l, t, r, b);
                region.intersect(other);
                expected &= box;
                break;
            }
            default: {
                xlsRgn other;
                other.setRectRgn(l, t, r, b);
                region.Xor(other);
                expected ^= box;
                break;
            }
        }
        ASSERT_EQ(Cover(region), expected) << "step " << step;
        ExpectBanded(region);
        if (expected.count() > kGridSide * kGridSide / 2 && random() % 8 == 0) {
            region.setSize(0);
            expected.reset();
        }
    }
}

TEST_F(Regions, RangeLists)
{
    xlsBRegion ranges;
    ranges.set(nullptr, 0, 0, 4, 1);
    ranges.grow()->set(6, 0, 8, 1);
    EXPECT_EQ(ranges.getColCount(), 2);  // A1:B5 and A7:B9
    EXPECT_EQ(ranges.getRowCount(), 8);
    EXPECT_EQ(Utf8(ranges.toString()), "A1:B5,A7:B9");
    xlsBRegion columns;
    columns.set(nullptr, 0, 0, 4, 1);
    columns.grow()->set(0, 2, 4, 2);
    EXPECT_EQ(columns.getColCount(), 3);  // A1:B5 and C1:C5
    xlsCharBuffer text;
    BArray<xlsTRange*> list(2);
    xlsTRange big(0, 26, 1048575, 16383);
    xlsTRange one(2, 2);
    list[0] = &big;
    list[1] = &one;
    xlsBRegion::rangesToText(2, list, &text, true, nullptr, 0);
    EXPECT_EQ(Utf8(text.toString()), "$AA$1:$XFD$1048576,$C$3");
    xlsBRegion copied(ranges);
    EXPECT_EQ(copied.getNrRanges(), 2);
    EXPECT_EQ(copied.getSheet(), nullptr);
    EXPECT_EQ(copied.getRange(2), nullptr);
    EXPECT_EQ(copied.getRange(-1), nullptr);
    std::unique_ptr<xlsCharBuffer> made(copied.rangesToText(1));
    EXPECT_EQ(Utf8(made->toString()), "A1:B5,A7:B9");
}

}  // namespace
