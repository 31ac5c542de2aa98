// A sheet's values: typed entry, tab-separated export and paste (cut at the sheet's edge),
// the Ctrl+arrow walk, and block shifts and clearing with what hangs on the cells.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheet_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_sizer.h"
#include "sheetmodel/xls_data_io.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"

namespace {

using book_testing::NewBook;
using SheetValues = base_testing::EngineBase;

constexpr int kEndRow = xlsSheet::kLastRow;
constexpr int kEndCol = xlsSheet::kLastCol;

// An XF showing the built-in number format.
int FormatShowing(xlsBook* book, int valueFormat)
{
    auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
    xf->setValueFormatIndex(valueFormat);
    xf->setNumberUsed(true);
    return book->newFormat(xf);
}

std::string Shown(xlsSheet* sheet, int row, int col) { return Utf8(sheet->getFormattedText(row, col)); }

TEST_F(SheetValues, TypedEntriesTakeTheirValuesAndFormats)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    constexpr int kPercent = 9;  // "0%"
    struct Case {
        const char* typed;
        bool percentCell;
        int type;
        double number;
        const char* text;
        bool prefix;
        const char* shown;
        // The edit bar's text: plain numbers, dates with four-digit years, the quote kept.
        const char* entry;
    } cases[] = {
        {"5", true, xlsValue::kNumber, 0.05, "", false, "5%", "0.05"},
        {"5%", false, xlsValue::kNumber, 0.05, "", false, "5%", "0.05"},
        {"5%", true, xlsValue::kNumber, 0.05, "", false, "5%", "0.05"},
        {"'123", false, xlsValue::kText, 0, "123", true, "123", "'123"},
        {"'=1+2", false, xlsValue::kText, 0, "=1+2", true, "=1+2", "'=1+2"},
        {"12.5", false, xlsValue::kNumber, 12.5, "", false, "12.5", "12.5"},
        {"TRUE", false, xlsValue::kLogical, 1, "", false, "TRUE", "TRUE"},
        {"hello", false, xlsValue::kText, 0, "hello", false, "hello", "hello"},
        {"2024-03-05", false, xlsValue::kNumber, 45356, "", false, "2024-03-05", "2024-03-05"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.percentCell) {
            sheet->initCell(row, 0)->setFormat(FormatShowing(book.get(), kPercent));
        }
        ASSERT_EQ(sheet->enter(nullptr, row, 0, BString(c.typed)), 1);
        const xlsCell* cell = sheet->getCell(row, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getType(), c.type);
        if (c.type == xlsValue::kText) {
            EXPECT_EQ(Utf8(cell->getTextBuffer()->toString()), c.text);
        } else {
            EXPECT_NEAR(cell->getNumber(), c.number, 1e-12);
        }
        EXPECT_EQ(book->getFormat(cell)->isPrefix(), c.prefix);
        EXPECT_EQ(Shown(sheet, row, 0), c.shown);
        EXPECT_EQ(Utf8(sheet->getEntry(row, 0)), c.entry);
        ++row;
    }
    // A later plain entry drops the prefix again.
    ASSERT_EQ(sheet->enter(nullptr, 3, 0, BString("7")), 1);
    EXPECT_FALSE(book->getFormat(sheet->getCell(3, 0))->isPrefix());
}

TEST_F(SheetValues, EntriesByReferenceReachTheirSheetAndCell)
{
    auto book = NewBook(2);
    xlsSheet* first = book->getSheet(0);
    xlsSheet* second = book->getSheet(1);
    second->setName(BString("My 'sheet'"));
    EXPECT_EQ(first->setEntry(BString("B3"), BString("12")), 1);
    EXPECT_EQ(first->getNumber(2, 1, false), 12);
    EXPECT_EQ(first->setEntry(BString("'My ''sheet'''!$c$4"), BString("x")), 1);
    EXPECT_EQ(Utf8(second->getText(3, 2)), "x");
    EXPECT_EQ(Utf8(first->getEntry(BString("'My ''sheet'''!C4"))), "x");
    EXPECT_EQ(Utf8(second->getEntry(BString("Sheet1!B3"))), "12");
    EXPECT_EQ(Utf8(first->getEntry(BString("XFD1048576"))), "");
    for (const char* bad : {"", "B", "3", "B3:C4", "XFE1", "A1048577", "A0", "Nowhere!A1", "AAAA1"}) {
        EXPECT_EQ(first->setEntry(BString(bad), BString("1")), 0) << bad;
        EXPECT_EQ(Utf8(first->getEntry(BString(bad))), "") << bad;
    }
    EXPECT_EQ(first->setEntry(BString("XFD1048576"), BString("7")), 1);
    EXPECT_EQ(first->getNumber(xlsSheet::kLastRow, xlsSheet::kLastCol, false), 7);
}

TEST_F(SheetValues, TypedEntryRefusesWhatACellCannotHold)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    ASSERT_EQ(sheet->enter(nullptr, 0, 0, BString("kept")), 1);
    BString longest;
    longest.fill(BChar('x'), xlsSheet::kLongestText);
    EXPECT_EQ(sheet->enter(nullptr, 1, 0, longest), 1);
    EXPECT_EQ(sheet->getCell(1, 0)->getTextBuffer()->getLength(), xlsSheet::kLongestText);
    BString tooLong;
    tooLong.fill(BChar('x'), xlsSheet::kLongestText + 1);
    EXPECT_EQ(sheet->enter(nullptr, 0, 0, tooLong), 0);
    // Without a formula engine a formula cannot compile: refused, the old content stays.
    EXPECT_EQ(sheet->enter(nullptr, 0, 0, BString("=1+2")), 0);
    EXPECT_EQ(Utf8(sheet->getText(0, 0)), "kept");
    EXPECT_EQ(sheet->enter(nullptr, kEndRow + 1, 0, BString("1")), 0);
    EXPECT_EQ(sheet->enter(nullptr, 0, kEndCol + 1, BString("1")), 0);
    xlsCharBuffer over(tooLong);
    EXPECT_FALSE(sheet->setText(2, 0, &over));
    EXPECT_EQ(sheet->getCell(2, 0), nullptr);
}

