// The book view's interface by row and column: every check at the sheet's edges, typed
// entries, texts and formulas by sheet index, and the cell iterator over a range.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "frame_fixture.h"
#include "sheet_text.h"
#include "sheetframe/xls_jbook.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"

namespace {

using BookViewTest = base_testing::EngineBase;

struct View {
    std::unique_ptr<xlsJBook> view;
    View()
    {
        auto group = std::make_unique<xlsGroup>();
        view = std::make_unique<xlsJBook>(nullptr, group, true, false);
    }
    xlsJBook* operator->() { return view.get(); }
    xlsSheet* sheet() { return view->sheet(); }
};

TEST_F(BookViewTest, ChecksStopAtTheSheetsEdges)
{
    struct Case {
        int row, col;
        int valid;
    } cases[] = {{0, 0, 1},  {1048575, 16383, 1}, {1048576, 0, 0},  {0, 16384, 0},
                 {-1, 0, 0}, {0, -1, 0},          {INT32_MIN, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(xlsJBook::checkRowAndCol(c.row, c.col), c.valid) << c.row << "," << c.col;
        EXPECT_EQ(xlsTCell(c.row, c.col).isInvalid(), c.valid == 0) << c.row << "," << c.col;
    }
    View book;
    EXPECT_EQ(book->checkSheet(5), nullptr);
    EXPECT_EQ(book->checkSheet(0, 0, 16384), nullptr);
    EXPECT_EQ(book->checkSheet(0, 3, 3), book.sheet());
}

TEST_F(BookViewTest, EntriesTextsAndFormulasByIndex)
{
    View book;
    xlsSheet* sheet = book.sheet();
    book->setEntry(0, 0, 0, BString("5"));
    book->setEntry(0, 1, 0, BString("7"));
    book->setFormula(0, 2, 0, BString("SUM(A1:A2)"));
    book->setText(0, 3, 0, BString("=not a formula"));
    book->setEntry(0, 1048575, 0, BString("last"));
    book.view->book()->recalc();
    EXPECT_EQ(Utf8(book->getFormattedText(0, 2, 0)), "12");
    EXPECT_EQ(Utf8(book->getFormula(0, 2, 0)), "SUM(A1:A2)");
    EXPECT_EQ(Utf8(book->getFormattedText(sheet, 3, 0)), "=not a formula");
    EXPECT_EQ(Utf8(book->getEntry(sheet, 1048575, 0)), "last");
    EXPECT_EQ(book->getType(0, 0), xlsValue::kNumber);
    EXPECT_EQ(book->getType(3, 0), xlsValue::kText);
    EXPECT_EQ(book->getType(9, 9), xlsValue::kEmpty);
    // Outside the sheet nothing is read or written.
    book->setFormula(0, 1048576, 0, BString("1+1"));
    book->setEntry(0, 0, 16384, BString("x"));
    book->setEntry(3, 0, 0, BString("no such sheet"));
    EXPECT_EQ(sheet->getCell(0, 16384), nullptr);
    EXPECT_TRUE(book->getFormattedText(0, 16384).isNull());
    EXPECT_TRUE(book->getFormula(sheet, -1, 0, 256).isEmpty());
    EXPECT_TRUE(book->getEntry(sheet, 0, -1).isEmpty());
    EXPECT_TRUE(book->getFormattedText(4, 0, 0).isNull());
    EXPECT_EQ(Utf8(book->getEntry(sheet, 0, 0)), "5");
    book->setEntry(0, 1, 1, BString("25%"));
    EXPECT_EQ(Utf8(book->getFormattedText(1, 1)), "25%");
    EXPECT_TRUE(book->getAPICharBuffer()->getLength() == 0);
}

TEST_F(BookViewTest, TheIteratorVisitsTheCellsOfARangeRowByRow)
{
    View book;
    xlsSheet* sheet = book.sheet();
    for (auto [row, col] : std::vector<std::pair<int, int>>{{10, 1}, {10, 3}, {12, 2}, {15, 0}, {15, 4}, {9, 2}}) {
        sheet->setNumber(row, col, row * 10 + col);
    }
    xlsBookIterator cells(sheet, xlsTRange(10, 1, 20, 4));
    std::vector<std::pair<int, int>> seen;
    for (int more = cells.getFirst(); more != 0; more = cells.getNext()) {
        seen.emplace_back(cells.row(), cells.col());
        EXPECT_EQ(cells.cell(), sheet->getCell(cells.row(), cells.col()));
    }
    // Row 9 and column 0 lie outside; the sheet ends at row 15.
    const std::vector<std::pair<int, int>> expected = {{10, 1}, {10, 3}, {12, 2}, {15, 4}};
    EXPECT_EQ(seen, expected);
    xlsBookIterator none(sheet, xlsTRange(100, 0, 200, 10));
    EXPECT_EQ(none.getFirst(), 0);
}

}  // namespace
