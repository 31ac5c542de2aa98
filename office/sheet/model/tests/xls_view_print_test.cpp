// Window, view and page settings: the book's sheet selection, a sheet's scroll limits and
// listener, paper sizes, copies and page breaks.
#include <gtest/gtest.h>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheet_text.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"

namespace {

using book_testing::NewBook;
using ViewAndPrint = base_testing::EngineBase;

struct Changes : xlsBookListener {
    int count = 0;
    void modified(int, int) override { ++count; }
};

TEST_F(ViewAndPrint, TheBooksSheetSelection)
{
    xlsBook book;
    xlsBookViewInfo view(&book, nullptr);
    view.init();
    EXPECT_EQ(view.getSelectedSheetCount(), 1);
    EXPECT_EQ(view.getTabRatio(), 600);
    view.setSheetsSelectedSize(3);
    EXPECT_FALSE(view.setSheetSelected(5, false));
    EXPECT_EQ(view.getSheetsSelectedSize(), 3);
    EXPECT_TRUE(view.setSheetSelected(5, true));
    EXPECT_EQ(view.getSheetsSelectedSize(), 6);
    EXPECT_FALSE(view.isSheetSelected(9));
    view.setOneSheetSelected(2);
    EXPECT_EQ(view.getSelectedSheetCount(), 1);
    EXPECT_TRUE(view.isSheetSelected(2));
}

TEST_F(ViewAndPrint, ScrollLimitsAndTheListener)
{
    Changes changes;
    xlsSheetViewInfo view(nullptr, &changes);
    view.setFixedRows(3);
    EXPECT_EQ(view.getMinScrollRow(), 3);
    view.setMaxRow(2);
    EXPECT_EQ(view.getMinScrollRow(), 2);
    int before = changes.count;
    view.setScale(100);
    EXPECT_EQ(changes.count, before);
    view.setScale(150);
    EXPECT_EQ(changes.count, before + 1);
    xlsSheetViewInfo quiet;
    quiet.setShowGridLines(false);
    EXPECT_FALSE(quiet.isShowGridLines());
    quiet.getSelection()->setSelection(4, 2);
    quiet.setRowMode(true);
    EXPECT_TRUE(quiet.getSelection()->getRange(0).equals(xlsTRange(4, 0, 4, 16383)));
    xlsSheetViewInfo copy;
    copy.copy(&quiet);
    EXPECT_FALSE(copy.isShowGridLines());
    EXPECT_EQ(copy.getSelection()->getActiveRow(), 4);
}

TEST_F(ViewAndPrint, PaperSizesAndCopies)
{
    auto book = NewBook();
    xlsPrintInfo* print = book->getSheet(0)->getPrintInfo();
    const struct {
        int32_t width;
        int32_t height;
        int code;
    } kPapers[] = {{11906, 16838, 9}, {12240, 15840, 1}, {8400, 11900, 11}, {24480, 15840, 4}, {-5, -5, 6}};
    for (const auto& c : kPapers) {
        print->setPaperSize(c.width, c.height);
        EXPECT_EQ(print->m_paperSize, c.code) << c.width << "x" << c.height;
        EXPECT_FALSE(print->m_noPrinterSettings);
    }
    int32_t width = 0;
    int32_t height = 0;
    xlsPrintInfo::getPaperSize(99, &width, &height);
    EXPECT_EQ(width, 12240);
    print->m_headerMargin = 0.3;
    xlsPrintInfo other(nullptr);
    other.copy(print);
    EXPECT_EQ(other.m_headerMargin, 0.3);
    EXPECT_EQ(Utf8(other.m_header), "&A");
    print->clear();
    EXPECT_EQ(print->m_headerMargin, 0.3);
    EXPECT_EQ(print->m_paperSize, 6);
    EXPECT_EQ(Utf8(print->m_header), "");
}

TEST_F(ViewAndPrint, PageBreaks)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsPageBreaks* rows = sheet->getPrintInfo()->getRowBreaks();
    int before = book->getModificationCount();
    sheet->addRowPageBreak(20);
    sheet->addRowPageBreak(10);
    sheet->addRowPageBreak(20);
    EXPECT_EQ(rows->getCount(), 2);
    EXPECT_EQ(book->getModificationCount(), before + 3);
    EXPECT_EQ(rows->getNextBreak(11), 20);
    EXPECT_EQ(rows->getNextBreak(10), 10);
    EXPECT_EQ(rows->getNextBreak(21), -1);
    sheet->addRowPageBreak(40000);  // past what the 16-bit entries hold
    sheet->addRowPageBreak(-1);
    EXPECT_EQ(rows->getCount(), 2);
    rows->remove(10);
    rows->remove(99);
    EXPECT_EQ(rows->getCount(), 1);
    EXPECT_EQ(rows->getBreak(0), 20);
    sheet->setPrintLandscape(false);
    EXPECT_FALSE(sheet->getPrintInfo()->m_noPrinterSettings);
}

}  // namespace