TEST_F(SheetValues, ALineBreakTypedTurnsWrappingOn)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    ASSERT_EQ(sheet->enter(nullptr, 0, 0, BString("one\ntwo")), 1);
    EXPECT_TRUE(book->getFormat(sheet->getCell(0, 0))->isWrap());
    ASSERT_EQ(sheet->enter(nullptr, 1, 0, BString("one line")), 1);
    EXPECT_FALSE(book->getFormat(sheet->getCell(1, 0))->isWrap());
}

TEST_F(SheetValues, TheEditTextOfADateTimeShowsBothParts)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 45000.5);
    sheet->getCell(0, 0)->setFormat(FormatShowing(book.get(), 22));  // date and time
    EXPECT_EQ(Utf8(sheet->getEntry(0, 0)), "2023-03-15 PM 12:00:00");
    sheet->setNumber(1, 0, 45000);
    sheet->getCell(1, 0)->setFormat(FormatShowing(book.get(), 14));  // date
    EXPECT_EQ(Utf8(sheet->getEntry(1, 0)), "2023-03-15");
}

TEST_F(SheetValues, ExportWritesTabsAndLineEnds)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    sheet->setNumber(0, 1, 2);
    sheet->setNumber(1, 0, 3);
    EXPECT_EQ(Utf8(sheet->getClipText(0, 0, 1, 1, false)), "1\t2\n3\t\n");
    std::string stream;
    sheet->writeTabbedText(0, 0, 1, 1, true, &stream, nullptr);
    EXPECT_EQ(stream, "1\t2\r\n3\t\r\n");
    // Whole rows take the columns up to the last cell; whole columns the rows up to the last.
    EXPECT_EQ(Utf8(sheet->getClipText(1, 0, 1, kEndCol, false)), "3\n");
    EXPECT_EQ(Utf8(sheet->getClipText(0, 1, kEndRow, 1, false)), "2\n");
    EXPECT_EQ(Utf8(sheet->getClipText(0, 0, kEndRow, kEndCol, false)), "1\t2\n3\t\n");
    EXPECT_EQ(Utf8(sheet->getClipText(5, 0, 6, kEndCol, false)), "");
    // A merged range: its columns give one field, its rows one line.
    sheet->setText(3, 0, BString("m"));
    sheet->setText(3, 2, BString("c"));
    sheet->addMergeCell(new xlsMergedCells(3, 0, 4, 1));
    sheet->setText(5, 0, BString("after"));
    sheet->addMergeCell(new xlsMergedCells(5, 1, 6, 2));
    sheet->sortMergedCells();
    EXPECT_EQ(Utf8(sheet->getClipText(3, 0, 7, 2, false)), "m\tc\n\t\nafter\t\n\t\t\n");
}

TEST_F(SheetValues, PastedTextFillsItsBlockWithTypedValues)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setText(2, 3, BString("old"));
    xlsTRange range(2, 2);
    EXPECT_TRUE(sheet->setClipText(BString("a\tb\r\nc\n12.5%\t\t7"), range, false));
    EXPECT_EQ(range.getRow1(), 2);
    EXPECT_EQ(range.getCol1(), 2);
    EXPECT_EQ(range.getRow2(), 4);
    EXPECT_EQ(range.getCol2(), 4);
    EXPECT_EQ(Utf8(sheet->getText(2, 2)), "a");
    EXPECT_EQ(Utf8(sheet->getText(2, 3)), "b");
    EXPECT_EQ(Utf8(sheet->getText(3, 2)), "c");
    EXPECT_EQ(sheet->getCell(3, 3), nullptr);  // the old cell of the block is cleared
    EXPECT_EQ(Shown(sheet, 4, 2), "12.50%");
    EXPECT_EQ(sheet->getCell(4, 3), nullptr);
    EXPECT_EQ(sheet->getNumber(4, 4, false), 7);
    // The export of the block gives the text back.
    EXPECT_EQ(Utf8(sheet->getClipText(2, 2, 4, 4, false)), "a\tb\t\nc\t\t\n12.50%\t\t7\n");
}

// Bytes of the book's code page, as a file's text delivers them.
struct ByteSource : xlsDataIO {
    std::string bytes;
    size_t at = 0;
    explicit ByteSource(std::string text) : bytes(std::move(text)) {}
    void restart() override { at = 0; }
    uint16_t getNextChar() override { return at < bytes.size() ? static_cast<uint8_t>(bytes[at++]) : 0; }
    bool isEightBit() const override { return true; }
};

TEST_F(SheetValues, EightBitTextTakesTheBooksCodePageBothWays)
{
    auto book = NewBook();
    book->setCodePage(949);
    xlsSheet* sheet = book->getSheet(0);
    const std::string korean = "\xc7\xd1\xb1\xdb";  // two Hangul syllables in code page 949
    ByteSource source(korean + "\t12\r\nplain\n");
    xlsTRange range(0, 0);
    EXPECT_TRUE(sheet->pasteFromDataIO(range, &source, false));
    EXPECT_EQ(Utf8(sheet->getText(0, 0)), "\xed\x95\x9c\xea\xb8\x80");
    EXPECT_EQ(sheet->getNumber(0, 1, false), 12);
    EXPECT_EQ(Utf8(sheet->getText(1, 0)), "plain");
    std::string stream;
    sheet->writeTabbedText(0, 0, 1, 1, true, &stream, nullptr);
    EXPECT_EQ(stream, korean + "\t12\r\nplain\t\r\n");
}

