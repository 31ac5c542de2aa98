// The worksheet: the sheet limits on every access, naming, the used range, the formats of
// empty positions, storage compaction and the run facade.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheet_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"

namespace {

using book_testing::CountingEngine;
using book_testing::NewBook;

using Worksheet = base_testing::EngineBase;

// Positions outside the sheet give no cell and never size the row table.
TEST_F(Worksheet, PositionsOutsideTheSheetAreRefused)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->initCell(3, 3);
    const struct {
        int row;
        int col;
    } kOutside[] = {{-1, 0}, {0, -1}, {1048576, 0}, {0, 16384}, {INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MAX}, {5, 0}};
    for (const auto& c : kOutside) {
        EXPECT_EQ(sheet->getCell(c.row, c.col), nullptr) << c.row << "," << c.col;
        if (c.row != 5) {
            EXPECT_EQ(sheet->initCell(c.row, c.col), nullptr) << c.row << "," << c.col;
        }
    }
    for (int row : {-1, 1048576, INT_MIN, INT_MAX}) {
        EXPECT_EQ(sheet->initRow(row), nullptr) << row;
    }
    EXPECT_EQ(sheet->getSize(), 4);
    sheet->growRows(INT_MAX);
    sheet->growRows(-7);
    EXPECT_EQ(sheet->getSize(), 4);
    xlsCell* corner = sheet->initCell(1048575, 16383);
    ASSERT_NE(corner, nullptr);
    corner->setValue(42.0);
    EXPECT_EQ(sheet->getCell(1048575, 16383), corner);
    EXPECT_EQ(sheet->getCell(1048575, 16383)->getNumber(), 42.0);
    EXPECT_EQ(sheet->getLastColForRow(1048575), 16383);
}

TEST_F(Worksheet, TheUsedRange)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsTRange range;
    sheet->getActiveRange(range);
    EXPECT_EQ(range.getRow1(), -1);
    EXPECT_EQ(range.getCol2(), -1);
    EXPECT_EQ(sheet->getLastRow(), -1);
    sheet->initCell(5, 3);
    sheet->getActiveRange(range);
    EXPECT_TRUE(range.equals(xlsTRange(5, 3, 5, 3)));
    sheet->initCell(2, 7);
    EXPECT_EQ(sheet->getLastRow(), 5);
    EXPECT_EQ(sheet->getLastCol(), 7);
}

TEST_F(Worksheet, NamesAreUniqueIgnoringCase)
{
    auto book = NewBook();
    ASSERT_EQ(book->insertSheets(1, 1), 1);
    EXPECT_EQ(Utf8(book->getSheet(1)->getName()), "Sheet2");
    book->getSheet(1)->setName(BString("Sheet3"));
    ASSERT_EQ(book->insertSheets(2, 1), 1);
    EXPECT_EQ(Utf8(book->getSheet(2)->getName()), "Sheet4");
    EXPECT_EQ(book->getSheet(1)->setName(BString("sheet1")), -1);
    EXPECT_EQ(Utf8(book->getSheet(1)->getName()), "Sheet3");
    int before = book->getModificationCount();
    EXPECT_EQ(book->getSheet(1)->setName(BString("Sheet3")), 0);
    EXPECT_EQ(book->getModificationCount(), before);
    EXPECT_EQ(book->getSheet(1)->setName(BString("Data")), 1);
}

TEST_F(Worksheet, FormatsOfEmptyPositions)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto* xf = new xlsSSFormat;
    xf->set(1, 3, true, false, false, false, 0, 3, false, 2, 0, 0, true, true, true, false, false, false, 0, false);
    int row21 = book->newFormat(xf);
    ASSERT_GE(row21, 21);
    EXPECT_EQ(sheet->combineFormats(15, 20, xlsBook::getNullCopyInfo()), 20);
    EXPECT_EQ(sheet->combineFormats(row21, 15, xlsBook::getNullCopyInfo()), row21);
    int both = sheet->combineFormats(row21, 20, xlsBook::getNullCopyInfo());
    const xlsSSFormat* combined = book->getFormat(both);
    EXPECT_EQ(combined->getValueFormatIndex(), 3);  // the row's number format wins
    EXPECT_EQ(combined->getHorizontalAlignment(), 3);
    EXPECT_EQ(sheet->combineFormats(row21, 20, xlsBook::getNullCopyInfo()), both);  // reused
    sheet->setRowInfo(4, 4, true, true, -1, row21, 0, false, false);
    sheet->setColInfo(2, 2, true, -1, 20, 0, false, false);
    EXPECT_EQ(sheet->newFormat(4, 2), both);
    EXPECT_EQ(sheet->newFormat(4, 1), row21);
    const xlsSSFormat* temporary = sheet->getTmpFormat(4, 2, 0);
    EXPECT_EQ(temporary->getValueFormatIndex(), 3);
    EXPECT_EQ(sheet->getTmpFormat(4, 2, 0), temporary);
    EXPECT_EQ(sheet->getTmpFormat(4, 1, 1), book->getFormat(row21));
}

TEST_F(Worksheet, CompactionKeepsRowsWithTheirOwnHeight)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->initRow(3);
    sheet->initRow(6);
    sheet->setRowHeight(3, 3, 500, false, false);
    sheet->shrinkArrayOfArrays();
    EXPECT_NE(sheet->getRow(3), nullptr);
    EXPECT_EQ(sheet->getRow(6), nullptr);
    EXPECT_EQ(sheet->getSize(), 4);
}

TEST_F(Worksheet, AWidthOfZeroHidesTheColumn)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setColWidth(2, 2, 0, false);
    EXPECT_EQ(sheet->getColWidth(2), 0);
    EXPECT_TRUE(sheet->isColHidden(2));
    sheet->setRowHidden(7, 9, true);
    EXPECT_TRUE(sheet->isRowHidden(8));
    EXPECT_EQ(sheet->getRowHeight(8), 0);
}

TEST_F(Worksheet, ANewSheetsViewAndPageSetup)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const xlsSheetViewInfo* view = sheet->getViewInfo();
    EXPECT_TRUE(view->isShowGridLines());
    EXPECT_TRUE(view->isShowRowHeading() && view->isShowColHeading() && view->isShowZeroValues());
    EXPECT_FALSE(view->isShowFormulas());
    EXPECT_EQ(view->getScale(), 100);
    EXPECT_EQ(view->getFixedRows(), 0);
    EXPECT_EQ(view->getMaxRow(), 1048575);
    EXPECT_EQ(view->getMaxCol(), 16383);
    EXPECT_EQ(view->getBackColor(), 1);
    EXPECT_EQ(view->getExtraColor(), 2);
    ASSERT_EQ(view->getSelection()->getRangeCount(), 1);
    EXPECT_TRUE(view->getSelection()->getRange(0).equals(xlsTRange(0, 0)));
    const xlsPrintInfo* print = sheet->getPrintInfo();
    EXPECT_TRUE(print->isShowGridLines());
    EXPECT_EQ(Utf8(print->m_header), "&A");
    EXPECT_EQ(Utf8(print->m_footer), "Page &P");
    EXPECT_EQ(print->m_leftMargin, 0.75);
    EXPECT_EQ(print->m_topMargin, 1.0);
    EXPECT_EQ(print->m_headerMargin, 0.5);
    EXPECT_EQ(print->m_scale, 100);
    EXPECT_EQ(print->m_paperSize, 1);  // the locale is not metric
}

}  // namespace
