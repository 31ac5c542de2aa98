// A sheet as a viewer page: the extent from the file's counts (clamped to the sheet before
// the page adds its one), widened by drawing objects whose pixel boxes follow their cell
// anchors, the fonts and formats the document gets, and the substitute page.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>

#include "frame_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_stream.h"
#include "model/kdw_text.h"
#include "sheetframe/xls_kdw_write.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "viewer_records_view.h"

namespace {

using frame_testing::AddObject;
using frame_testing::Record;
using PageTest = base_testing::EngineBase;

// A new book of one visible sheet.
struct Book {
    xlsBook book;
    Book()
    {
        book.init(true);
        book.remakeSheetInfo(1);
    }
    xlsSheet* sheet() { return book.getSheet(0); }
    // Sheet page 0 built into the record: 1 or 0.
    int Page(Record& record) { return xlsKDWWrite(&book).GetPagePtr(0, record.get()); }
};

TEST_F(PageTest, TheExtentComesFromTheFilesCountsClampedToTheSheet)
{
    struct Case {
        const char* what;
        int32_t recordedRows, recordedCols;
        int rowEntries;
        int32_t width, height;
        bool empty;
    } cases[] = {
        {"2,000,000 rows recorded", 2000000, 5, 0, 6, 1048577, false},
        {"as many columns as 32 bits hold", 3, INT32_MAX, 0, 16385, 4, false},
        {"both past the sheet", INT32_MAX, INT32_MAX, 0, 16385, 1048577, false},
        {"no counts: the rows the sheet holds, no columns", 0, 0, 7, 1, 8, false},
        {"an empty sheet", 0, 0, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Book made;
        if (c.rowEntries > 0) {
            made.sheet()->initCell(c.rowEntries - 1, 0);
        }
        made.sheet()->setRecordedExtent(c.recordedRows, c.recordedCols);
        Record record;
        ASSERT_EQ(made.Page(record), 1);
        EXPECT_EQ(record->page->property.width, c.width);
        EXPECT_EQ(record->page->property.height, c.height);
        EXPECT_EQ(ViewOfSheet(record->page).emptyMark, c.empty ? 1 : 0);
    }
}

TEST_F(PageTest, AnchorsGivePixelBoxesAndWidenTheExtent)
{
    Book made;
    xlsSheet* sheet = made.sheet();
    // 300 twips: a row of 20 pixels at 96 dpi; columns of 960 twips: 64 pixels.
    sheet->setRowHeight(0, 200, 300, false, false);
    sheet->setColWidth(0, 50, 960, false);
    xlsGRObject* object = AddObject(sheet, 2, 1, 4, 3);
    object->getAnchor().m_top = 128;
    object->getAnchor().m_bottom = 64;
    object->getAnchor().m_left = 512;
    object->getAnchor().m_right = 256;
    const BRect box = xlsKDWWrite::getImageRect(sheet, object);
    EXPECT_EQ(box.top, 2 * 20 + 10) << "an offset of 128 in a 20-pixel row starts 10 pixels down";
    EXPECT_EQ(box.bottom, 4 * 20 + 5);
    EXPECT_EQ(box.left, 64 + 32);
    EXPECT_EQ(box.right, 3 * 64 + 16);
    // A hidden row counts nothing.
    sheet->setRowHidden(0, 0, true);
    EXPECT_EQ(xlsKDWWrite::getImageRect(sheet, object).top, 20 + 10);
    EXPECT_EQ(xlsKDWWrite::getSize(sheet, 0, true, true), 0);
    EXPECT_EQ(xlsKDWWrite::getSize(sheet, 1, true, true), 300);
    EXPECT_EQ(xlsKDWWrite::getSize(sheet, 1, true, false), 20);
    sheet->setRowHidden(0, 0, false);

    // No recorded count: the object at row 100 widens the rows to its last anchor row + 1.
    AddObject(sheet, 100, 0, 120, 9);
    Record unbounded;
    ASSERT_EQ(made.Page(unbounded), 1);
    EXPECT_EQ(unbounded->page->property.height, 121 + 1);
    EXPECT_EQ(unbounded->page->property.width, 10 + 1);
    EXPECT_EQ(object->getPixelWidth(), box.right - box.left);
    EXPECT_EQ(object->getPixelHeight(), box.bottom - box.top);
    EXPECT_EQ(object->getBook(), &made.book);
    // A recorded count of 50 rows skips it.
    sheet->setRecordedExtent(50, 0);
    Record bounded;
    ASSERT_EQ(made.Page(bounded), 1);
    EXPECT_EQ(bounded->page->property.height, 50 + 1);
    EXPECT_EQ(bounded->page->property.width, 4 + 1);
}

// A sheet read with twip anchors: an object that keeps twip offsets moves each edge by the
// offset's pixels (the bottom and right from the last row's and column's start); one that
// keeps fractions takes its rows' and columns' share.
TEST_F(PageTest, TwipOffsetsMoveEdgesByTheirPixels)
{
    Book made;
    xlsSheet sheet(&made.book, 0, false, true);
    sheet.setRowHeight(0, 200, 300, false, false);  // 20 pixels
    sheet.setColWidth(0, 50, 960, false);           // 64 pixels
    struct Case {
        const char* what;
        bool twipOffsets;
        uint16_t top, left, bottom, right;
        BRect box;
    } cases[] = {
        {"twips", true, 150, 450, 75, 150, BRect(64 + 30, 2 * 20 + 10, 3 * 64 + 10, 4 * 20 + 5)},
        {"fractions", false, 128, 512, 64, 256, BRect(64 + 32, 2 * 20 + 10, 3 * 64 + 16, 4 * 20 + 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xlsGRObject* object = AddObject(&sheet, 2, 1, 4, 3);
        object->setAbsoluteOffsets(c.twipOffsets);
        object->getAnchor().m_top = c.top;
        object->getAnchor().m_left = c.left;
        object->getAnchor().m_bottom = c.bottom;
        object->getAnchor().m_right = c.right;
        const BRect box = xlsKDWWrite::getImageRect(&sheet, object);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
}

TEST_F(PageTest, FontsAreWrittenOnceUpToTheTablesLimit)
{
    Book made;
    xlsFont* first = made.book.getFont(0);
    first->setFont(240, BString("A face name longer than thirty-two characters"), true, false);
    first->m_underline = true;
    first->m_strikeout = true;
    first->m_shadow = 0;
    first->m_script = 2;
    first->m_colour = 10;  // palette red
    Record record;
    ASSERT_EQ(made.Page(record), 1);
    KDWDoc* doc = record->document;
    ASSERT_EQ(doc->GetFontSize(), made.book.getFontCount());
    const KDWFont& font = *doc->GetKDWFont(0);
    EXPECT_EQ(font.size, 240);
    EXPECT_EQ(font.bold, 1);
    EXPECT_EQ(font.italic, 0);
    EXPECT_EQ(font.underline, 1);
    EXPECT_EQ(font.strikeOut, 1);
    EXPECT_EQ(font.shadowColor, 0);
    EXPECT_EQ(font.position, 2);
    EXPECT_EQ(font.widthRatio, 100);
    EXPECT_EQ(font.backColor, -1);
    EXPECT_EQ(font.color, made.book.getPalette()->GetMFCColor(10));
    EXPECT_EQ(font.faceName[31], BString("A face name longer than thirty-two characters").at(31).unicode);
    EXPECT_TRUE(xlsKDWWrite(&made.book).CompareFonts(&font, first));
    first->m_italic = true;
    EXPECT_FALSE(xlsKDWWrite(&made.book).CompareFonts(&font, first));
    EXPECT_FALSE(xlsKDWWrite(&made.book).CompareFonts(nullptr, first));

    // 40,000 fonts: the first 32,766 are written; a document holding more than the book
    // is left alone.
    for (int i = made.book.getFontCount(); i < 40000; ++i) {
        auto* more = new xlsFont;
        more->setFont(200 + i % 100, BString("Arial"), false, false);
        made.book.appendFont(more);
    }
    ASSERT_EQ(made.book.getFontCount(), 40000);
    KDWDoc* many = KDWNew<KDWDoc>(BString());
    xlsKDWWrite(&made.book).GetPageFonts(many);
    EXPECT_EQ(many->GetFontSize(), 32766);
    Book small;
    xlsKDWWrite(&small.book).GetPageFonts(many);
    EXPECT_EQ(many->GetFontSize(), 32766);
    EXPECT_EQ(many->GetKDWFont(32765)->size, 200 + 32765 % 100);
    KDWDelete(many);
}

TEST_F(PageTest, CellFormatsCarryAlignmentFillAndBorders)
{
    Book made;
    xlsSSFormat* format = made.book.getFormat(15);
    format->setFillIndex(made.book.AppendFill(1, 10, 12));
    format->setBorderIndex(made.book.AppendBorder(1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 3));
    Record record;
    ASSERT_EQ(made.Page(record), 1);
    ASSERT_EQ(record->document->GetSheetFormatSize(), made.book.getFormatCount());
    const KDWSheetFormat& out = *record->document->GetSheetFormat(15);
    xlsPalette* palette = made.book.getPalette();
    EXPECT_EQ(out.fontId, format->getFontIndex());
    EXPECT_EQ(out.fillPattern, 1);
    EXPECT_EQ(out.fillColor, palette->GetMFCColor(10));
    EXPECT_EQ(out.fillBackColor, palette->GetMFCColor(12));
    const int styles[] = {out.leftStyle, out.topStyle, out.rightStyle, out.bottomStyle, out.diagonalStyle};
    const int32_t colours[] = {out.leftColor, out.topColor, out.rightColor, out.bottomColor, out.diagonalColor};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(styles[i], i + 1);
        EXPECT_EQ(colours[i], palette->GetMFCColor(10 + i));
    }
    EXPECT_EQ(out.diagonalKind, 3);
}

TEST_F(PageTest, ABookWithoutSheetPagesGetsTheSubstitutePage)
{
    Book made;
    made.book.getSheetInfo(0)->m_number = -1;
    Record record;
    ASSERT_EQ(made.Page(record), 1);
    const KDWDocProperty& property = record->document->property;
    EXPECT_EQ(property.type, 10);
    EXPECT_EQ(property.pageCount, 1);
    EXPECT_EQ(property.resolution, 96);
    EXPECT_EQ(property.charsetName, BString("KSC-5601"));
    ASSERT_EQ(record->document->GetFontSize(), 1);
    const KDWFont& font = *record->document->GetKDWFont(0);
    EXPECT_EQ(BString(reinterpret_cast<const BChar*>(font.faceName), 5), BString("Arial"));
    EXPECT_EQ(font.size, 200);
    EXPECT_EQ(font.bold, 1);
    ASSERT_EQ(record->document->GetSheetFormatSize(), 16);
    for (int i = 0; i < 16; ++i) {
        const KDWSheetFormat& format = *record->document->GetSheetFormat(static_cast<uint32_t>(i));
        EXPECT_EQ(format.fillColor, 0xFFFFFF);
        EXPECT_EQ(format.diagonalColor, 0xFFFFFF);
        EXPECT_EQ(format.fontId, 0);
    }
    EXPECT_EQ(record->page->property.width, 15360);
    EXPECT_EQ(record->page->property.height, 11520);
    const SheetRecordView sheet = ViewOfSheet(record->page);
    ASSERT_TRUE(sheet.present);
    EXPECT_EQ(sheet.showGridLines, 1);
    EXPECT_EQ(sheet.defaultRowHeight, 255);
    EXPECT_EQ(sheet.defaultColWidth, 800);
    ASSERT_EQ(sheet.runs.size(), 2u);
    EXPECT_TRUE(sheet.runs[0].isRow);
    EXPECT_EQ(sheet.runs[0].last, 1048575u);
    EXPECT_EQ(sheet.runs[0].size, 255);
    EXPECT_FALSE(sheet.runs[1].isRow);
    EXPECT_EQ(sheet.runs[1].last, 16383u);
    EXPECT_EQ(sheet.runs[1].size, 800);
    ASSERT_EQ(sheet.cellsPerRow, std::vector<int>{1});
    EXPECT_TRUE(sheet.cellsEmpty);
    // A missing sheet page of a book that has some gives no page.
    Book two;
    Record none;
    EXPECT_EQ(xlsKDWWrite(&two.book).GetPagePtr(3, none.get()), 0);
    EXPECT_EQ(none->page, nullptr);
}

TEST_F(PageTest, TheSheetRecordTakesTheViewAndPrintSettings)
{
    Book made;
    Record record;
    ASSERT_EQ(made.Page(record), 1);
    const SheetRecordView sheet = ViewOfSheet(record->page);
    EXPECT_EQ(sheet.showGridLines, 1);
    EXPECT_EQ(sheet.sheetIndex, 0);
    // Margins of 0.75, 0.75, 1, 1, 0.5 and 0.5 inches, in twips scaled by 0.8.
    const int32_t margins[6] = {864, 864, 1152, 1152, 576, 576};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sheet.margins[i], margins[i]) << i;
    }
    EXPECT_EQ(sheet.header, "&A");
    EXPECT_EQ(sheet.footer, "Page &P");
    for (int16_t view : sheet.views) {
        EXPECT_EQ(view, 0);
    }
    EXPECT_EQ(xlsKDWWrite::addOffset(20, 128, 40, 256), 50);
}

TEST_F(PageTest, MarginsNoPageCanHaveAreBoundedInTheSheetRecord)
{
    // The file's margins are 8-byte floats: each of these reaches the record as a number it
    // can hold (the sanitizer fails the conversion of the rest).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Book made;
    xlsPrintInfo* print = made.sheet()->getPrintInfo();
    ASSERT_NE(print, nullptr);
    print->m_leftMargin = nan;
    print->m_rightMargin = inf;
    print->m_topMargin = -inf;
    print->m_bottomMargin = 1e30;
    print->m_headerMargin = -1e30;
    print->m_footerMargin = 2.5;
    Record record;
    ASSERT_EQ(made.Page(record), 1);
    const SheetRecordView sheet = ViewOfSheet(record->page);
    const int32_t margins[6] = {0, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 2880};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sheet.margins[i], margins[i]) << i;
    }
    EXPECT_EQ(xlsKDWWrite::subOffset(20, 64, 100, 256), 85);
}