TEST_F(SheetValues, APasteIsCutAtTheSheetsEdge)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    struct Case {
        int row, col;
        const char* text;
        int lastRow, lastCol;
    } cases[] = {
        {kEndRow - 1, 0, "r1\nr2\nr3\nr4", kEndRow, 0},
        {0, kEndCol - 1, "c1\tc2\tc3\tc4", 0, kEndCol},
        {kEndRow, kEndCol, "x\ty\nz", kEndRow, kEndCol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        xlsTRange range(c.row, c.col);
        EXPECT_FALSE(sheet->setClipText(BString(c.text), range, false));
        EXPECT_EQ(range.getRow2(), c.lastRow);
        EXPECT_EQ(range.getCol2(), c.lastCol);
        EXPECT_LE(sheet->getSize(), kEndRow + 1);
        for (int row = 0; row < sheet->getSize(); ++row) {
            if (const xlsRow* cells = sheet->getRow(row)) {
                EXPECT_LE(cells->getSize(), kEndCol + 1);
            }
        }
    }
    EXPECT_EQ(Utf8(sheet->getText(kEndRow - 1, 0)), "r1");
    EXPECT_EQ(Utf8(sheet->getText(kEndRow, 0)), "r2");
    EXPECT_EQ(Utf8(sheet->getText(0, kEndCol)), "c2");
    EXPECT_EQ(Utf8(sheet->getText(kEndRow, kEndCol)), "x");
    xlsTRange outside(kEndRow + 1, 0);
    EXPECT_FALSE(sheet->setClipText(BString("a"), outside, false));
}

TEST_F(SheetValues, AFieldLongerThanACellStopsThePaste)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    BString longest;
    longest.fill(BChar('y'), xlsSheet::kLongestText);
    BString text("first\t");
    text += longest;
    text += BString("\nnext\t");
    text += longest;
    text += BString("z\tlost\nlost");
    xlsTRange range(0, 0);
    EXPECT_FALSE(sheet->setClipText(text, range, false));
    EXPECT_EQ(Utf8(sheet->getText(0, 0)), "first");
    EXPECT_EQ(sheet->getCell(0, 1)->getTextBuffer()->getLength(), xlsSheet::kLongestText);
    EXPECT_EQ(Utf8(sheet->getText(1, 0)), "next");
    EXPECT_EQ(sheet->getCell(1, 1), nullptr);
    EXPECT_EQ(sheet->getCell(1, 2), nullptr);
    EXPECT_EQ(sheet->getCell(2, 0), nullptr);
}

TEST_F(SheetValues, CtrlArrowStopsAtTheEdgesOfValues)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (int row = 0; row <= 9; ++row) {
        sheet->setNumber(row, 0, row);
    }
    sheet->setNumber(20, 0, 1);
    sheet->setNumber(5, 3, 1);
    struct Case {
        int direction, row, col;
        int toRow, toCol;
        bool onValue;
    } cases[] = {
        {3, 0, 0, 9, 0, true},         {3, 9, 0, 20, 0, true},
        {3, 20, 0, kEndRow, 0, false}, {2, 20, 0, 9, 0, true},
        {2, 9, 0, 0, 0, true},         {2, 0, 0, 0, 0, true},
        {1, 5, 0, 5, 3, true},         {1, 5, 3, 5, kEndCol, false},
        {0, 5, 3, 5, 0, true},         {3, kEndRow, 1, kEndRow, 1, false},
        {2, 100, 0, 20, 0, true},      {7, 4, 4, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " from " << c.row << "," << c.col);
        xlsTRange cell(c.row, c.col);
        EXPECT_EQ(sheet->getNextEdge(c.direction, cell), c.onValue);
        EXPECT_EQ(cell.getRow1(), c.toRow);
        EXPECT_EQ(cell.getCol1(), c.toCol);
    }
}

TEST_F(SheetValues, InsertedRowsMoveCellsRunsRangesLinksAndAnchors)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const int rowFormat = FormatShowing(book.get(), 9);
    sheet->setNumber(9, 0, 9);
    sheet->getCell(9, 0)->setFormat(rowFormat);
    sheet->setRowInfo(9, 9, true, false, 0, rowFormat, 0, false, false);
    sheet->setNumber(10, 0, 10);
    sheet->setText(10, 1, BString("ten"));
    sheet->setRowHeight(10, 10, 600, false, false);
    sheet->setRowText(10, BString("header ten"));
    sheet->addMergeCell(new xlsMergedCells(10, 1, 11, 2));
    sheet->addMergeCell(new xlsMergedCells(2, 1, 3, 2));
    sheet->sortMergedCells();
    auto* link = new xlsHyperLink;
    link->getRange().set(10, 1, 10, 1);
    sheet->appendHyperLink(link);
    // A link on a row past every cell moves with the rows too.
    auto* below = new xlsHyperLink;
    below->getRange().set(30, 4, 30, 4);
    sheet->appendHyperLink(below);
    auto* object = new xlsGRObject(sheet, xlsGRObject::kRectangle);
    object->getAnchor().set(10, 0, 12, 1);
    sheet->getObjList()->add(object);

    sheet->move(10, 0, kEndRow, kEndCol, 3, 0, true);
    EXPECT_EQ(sheet->getNumber(13, 0, false), 10);
    EXPECT_EQ(Utf8(sheet->getText(13, 1)), "ten");
    EXPECT_EQ(sheet->getRowHeight(13), 600);
    EXPECT_EQ(Utf8(sheet->getRowText(13)), "header ten");
    for (int row = 10; row <= 12; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(sheet->getRowHeight(row), sheet->getDefaultRowHeight());
        EXPECT_EQ(sheet->getRowInfo(row)->m_xf, rowFormat);
        ASSERT_NE(sheet->getCell(row, 0), nullptr);
        EXPECT_FALSE(sheet->getCell(row, 0)->isValue());
        EXPECT_EQ(sheet->getCell(row, 0)->getFormat(), rowFormat);
        EXPECT_EQ(sheet->getCell(row, 1), nullptr);
    }
    ASSERT_NE(sheet->getMergedCells(13, 1), nullptr);
    EXPECT_EQ(sheet->getMergedCells(13, 1)->getRow2(), 14);
    EXPECT_EQ(sheet->getMergedCells(10, 1), nullptr);
    EXPECT_NE(sheet->getMergedCells(2, 1), nullptr);
    ASSERT_NE(sheet->getHyperLink(xlsTRange(13, 1)), nullptr);
    EXPECT_NE(sheet->getHyperLink(xlsTRange(33, 4)), nullptr);
    EXPECT_EQ(sheet->getHyperLink(xlsTRange(30, 4)), nullptr);
    EXPECT_EQ(object->getAnchor().getRow1(), 13);
    EXPECT_EQ(object->getAnchor().getRow2(), 15);
}

