// The paste of a block by type (everything, values, formats), tiling, merged ranges, the
// widening of a single-cell destination and the check that a paste fits.
#include <gtest/gtest.h>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

using book_testing::NewBook;
using SheetPaste = base_testing::EngineBase;

constexpr int kFormat20 = 20;

void SetNumber(xlsSheet* sheet, int row, int col, double value, int xf)
{
    sheet->setNumber(row, col, value);
    sheet->getCell(row, col)->setFormat(xf);
}

TEST_F(SheetPaste, AOneCellSourceFillsTheTarget)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    SetNumber(sheet, 0, 0, 5, kFormat20);
    xlsTRange dst(0, 1, 2, 1);
    ASSERT_EQ(sheet->copyRange(dst, sheet, xlsTRange(0, 0), nullptr, 0, false, xlsSheet::kPasteAll), 1);
    for (int row = 0; row < 3; ++row) {
        ASSERT_NE(sheet->getCell(row, 1), nullptr) << row;
        EXPECT_EQ(sheet->getCell(row, 1)->getNumber(), 5);
        EXPECT_EQ(sheet->getCell(row, 1)->getFormat(), kFormat20);
    }
}

TEST_F(SheetPaste, AnEmptySourceByType)
{
    struct Case {
        int type;
        bool kept;
        int format;
    };
    // Formats only: the value stays with the default format; everything: the cell goes;
    // values only: the value goes and the format stays.
    const Case cases[] = {
        {xlsSheet::kPasteFormats, true, xlsCell::kDefaultFormat},
        {xlsSheet::kPasteAll, false, 0},
        {xlsSheet::kPasteValues, true, kFormat20},
    };
    for (const Case& c : cases) {
        auto book = NewBook();
        xlsSheet* sheet = book->getSheet(0);
        SetNumber(sheet, 0, 1, 7, kFormat20);
        xlsTRange dst(0, 1);
        ASSERT_EQ(sheet->copyRange(dst, sheet, xlsTRange(0, 0), nullptr, 0, false, c.type), 1);
        const xlsCell* cell = sheet->getCell(0, 1);
        ASSERT_EQ(cell != nullptr, c.kept) << c.type;
        if (cell != nullptr) {
            EXPECT_EQ(cell->getFormat(), c.format) << c.type;
            EXPECT_EQ(cell->isValue(), c.type == xlsSheet::kPasteFormats) << c.type;
        }
    }
}

TEST_F(SheetPaste, ValuesOnlyKeepTheTargetsFormat)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    SetNumber(sheet, 0, 0, 3, kFormat20);
    SetNumber(sheet, 0, 1, 9, 21);
    xlsTRange dst(0, 1);
    ASSERT_EQ(sheet->copyRange(dst, sheet, xlsTRange(0, 0), nullptr, 0, false, xlsSheet::kPasteValues), 1);
    EXPECT_EQ(sheet->getCell(0, 1)->getNumber(), 3);
    EXPECT_EQ(sheet->getCell(0, 1)->getFormat(), 21);
}

TEST_F(SheetPaste, ASingleCellTargetWidensToTheSource)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (int i = 0; i < 4; ++i) {
        sheet->setNumber(i / 2, i % 2, i + 1);
    }
    xlsTRange dst(5, 5);
    ASSERT_EQ(sheet->checkCopyRange(dst, sheet, xlsTRange(0, 0, 1, 1), nullptr, true), 1);
    EXPECT_TRUE(dst.equals(xlsTRange(5, 5, 6, 6)));
    dst.set(5, 5);
    ASSERT_EQ(sheet->copyRange(dst, sheet, xlsTRange(0, 0, 1, 1), nullptr, 0, true, xlsSheet::kPasteAll), 1);
    EXPECT_TRUE(dst.equals(xlsTRange(5, 5, 6, 6)));
    EXPECT_EQ(sheet->getCell(6, 6)->getNumber(), 4);
    EXPECT_EQ(sheet->getCell(7, 5), nullptr);

    // At the last row the widened target is cut there, and the check finds no room.
    xlsTRange last(xlsSheet::kLastRow, 0);
    EXPECT_EQ(sheet->checkCopyRange(last, sheet, xlsTRange(0, 0, 1, 1), nullptr, true), xlsSheet::kNoRoom);
    last.set(xlsSheet::kLastRow, 0);
    sheet->copyRange(last, sheet, xlsTRange(0, 0, 1, 1), nullptr, 0, true, xlsSheet::kPasteAll);
    EXPECT_TRUE(last.equals(xlsTRange(xlsSheet::kLastRow, 0, xlsSheet::kLastRow, 1)));
    xlsTRange right(0, xlsSheet::kLastCol);
    EXPECT_EQ(sheet->checkCopyRange(right, sheet, xlsTRange(0, 0, 1, 1), nullptr, true), xlsSheet::kNoRoom);
}