// The book's rich-text runs and the viewer page's are two records of one program: each keeps
// its own layout, through the arrays that hold them and the viewer cell's stream.
TEST_F(PageTest, TheBooksAndThePagesTextRunsKeepTheirOwnLayouts)
{
    const KDWxlsFormatInfo bookRuns[] = {{0, 3}, {5, 70000}, {9, -2}};
    const KDWCellFontRun pageRuns[] = {{3, 0}, {-4, 5}, {7, 65535}};
    Book made;
    xlsCell* cell = made.sheet()->initCell(0, 0);
    ASSERT_NE(cell, nullptr);
    auto* held = new BArray<KDWxlsFormatInfo>;
    KDWCell page;
    page.text = BString("MMM MMM MMM");
    page.runs = KDWNew<BArray<KDWCellFontRun>>();
    ASSERT_NE(page.runs, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(held->Add(bookRuns[i]), nullptr);
        ASSERT_NE(page.runs->Add(pageRuns[i]), nullptr);
    }
    cell->setFormatInfo(held);
    KDWMemStream stream(nullptr, 256);
    page.Write(&stream);
    stream.Seek(0);
    KDWCell read;
    read.Read(&stream, stream.HighWaterMark());
    ASSERT_NE(read.runs, nullptr);
    ASSERT_EQ(read.runs->count(), 3u);
    ASSERT_EQ(cell->getFormatInfo()->count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*read.runs)[i].fontId, pageRuns[i].fontId) << i;
        EXPECT_EQ((*read.runs)[i].end, pageRuns[i].end) << i;
        EXPECT_EQ((*cell->getFormatInfo())[i].start, bookRuns[i].start) << i;
        EXPECT_EQ((*cell->getFormatInfo())[i].font, bookRuns[i].font) << i;
    }
}

}  // namespace