TEST_F(SheetValues, InsertingAtTheTopCopiesNoFormats)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    sheet->getCell(0, 0)->setFormat(FormatShowing(book.get(), 9));
    sheet->move(0, 0, kEndRow, kEndCol, 2, 0, true);
    EXPECT_EQ(sheet->getCell(0, 0), nullptr);
    EXPECT_EQ(sheet->getCell(1, 0), nullptr);
    EXPECT_EQ(sheet->getNumber(2, 0, false), 1);
}

// A block shifted right onto rows whose slots the heap refuses, each request in turn: no
// cell is lost. A cell set past the slots its row could not grow to was once dropped (its
// place on the row it left already cleared).
TEST_F(SheetValues, ABlockShiftedUnderAShortHeapLosesNoCell)
{
    std::unique_ptr<xlsBook> book;
    auto Numbers = [&] {
        std::multiset<double> held;
        xlsSheet* sheet = book->getSheet(0);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 12; ++col) {
                if (const xlsCell* cell = sheet->getCell(row, col)) {
                    held.insert(cell->getNumber());
                }
            }
        }
        return held;
    };
    std::multiset<double> before;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        book = NewBook();
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                book->getSheet(0)->setNumber(row, col, row * 10 + col);
            }
        }
        before = Numbers();
    };
    sweep.operation = [&] { book->getSheet(0)->move(0, 0, 2, 3, 0, 6, true); };
    sweep.check = [&] { EXPECT_EQ(Numbers(), before); };
    sweep.release = [&] { book.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

TEST_F(SheetValues, DeletedRowsAndShiftedBlocksMoveTheirCells)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (int row = 0; row < 10; ++row) {
        sheet->setNumber(row, 0, row);
    }
    sheet->clear(5, 0, 6, kEndCol, true, 0, 3, false);
    sheet->move(7, 0, kEndRow, kEndCol, -2, 0, false);
    EXPECT_EQ(sheet->getNumber(4, 0, false), 4);
    EXPECT_EQ(sheet->getNumber(5, 0, false), 7);
    EXPECT_EQ(sheet->getNumber(7, 0, false), 9);
    EXPECT_EQ(sheet->getCell(8, 0), nullptr);

    sheet->setText(1, 1, BString("B2"));
    sheet->setText(1, 2, BString("C2"));
    sheet->move(1, 1, 2, 2, 0, 1, false);
    EXPECT_EQ(sheet->getCell(1, 1), nullptr);
    EXPECT_EQ(Utf8(sheet->getText(1, 2)), "B2");
    EXPECT_EQ(Utf8(sheet->getText(1, 3)), "C2");
    // A block pushed past the last column loses the cells that leave the sheet.
    sheet->setText(0, kEndCol, BString("edge"));
    sheet->move(0, kEndCol - 1, 0, kEndCol, 0, 1, false);
    EXPECT_EQ(sheet->getCell(0, kEndCol), nullptr);
    EXPECT_LE(sheet->getRow(0) != nullptr ? sheet->getRow(0)->getSize() : 0, kEndCol + 1);
    // Rows pushed past the last row leave the sheet, whole or as cells of a block.
    sheet->setText(kEndRow - 1, 0, BString("near"));
    sheet->setText(kEndRow, 0, BString("last"));
    sheet->move(kEndRow - 5, 0, kEndRow, kEndCol, 1, 0, true);
    EXPECT_EQ(Utf8(sheet->getText(kEndRow, 0)), "near");
    sheet->move(kEndRow - 5, 0, kEndRow, 3, 2, 0, false);
    EXPECT_EQ(sheet->getCell(kEndRow, 0), nullptr);
    EXPECT_LE(sheet->getSize(), kEndRow + 1);
}