TEST_F(SheetPaste, AMergedSourceIsMergedAtTheTarget)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    sheet->addMergeCell(new xlsMergedCells(0, 0, 1, 1));
    for (int i = 0; i < 4; ++i) {
        sheet->setNumber(4 + i / 2, 3 + i % 2, 9);
    }
    xlsTRange dst(4, 3);
    ASSERT_EQ(sheet->copyRange(dst, sheet, xlsTRange(0, 0, 1, 1), nullptr, 0, true, xlsSheet::kPasteAll), 1);
    const xlsMergedCells* merged = sheet->getMergedCells(5, 4);
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->equals(xlsTRange(4, 3, 5, 4)));
    EXPECT_EQ(sheet->getCell(4, 3)->getNumber(), 1);
    EXPECT_EQ(sheet->getCell(4, 4), nullptr);
    EXPECT_EQ(sheet->getCell(5, 3), nullptr);
    EXPECT_EQ(sheet->getCell(5, 4), nullptr);
}

TEST_F(SheetPaste, MergedRangesCrossingTheTargetAreInTheWay)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    sheet->setNumber(1, 0, 2);
    sheet->addMergeCell(new xlsMergedCells(5, 1, 5, 3));
    xlsTRange across(4, 0, 5, 1);
    EXPECT_EQ(sheet->checkCopyRange(across, sheet, xlsTRange(0, 0, 1, 0), nullptr, false), xlsSheet::kMergedInTheWay);
    xlsTRange around(4, 0, 6, 4);
    EXPECT_EQ(sheet->checkCopyRange(around, sheet, xlsTRange(0, 0, 1, 0), nullptr, false), 1);
    // Onto exactly one merged range, the source must tile it.
    xlsTRange onto(5, 1, 5, 3);
    EXPECT_EQ(sheet->checkCopyRange(onto, sheet, xlsTRange(0, 0, 0, 1), nullptr, false), xlsSheet::kMergedInTheWay);
    xlsTRange tiled(5, 1, 5, 3);
    EXPECT_EQ(sheet->checkCopyRange(tiled, sheet, xlsTRange(0, 0), nullptr, false), 1);
}

// Whole columns pasted onto whole columns visit the cells that exist, not a million rows,
// and the columns' runs follow.
TEST_F(SheetPaste, WholeColumnsCopyTheirCellsAndRuns)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(3, 0, 4);
    sheet->setNumber(1000, 0, 5);
    sheet->setColWidth(0, 0, 3000, false);
    xlsTRange dst(0, 2, xlsSheet::kLastRow, 2);
    ASSERT_EQ(
        sheet->copyRange(dst, sheet, xlsTRange(0, 0, xlsSheet::kLastRow, 0), nullptr, 0, false, xlsSheet::kPasteAll),
        1);
    EXPECT_EQ(sheet->getCell(3, 2)->getNumber(), 4);
    EXPECT_EQ(sheet->getCell(1000, 2)->getNumber(), 5);
    EXPECT_EQ(sheet->getSize(), 1001);
    EXPECT_EQ(sheet->getColWidth(2), sheet->getColWidth(0));
}

TEST_F(SheetPaste, TheLockCheckRefuses)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    sheet->setNumber(0, 1, 2);
    sheet->setEnableProtection(true, false);
    xlsTRange dst(0, 1);
    EXPECT_EQ(sheet->copyRange(dst, sheet, xlsTRange(0, 0), nullptr, 1, false, xlsSheet::kPasteAll), 0);
    EXPECT_EQ(sheet->getCell(0, 1)->getNumber(), 2);
}

}  // namespace
