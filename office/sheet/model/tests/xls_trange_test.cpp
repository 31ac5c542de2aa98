// Cell ranges: the stated edge cases, and random unions, subtractions and intersections
// against a brute-force grid of cells.
#include <gtest/gtest.h>

#include <bitset>
#include <memory>
#include <random>
#include <vector>

#include "base_fixture.h"
#include "sheetmodel/xls_trange.h"

namespace {

using CellRange = base_testing::EngineBase;

// A grid of 12 by 12 cells, one bit a cell.
constexpr int kSide = 12;
using Cells = std::bitset<kSide * kSide>;

Cells CellsOf(const xlsTRange& r)
{
    Cells cells;
    for (int row = r.getRow1(); row <= r.getRow2(); ++row) {
        for (int col = r.getCol1(); col <= r.getCol2(); ++col) {
            cells.set(static_cast<size_t>(row * kSide + col));
        }
    }
    return cells;
}

// The cells of the pieces, failing when two pieces overlap or one is invalid.
Cells CellsOfPieces(const xlsTRange* pieces, int n)
{
    Cells cells;
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(pieces[i].isInvalid());
        Cells piece = CellsOf(pieces[i]);
        EXPECT_TRUE((cells & piece).none()) << "pieces overlap";
        cells |= piece;
    }
    return cells;
}

Cells CellsOfArray(xlsBaseArray* array)
{
    std::unique_ptr<xlsBaseArray> owned(array);
    std::vector<xlsTRange> pieces;
    for (int i = 0; i < array->getSize(); ++i) {
        pieces.push_back(*static_cast<xlsTRange*>(array->getObject(i)));
    }
    array->clear(0, array->getSize());
    return CellsOfPieces(pieces.data(), static_cast<int>(pieces.size()));
}

TEST_F(CellRange, WholeColumnsAndValidity)
{
    xlsTRange column(0, 0, 1048575, 0);
    EXPECT_TRUE(column.isWholeCols());
    EXPECT_FALSE(column.isWholeRows());
    column.offsetRows(0, 10, 5);
    EXPECT_TRUE(column.equals(xlsTRange(0, 0, 1048575, 0)));
    column.add(3, 2);
    EXPECT_TRUE(column.equals(xlsTRange(0, 2, 1048575, 2)));
    xlsTRange sheet(0, 0, 0xFFFFF, 0x3FFF);
    EXPECT_TRUE(sheet.isWholeSheet());
    EXPECT_FALSE(sheet.isInvalid());
    sheet.setRow2(1048576);
    EXPECT_TRUE(sheet.isInvalid());
    xlsTRange inverted(5, 0, 4, 0);
    EXPECT_TRUE(inverted.isInvalid());
    EXPECT_FALSE(inverted.contains(4, 0));
    EXPECT_FALSE(inverted.contains(5, 0));
    inverted.normalize();
    EXPECT_TRUE(inverted.equals(xlsTRange(4, 0, 5, 0)));
    xlsTRange wild(-5, -7, 2000000, 20000);
    wild.constrain();
    EXPECT_TRUE(wild.isWholeSheet());
    EXPECT_TRUE(xlsTRange().isEmpty());
    EXPECT_TRUE(xlsTRange(0, 0).isEmpty());
    EXPECT_FALSE(xlsTRange(0, 1).isEmpty());
}

TEST_F(CellRange, IntersectOfDisjointRangesLeavesAnInvalidRange)
{
    xlsTRange out;
    EXPECT_FALSE(out.intersect(xlsTRange(0, 0, 1, 1), xlsTRange(2, 2, 3, 3)));
    EXPECT_TRUE(out.isInvalid());
    EXPECT_TRUE(out.intersect(xlsTRange(0, 0, 5, 5), xlsTRange(2, 3, 9, 9)));
    EXPECT_TRUE(out.equals(xlsTRange(2, 3, 5, 5)));
    // Bounds far apart do not overflow the overlap test.
    EXPECT_FALSE(
        xlsTRange(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN).IsIntersect(xlsTRange(0, 0, INT32_MAX, INT32_MAX)));
}

TEST_F(CellRange, SubtractGivesTopLeftRightBottom)
{
    xlsTRange pieces[4];
    ASSERT_EQ(xlsTRange(0, 0, 2, 2).subtract(xlsTRange(1, 1), pieces), 4);
    EXPECT_TRUE(pieces[0].equals(xlsTRange(0, 0, 0, 2)));  // A1:C1
    EXPECT_TRUE(pieces[1].equals(xlsTRange(1, 0, 1, 0)));  // A2
    EXPECT_TRUE(pieces[2].equals(xlsTRange(1, 2, 1, 2)));  // C2
    EXPECT_TRUE(pieces[3].equals(xlsTRange(2, 0, 2, 2)));  // A3:C3
    EXPECT_EQ(xlsTRange(1, 1).subtract(xlsTRange(0, 0, 2, 2), pieces), 0);
    ASSERT_EQ(xlsTRange(0, 0, 1, 1).subtract(xlsTRange(5, 5), pieces), 1);
    EXPECT_TRUE(pieces[0].equals(xlsTRange(0, 0, 1, 1)));
}

TEST_F(CellRange, RandomOperationsMatchACellGrid)
{
    std::mt19937 random(146);
    std::uniform_int_distribution<int> bound(0, 11);
    auto any = [&] {
        xlsTRange r(bound(random), bound(random), bound(random), bound(random));
        r.normalize();
        return r;
    };
    for (int step = 0; step < 10000; ++step) {
        xlsTRange a = any();
        xlsTRange b = any();
        Cells ca = CellsOf(a);
        Cells cb = CellsOf(b);
        Cells both = ca & cb;
        ASSERT_EQ(a.IsIntersect(b), both.any());
        xlsTRange overlap;
        ASSERT_EQ(overlap.intersect(a, b), both.any());
        if (both.any()) {
            ASSERT_EQ(CellsOf(overlap), both);
        }
        Cells outside = ca & ~cb;
        xlsTRange pieces[4];
        int n = a.subtract(b, pieces);
        ASSERT_EQ(CellsOfPieces(pieces, n), outside) << "step " << step;
        ASSERT_EQ(CellsOfArray(a.subtract(b)), outside);
        ASSERT_EQ(CellsOfArray(a.Union(b)), ca | cb) << "step " << step;
        ASSERT_EQ(a.contains(b), (cb & ~ca).none());
    }
}

}  // namespace