// A drawing object moves with a block only when the block holds it across the shift, and
// never off the sheet.
TEST_F(SheetValues, AnchorsFollowTheirBlockAndStayOnTheSheet)
{
    struct Case {
        const char* what;
        int firstRow, firstCol, lastRow, lastCol, rowDelta, colDelta;
        xlsTRange anchor, moved;
    } cases[] = {
        {"rows inserted above", 4, 0, kEndRow, kEndCol, 3, 0, xlsTRange(5, 1, 6, 2), xlsTRange(8, 1, 9, 2)},
        {"rows deleted above", 4, 0, kEndRow, kEndCol, -2, 0, xlsTRange(5, 1, 6, 2), xlsTRange(3, 1, 4, 2)},
        {"starting above the block: only the inner edge moves", 4, 0, kEndRow, kEndCol, 3, 0, xlsTRange(2, 1, 6, 2),
         xlsTRange(2, 1, 9, 2)},
        {"wider than the block: stays", 4, 1, kEndRow, 3, 3, 0, xlsTRange(5, 0, 6, 2), xlsTRange(5, 0, 6, 2)},
        {"columns pushed right", 0, 2, kEndRow, kEndCol, 0, 2, xlsTRange(1, 3, 2, 4), xlsTRange(1, 5, 2, 6)},
        {"taller than a cell block: stays", 1, 2, 2, kEndCol, 0, 2, xlsTRange(1, 3, 3, 4), xlsTRange(1, 3, 3, 4)},
        {"pushed past the last column", 0, kEndCol - 3, kEndRow, kEndCol, 0, 5,
         xlsTRange(1, kEndCol - 2, 2, kEndCol - 1), xlsTRange(1, kEndCol, 2, kEndCol)},
        {"pulled above the first row", 3, 0, kEndRow, kEndCol, -5, 0, xlsTRange(4, 0, 8, 1), xlsTRange(0, 0, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = NewBook();
        xlsSheet* sheet = book->getSheet(0);
        auto* object = new xlsGRObject(sheet, xlsGRObject::kRectangle);
        object->getAnchor().set(c.anchor.getRow1(), c.anchor.getCol1(), c.anchor.getRow2(), c.anchor.getCol2());
        sheet->getObjList()->add(object);
        sheet->move(c.firstRow, c.firstCol, c.lastRow, c.lastCol, c.rowDelta, c.colDelta, c.rowDelta > 0);
        const xlsPosRange& anchor = object->getAnchor();
        EXPECT_EQ(anchor.getRow1(), c.moved.getRow1());
        EXPECT_EQ(anchor.getCol1(), c.moved.getCol1());
        EXPECT_EQ(anchor.getRow2(), c.moved.getRow2());
        EXPECT_EQ(anchor.getCol2(), c.moved.getCol2());
    }
}

TEST_F(SheetValues, ClearingKeepsWhatTheTypeLeaves)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const int formatted = FormatShowing(book.get(), 9);
    sheet->setNumber(0, 0, 1);
    sheet->getCell(0, 0)->setFormat(formatted);
    sheet->setNumber(0, 1, 2);
    sheet->clearRange(0, 0, 0, 1, 2);
    ASSERT_NE(sheet->getCell(0, 0), nullptr);
    EXPECT_FALSE(sheet->getCell(0, 0)->isValue());
    EXPECT_EQ(sheet->getCell(0, 0)->getFormat(), formatted);
    EXPECT_EQ(sheet->getCell(0, 1), nullptr);

    // Formats cleared under a row format stay cleared: blank default cells mask it.
    sheet->setRowInfo(5, 5, true, false, 0, formatted, 0, false, false);
    sheet->clearRange(5, 0, 6, 1, 1);
    ASSERT_NE(sheet->getCell(5, 0), nullptr);
    EXPECT_EQ(sheet->getCell(5, 0)->getFormat(), xlsSheet::kDefaultXf);
    EXPECT_NE(sheet->getCell(5, 1), nullptr);
    EXPECT_EQ(sheet->getCell(6, 0), nullptr);

    sheet->setColInfo(2, 3, true, 0, formatted, 0, false, false);
    sheet->clearRange(0, 2, kEndRow, 3, 3);
    EXPECT_EQ(sheet->getColInfo(2)->m_xf, xlsSheet::kDefaultXf);
    EXPECT_EQ(sheet->getColInfo(3)->m_xf, xlsSheet::kDefaultXf);
}

TEST_F(SheetValues, NumberFormatsOfARangeShareOneNewFormat)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (int i = 0; i < 4; ++i) {
        sheet->setNumber(i / 2, i % 2, i);
    }
    int before = book->getFormatCount();
    sheet->setValFormat(xlsTRange(0, 0, 1, 1), 10);
    EXPECT_EQ(book->getFormatCount(), before + 1);
    int xf = sheet->getCell(0, 0)->getFormat();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sheet->getCell(i / 2, i % 2)->getFormat(), xf);
    }
    EXPECT_EQ(Shown(sheet, 1, 1), "300.00%");
}

}  // namespace

namespace {

using book_testing::NewBook;
using SheetObjects = base_testing::EngineBase;

// An object's copy holds all of its data in the sheet it is made for (an undo record keeps a
// sheet's objects so); a subclass that does not clone itself gives none, which a plain copy in
// its place would lose the subclass's own data for.
TEST_F(SheetObjects, APlainObjectClonesWithItsDataAndASubclassOnlyItself)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsSheet* other = book->getSheet(1);
    xlsGRObject* object = sheet->createObj(xlsGRObject::kOval);
    object->getAnchor().set(2, 3, 4, 5);
    object->getAnchor().m_right = 700;
    object->setName(BString("Oval 1"));
    object->setText(BString("note"));
    object->setFlipCode(2);
    object->setRotation(30);
    object->setOpacity(128);
    object->setDeleted(true);
    std::unique_ptr<xlsGRObject> copied(object->clone(other, nullptr));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getSheet(), other);
    EXPECT_EQ(copied->getType(), xlsGRObject::kOval);
    EXPECT_EQ(copied->getID(), object->getID());
    EXPECT_EQ(copied->getAnchor().getRightAsInt(), object->getAnchor().getRightAsInt());
    EXPECT_EQ(copied->getAnchor().getTopAsInt(), object->getAnchor().getTopAsInt());
    EXPECT_EQ(copied->getName().latin1(), std::string("Oval 1"));
    EXPECT_EQ(copied->getText().latin1(), std::string("note"));
    EXPECT_EQ(copied->getFlipCode(), 2);
    EXPECT_EQ(copied->getRotation(), 30);
    EXPECT_EQ(copied->getOpacity(), 128);
    EXPECT_TRUE(copied->isDeleted());

    class OwnKind : public xlsGRObject {
    public:
        explicit OwnKind(xlsSheet* on) : xlsGRObject(on, kRectangle) {}
    };
    const OwnKind own(sheet);
    EXPECT_EQ(own.clone(other, nullptr), nullptr);
}

// Rows no file or user sized still have their run, the default one: a position below the last
// row given a height lands in the row the default height puts there, and only a position past
// the sheet's last row takes that row.
TEST_F(SheetObjects, PositionsBelowTheSizedRowsFollowTheDefaultHeight)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setRowHeight(0, 4, 600, false, false);
    xlsRCInfoList* rows = sheet->getRowInfos();
    struct Case {
        int64_t position;
        int row;
        uint16_t offset;
    };
    const int64_t sized = 5 * 600;
    const int64_t sheetEnd = sized + int64_t{xlsSheet::kLastRow - 4} * xlsSheet::kDefaultRowHeight;
    for (const Case& c : {Case{599, 0, 255}, Case{sized, 5, 0}, Case{sized + 25 * 300 + 150, 30, 128},
                          Case{sheetEnd - 1, xlsSheet::kLastRow, 255}, Case{sheetEnd + 300, xlsSheet::kLastRow, 0}}) {
        SCOPED_TRACE(c.position);
        int index = -1;
        uint16_t offset = 0;
        sheet->posToRange(rows, static_cast<int32_t>(c.position), &index, &offset, 256, false);
        EXPECT_EQ(index, c.row);
        EXPECT_EQ(offset, c.offset);
    }
}

// A header band of 500 twips puts every grid line a third of a pixel off the pixel grid: an
// anchor on whole cells goes through pixels and comes back on the same cells, offsets 0, not
// on the row above with an offset of 252/256 of it.
TEST_F(SheetObjects, AnchorsOnGridLinesComeBackThroughPixelsOnTheirCells)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (const int header : {495, 500, 505, 0}) {
        SCOPED_TRACE(header);
        sheet->setHdrHeight(header, false);
        sheet->setHdrWidth(header, false);
        xlsPosRange anchor;
        anchor.set(2, 1, 4, 3);  // B3 to D5, whole cells
        anchor.m_top = anchor.m_left = anchor.m_bottom = anchor.m_right = 0;
        int32_t rect[4];
        sheet->rangeToPos(anchor, rect, false);
        xlsPosRange back;
        sheet->posToRange(back, rect, false);
        EXPECT_EQ(back.getRow1(), 2);
        EXPECT_EQ(back.getCol1(), 1);
        EXPECT_EQ(back.getRow2(), 4);
        EXPECT_EQ(back.getCol2(), 3);
        EXPECT_EQ(back.m_top, 0);
        EXPECT_EQ(back.m_left, 0);
        EXPECT_EQ(back.m_bottom, 0);
        EXPECT_EQ(back.m_right, 0);
    }
}

TEST_F(SheetObjects, AnchorOffsetsPlaceEdgesInsideTheirCells)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsPosRange anchor;
    anchor.set(1, 1, 3, 2);  // B2:C4
    int32_t cellEdges[4];
    sheet->rangeToPos(anchor, cellEdges, false);
    anchor.m_top = 128;
    anchor.m_left = 512;
    int32_t rect[4];
    sheet->rangeToPos(anchor, rect, false);
    // B2's row is 300 twips (20 pixels): half of it is 10 pixels; half of 1080 twips is 36.
    EXPECT_EQ(rect[1] - cellEdges[1], 10);
    EXPECT_EQ(rect[0] - cellEdges[0], 36);
    // A bottom offset of 0 is the top of the last row.
    EXPECT_EQ(rect[3], cellEdges[3]);
    // A rectangle of positions inside cells converts back to the same cells, offsets within
    // a pixel's worth of their unit.
    for (const int32_t* edges : {static_cast<const int32_t*>(rect), static_cast<const int32_t*>(cellEdges)}) {
        xlsPosRange back;
        sheet->posToRange(back, edges, false);
        int32_t again[4];
        sheet->rangeToPos(back, again, false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(again[i], edges[i]) << i;
        }
    }
    xlsPosRange back;
    sheet->posToRange(back, rect, false);
    EXPECT_EQ(back.getRow1(), 1);
    EXPECT_EQ(back.getCol1(), 1);
    EXPECT_NEAR(back.m_top, 128, 256 / 20);
    EXPECT_NEAR(back.m_left, 512, 1024 / 72);
    // A hidden row has no pixels: an anchor through it keeps its other edges.
    sheet->setRowHidden(2, 2, true);
    int32_t hidden[4];
    sheet->rangeToPos(anchor, hidden, false);
    EXPECT_EQ(hidden[3] - hidden[1], rect[3] - rect[1] - 20);
    EXPECT_EQ(xlsSheet::addOffset(20, 128, 52, 256), 62);
    EXPECT_EQ(xlsSheet::subOffset(20, 256, 100, 256), 100);
    EXPECT_EQ(xlsSheet::subOffset(20, 0, 100, 256), 80);
}

// Rectangles are measured from the sheet's corner: the header bands come first, and column
// widths kept in characters are counted in twips.
TEST_F(SheetObjects, RectanglesCountTheHeaderBandsAndTheWidthUnit)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsPosRange a1;
    a1.set(0, 0, 0, 0);
    a1.m_right = 1024;  // to the cell's right edge
    a1.m_bottom = 256;
    int32_t rect[4];
    sheet->rangeToPos(a1, rect, false);
    // Bands of 600 twips (40 pixels) and 500 twips (33), a pixel before each first edge; A1 is
    // 1080 by 300 twips (72 by 20 pixels).
    EXPECT_EQ(rect[0], 39);
    EXPECT_EQ(rect[1], 32);
    EXPECT_EQ(rect[2], 40 + 72);
    EXPECT_EQ(rect[3], 33 + 20);

    // Three columns of 100/256 of a 9-pixel character: 52 twips each, 156 (10 pixels) for
    // the three, where 300 twips would be 20.
    book->setColWidthInTwips(false);
    sheet->getColInfos()->setHeaderSize(0);
    sheet->setColWidth(0, 2, 100, false);
    xlsPosRange a1c1;
    a1c1.set(0, 0, 0, 2);
    a1c1.m_right = 1024;
    sheet->rangeToPos(a1c1, rect, false);
    EXPECT_EQ(rect[0], -1);
    EXPECT_EQ(rect[2], 10);
}

TEST_F(SheetObjects, ObjectsAreMadeFoundOrderedAndDeleted)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsGRObject* box = sheet->addGRObject(202, 100, 60, 300, 200);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getType(), xlsGRObject::kTextBox);
    box->setName(BString("Box"));
    xlsGRObject* chart = sheet->createObj(xlsGRObject::kChart);
    ASSERT_NE(chart, nullptr);
    EXPECT_NE(chart->getID(), box->getID());
    EXPECT_EQ(sheet->getGRObject(box->getID()), box);
    EXPECT_EQ(sheet->getGRObject(BString("Box")), box);
    EXPECT_EQ(sheet->getGRObjectShapeID(chart->getID()), chart);
    int32_t rect[4];
    sheet->rangeToPos(box->getAnchor(), rect, false);
    EXPECT_NEAR(rect[0], 100, 1);
    EXPECT_NEAR(rect[1], 60, 1);
    EXPECT_NEAR(rect[2], 300, 1);
    EXPECT_NEAR(rect[3], 200, 1);
    sheet->deleteGRObject(box);
    EXPECT_EQ(sheet->getGRObject(box->getID()), nullptr);
    EXPECT_EQ(sheet->getGRObject(BString("Box")), nullptr);
    EXPECT_EQ(sheet->getFirstGRObject(), chart);
    EXPECT_EQ(sheet->getObjList()->getCount(), 2);
}

TEST_F(SheetObjects, AFullObjectListMakesNoObject)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    int made = 0;
    while (sheet->createObj(xlsGRObject::kRectangle) != nullptr) {
        ++made;
    }
    EXPECT_EQ(made, 65535);
    EXPECT_EQ(sheet->addGRObject(xlsGRObject::kRectangle, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(sheet->getObjList()->getCount(), 65535);
}

TEST_F(SheetObjects, ThePrintRegionReachesCellsAndObjects)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsBRegion region;
    sheet->getPrintRegion(region);
    EXPECT_EQ(region.getNrRanges(), 0);
    sheet->setNumber(4, 2, 1);  // C5
    sheet->getPrintRegion(region);
    ASSERT_EQ(region.getNrRanges(), 1);
    EXPECT_EQ(Utf8(region.toString()), "A1:C5");
    xlsGRObject* chart = sheet->createObj(xlsGRObject::kChart);
    chart->getAnchor().set(6, 3, 9, 4);  // D7:E10
    sheet->getPrintRegion(region);
    EXPECT_EQ(Utf8(region.toString()), "A1:E10");
    // An object alone gives the region too.
    auto other = NewBook();
    xlsGRObject* only = other->getSheet(0)->createObj(xlsGRObject::kRectangle);
    only->getAnchor().set(1, 1, 2, 2);
    other->getSheet(0)->getPrintRegion(region);
    EXPECT_EQ(Utf8(region.toString()), "A1:C3");
}

}  // namespace

namespace {

using book_testing::NewBook;
using SheetSizing = base_testing::EngineBase;

// Characters 7 pixels wide; lines 16 pixels high with a descent of 4.
struct FixedLayout : xlsTextLayout {
    int released = 0;
    void setFont(const xlsFont*, int, int* height, int* descent, int* ascent) override
    {
        *height = m_lineHeight = 16;
        *descent = m_descent = 4;
        *ascent = m_ascent = 14;
    }
    int32_t getTextWidth(const BString& text) override { return static_cast<int32_t>(text.length()) * 7; }
    void release() override { ++released; }
};

struct LayoutListener : xlsBookListener {
    FixedLayout layout;
    xlsTextLayout* createTextLayout(xlsWndDC*) override { return &layout; }
};

TEST_F(SheetSizing, ColumnsFitTheirWidestText)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setText(0, 2, BString("a"));
    sheet->setText(5, 2, BString("abcdefghij"));
    sheet->setText(1, 3, BString("merged wide text"));
    sheet->addMergeCell(new xlsMergedCells(1, 3, 1, 4));
    sheet->sortMergedCells();
    // Without a text layout nothing is measured.
    sheet->setColWidthAuto(nullptr, nullptr, 0, 2, xlsSheet::kLastRow, 2, false, false);
    EXPECT_EQ(sheet->getColWidth(2), xlsSheet::kDefaultColWidth);
    LayoutListener listener;
    book->addBookListener(&listener);
    sheet->setColWidthAuto(nullptr, nullptr, 0, 2, xlsSheet::kLastRow, 3, false, false);
    EXPECT_EQ(sheet->getColWidth(2), (10 * 7 + 4 + 7) * 15);
    EXPECT_TRUE(sheet->getColInfo(2)->m_automatic);
    EXPECT_EQ(sheet->getColWidth(3), xlsSheet::kDefaultColWidth);  // only a merged cell
    EXPECT_EQ(listener.layout.released, 1);
    // Only growing: a user-set width stays, an automatic one grows but never shrinks.
    sheet->setColWidth(4, 4, 300, false);
    sheet->setText(0, 4, BString("abcdefghijklmnop"));
    sheet->setColWidthAuto(nullptr, nullptr, 0, 4, xlsSheet::kLastRow, 4, false, true);
    EXPECT_EQ(sheet->getColWidth(4), 300);
    sheet->setText(5, 2, BString("ab"));
    sheet->setColWidthAuto(nullptr, nullptr, 0, 2, xlsSheet::kLastRow, 2, false, true);
    EXPECT_EQ(sheet->getColWidth(2), (10 * 7 + 4 + 7) * 15);
    sheet->setColWidthAuto(nullptr, nullptr, 0, 2, xlsSheet::kLastRow, 2, false, false);
    EXPECT_EQ(sheet->getColWidth(2), (2 * 7 + 4 + 7) * 15);
    // Widths past the largest a column takes are limited.
    BString huge;
    huge.fill(BChar('x'), 10000);
    sheet->setText(0, 6, huge);
    sheet->setColWidthAuto(nullptr, nullptr, 0, 6, xlsSheet::kLastRow, 6, false, false);
    EXPECT_EQ(sheet->getColWidth(6), xlsSheet::kWidestColumn);
    // A wrapping text is as wide as its widest line, CR LF ending one line.
    ASSERT_EQ(sheet->enter(nullptr, 0, 7, BString("ab\r\ncdefg\nh")), 1);
    sheet->setColWidthAuto(nullptr, nullptr, 0, 7, xlsSheet::kLastRow, 7, false, false);
    EXPECT_EQ(sheet->getColWidth(7), (5 * 7 + 4 + 7) * 15);
    book->removeBookListener(&listener);
}

TEST_F(SheetSizing, RowsFitWrappedLinesUpToTheLimit)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    LayoutListener listener;
    book->addBookListener(&listener);
    ASSERT_EQ(sheet->enter(nullptr, 0, 0, BString("one\ntwo\nthree")), 1);  // turns wrapping on
    sheet->setText(1, 0, BString("plain"));
    BString tall;
    for (int i = 0; i < 2000; ++i) {
        tall += BString("x\n");
    }
    ASSERT_EQ(sheet->enter(nullptr, 2, 0, tall), 1);
    // The pass before painting fits the automatic rows; the fitting command the rows the
    // user sized.
    sheet->setRowHeight(1, 1, 900, false, false);
    sheet->setRowHeightAuto(nullptr, nullptr, 0, 0, 2, xlsSheet::kLastCol, false, true);
    EXPECT_EQ(sheet->getRowHeight(0), (3 * (16 + 1) + 4) * 15 + 1);
    EXPECT_EQ(sheet->getRowHeight(1), 900);
    EXPECT_EQ(sheet->getRowHeight(2), xlsSheet::kHighestRow);
    sheet->setRowHeightAuto(nullptr, nullptr, 0, 0, 2, xlsSheet::kLastCol, false, false);
    EXPECT_EQ(sheet->getRowHeight(1), (16 + 4) * 15);
    EXPECT_EQ(sheet->getRowHeight(0), (3 * (16 + 1) + 4) * 15 + 1);
    // The stale rows are fitted before painting, at least the default height, then cleared.
    sheet->setText(4, 0, BString("x"));
    sheet->invalidateRowHeight(4, 4);
    sheet->setDefaultRowHeight(300, true);
    sheet->setRowHeight(4, 4, 600, false, true);
    sheet->checkLayout(nullptr, nullptr);
    EXPECT_EQ(sheet->getRowHeight(4), xlsSheet::kDefaultRowHeight);
    EXPECT_GT(sheet->getStaleRowsFrom(), sheet->getStaleRowsTo());
    book->removeBookListener(&listener);
}

// Rows without a row object show their run's format only: a fit gives them one line of it,
// run by run, up to the sheet's last row.
TEST_F(SheetSizing, RowsWithoutCellsFitToTheirRun)
{
    constexpr int32_t kOneLine = (16 + 4) * 15;
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    LayoutListener listener;
    book->addBookListener(&listener);
    sheet->setRowHeight(2, 8, 900, false, true);  // fitted once to text since gone
    sheet->setText(5, 0, BString("x"));
    sheet->setRowHeight(10, 11, 900, false, false);  // sized by the user
    sheet->setRowHeight(12, 12, 900, false, true);
    sheet->setRowHeight(13, 13, 0, false, true);  // hidden
    sheet->setRowHeight(20, 1000, 900, false, true);
    sheet->setRowHeight(1048000, xlsSheet::kLastRow, 900, false, true);
    ASSERT_EQ(sheet->getSize(), 6);
    sheet->setRowHeightAuto(nullptr, nullptr, 0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, false, true);
    const struct {
        int row;
        int32_t height;
    } expected[] = {
        {2, kOneLine},
        {4, kOneLine},
        {5, kOneLine},
        {6, kOneLine},
        {8, kOneLine},
        {10, 900},
        {11, 900},
        {12, kOneLine},
        {13, 0},
        {20, kOneLine},
        {1000, kOneLine},
        {1048000, kOneLine},
        {xlsSheet::kLastRow, kOneLine},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(sheet->getRowHeight(e.row), e.height) << e.row;
    }
    // The fitting command takes the user's rows too; before painting, rows reach the default.
    sheet->setRowHeightAuto(nullptr, nullptr, 10, 0, 11, xlsSheet::kLastCol, false, false);
    EXPECT_EQ(sheet->getRowHeight(10), kOneLine);
    EXPECT_EQ(sheet->getRowHeight(11), kOneLine);
    sheet->setRowHeight(30, 40, 100, false, true);
    sheet->invalidateRowHeight(30, 40);
    sheet->checkLayout(nullptr, nullptr);
    EXPECT_EQ(sheet->getRowHeight(35), sheet->getDefaultRowHeight());
    book->removeBookListener(&listener);
}

TEST_F(SheetSizing, CharacterWidthsConvertWithTheMeasuredZero)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    EXPECT_EQ(sheet->getDefaultCharWidth(nullptr), 9);
    EXPECT_EQ(sheet->charWidthToTwips(256), 9 * 15);
    LayoutListener listener;
    book->addBookListener(&listener);
    EXPECT_EQ(sheet->charWidthToTwips(512), 2 * 7 * 15);
    EXPECT_EQ(sheet->twipsToCharWidth(7 * 15), 256);
    book->removeBookListener(&listener);
}

}  // namespace
