// The reader's edges on a book made by hand: fonts (sizes with a fraction, superscripts in
// either order, underlines that are not single, empty flags, theme colours and tints, a
// tint that comes first), fills, borders, number formats, duplicates merged, alignment,
// hidden and very hidden sheets, defined names, external links, row runs, default and
// column widths, frozen panes and the selection of the active pane, protection, merged
// ranges past the sheet, hyperlinks of each kind, page layout, and a row past the last; and
// style attributes in other orders than the usual one.
#include <gtest/gtest.h>

#include "rt/engine_context.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_value_format.h"
#include "xlsx/xlsx_book.h"
#include "xlsx_fixture.h"

namespace {

using frame_testing::Record;
using xlsx_testing::MadeBooks;
using xlsx_testing::OpenPage;
using xlsx_testing::XlsxTest;

class EdgesTest : public XlsxTest {
protected:
    void SetUp() override
    {
        XlsxTest::SetUp();
        ASSERT_EQ(OpenPage(MadeBooks().Path(BookName()), 1, record), 1) << g_FennikThreadAtom.errorCode;
        book = dynamic_cast<xlsxBook*>(g_pXLSFrame->book());
        ASSERT_NE(book, nullptr);
        sheet = book->getSheet(0);
    }
    void TearDown() override
    {
        record.Release();
        XlsxTest::TearDown();
    }
    virtual const char* BookName() const { return "edges.xlsx"; }
    const xlsSSFormat* FormatOf(int col) { return book->getFormat(sheet->getCell(0, col)->getFormat()); }
    const xlsFont* FontOf(int col) { return book->getFont(FormatOf(col)); }
    int32_t Rgb(int index) { return book->getPalette()->getRGB(index); }

    Record record;
    xlsxBook* book = nullptr;
    xlsSheet* sheet = nullptr;
};

TEST_F(EdgesTest, FontsReadAsTheirElementsSay)
{
    EXPECT_EQ(FontOf(0)->m_height, 105) << "10.5 points, not 10, halved for the superscript";
    EXPECT_EQ(FontOf(0)->m_script, 1);
    EXPECT_EQ(FontOf(2)->m_height, 105) << "the superscript before the size";
    const xlsFont* tinted = FontOf(3);
    EXPECT_TRUE(tinted->m_bold) << "an empty b";
    EXPECT_FALSE(tinted->m_underline) << "a double underline is not read";
    EXPECT_EQ(Rgb(tinted->m_colour), 0x27405E) << "accent 1 darkened by half";
    EXPECT_TRUE(FontOf(4)->m_bold) << "b val 1";
    EXPECT_EQ(Rgb(FontOf(4)->m_colour), 0x27405E) << "a tint before the theme, read by their names";
    // The sixth font equals the first: the XF that names it takes the first one's index.
    EXPECT_EQ(FormatOf(1)->getFontIndex(), book->getFormat(book->formatBase())->getFontIndex());
}

TEST_F(EdgesTest, FillsBordersNumberFormatsAndAlignment)
{
    const xlsFill* solid = book->getFill(FormatOf(0)->getFillIndex());
    EXPECT_EQ(solid->getPattern(), 1);
    EXPECT_EQ(Rgb(solid->getForeground()), 0xFF0000) << "a solid fill's fgColor is its back colour";
    const xlsFill* grid = book->getFill(FormatOf(1)->getFillIndex());
    EXPECT_EQ(grid->getPattern(), 9);
    EXPECT_EQ(Rgb(grid->getBackground()), 0xFF0000) << "a pattern's fgColor is its pattern colour";
    const xlsBorder* border = book->getBorder(FormatOf(0)->getBorderIndex());
    EXPECT_EQ(border->getLeftStyle(), 12);
    EXPECT_EQ(Rgb(border->getLeftColor()), 0x00FF00);
    EXPECT_EQ(border->getDiagonalStyle(), 1);
    EXPECT_EQ(border->getDiagonalFlags(), 2);
    EXPECT_EQ(FormatOf(0)->getValueFormatIndex(), 164);
    ASSERT_GE(book->getValueFormatCount(), 165);
    xlsCharBuffer code;
    book->getValueFormat(164)->unparse(nullptr, 768, &code);
    EXPECT_EQ(code.toString(), BString("0.000"));
    // A format whose code comes before its id is read by the attributes' names.
    ASSERT_GE(book->getValueFormatCount(), 166);
    code.clear();
    book->getValueFormat(165)->unparse(nullptr, 768, &code);
    EXPECT_EQ(code.toString(), BString("0.0000"));
    code.clear();
    book->getValueFormat(0)->unparse(nullptr, 768, &code);
    EXPECT_EQ(code.toString(), BString("General")) << "the built-in format 0 is not replaced";
    // The file's formats take the locale's flag of their id: 7 is a built-in currency id.
    EXPECT_TRUE(book->getValueFormat(7)->isSpecialKind()) << "the file's format at a currency id";
    EXPECT_EQ(book->getValueFormat(7)->getType(), 2);
    EXPECT_FALSE(book->getValueFormat(164)->isSpecialKind()) << "a custom id is no currency";
    EXPECT_EQ(FormatOf(1)->getHorizontalAlignment(), 6);
    EXPECT_EQ(FormatOf(1)->getVerticalAlignment(), 0);
    EXPECT_TRUE(FormatOf(1)->isWrap()) << "wrapText present, whatever its value";
}

// Attributes in orders other than the usual one are read by their names.
class ReorderedTest : public EdgesTest {
public:
    using EdgesTest::FontOf;
    using EdgesTest::Rgb;
    const xlsFill* FillOf(int col) { return book->getFill(FormatOf(col)->getFillIndex()); }
    const xlsBorder* BorderOf(int col) { return book->getBorder(FormatOf(col)->getBorderIndex()); }

protected:
    const char* BookName() const override { return "reordered.xlsx"; }
};

TEST_F(ReorderedTest, StyleAttributesAreReadByName)
{
    using Read = int32_t (*)(ReorderedTest&, int col);
    const Read fontColour = [](ReorderedTest& t, int col) { return t.Rgb(t.FontOf(col)->m_colour); };
    const Read pattern = [](ReorderedTest& t, int col) { return int32_t{t.FillOf(col)->getPattern()}; };
    const struct {
        const char* what;
        int col;
        Read read;
        int32_t expected;
    } cases[] = {
        {"a tint before a theme colour", 0, fontColour, 0x27405E},
        {"a tint before an rgb colour", 1, fontColour, 0x7F7F7F},
        {"a tint before an indexed colour", 2, fontColour, 0x7F0000},
        {"a flag's val after another attribute", 3,
         [](ReorderedTest& t, int col) { return int32_t{t.FontOf(col)->m_bold}; }, 1},
        {"a pattern after another attribute", 4, pattern, 9},
        {"an rgb after another attribute", 4,
         [](ReorderedTest& t, int col) { return t.Rgb(t.FillOf(col)->getBackground()); }, 0xFF0000},
        {"a linear gradient's type before its angle", 5, pattern, 63},
        {"a path gradient's type after its box", 6, pattern, 74},
        {"a side's style after another attribute", 7,
         [](ReorderedTest& t, int col) { return int32_t{t.BorderOf(col)->getLeftStyle()}; }, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(*this, c.col), c.expected) << c.what;
    }
}

TEST_F(EdgesTest, SheetsNamesAndExternalLinks)
{
    ASSERT_EQ(book->getSheetCount(), 4);
    EXPECT_EQ(book->getSheet(1)->getVisibility(), 1);
    EXPECT_EQ(book->getSheet(2)->getVisibility(), 2);
    ASSERT_EQ(book->getSheetInfoCount(), 2) << "only the visible sheets are pages";
    EXPECT_EQ(book->getSheetInfo(1)->m_number, 3);
    const xlsDefinedName* area = book->getDefinedName(0);
    EXPECT_EQ(area->getName(), BString("Print_Area"));
    EXPECT_EQ(area->getSheetNumber(), 1);
    EXPECT_EQ(book->getDefinedName(1)->getName(), BString("Empty"));
    EXPECT_EQ(book->getDefinedName(2)->getSheetNumber(), 0);
    const auto& links = book->externalLinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->fileName, BString("prices.xlsx"));
    ASSERT_EQ(links[0]->sheets.size(), 1u);
    EXPECT_EQ(links[0]->sheets[0]->name, BString("Prices"));
    const auto& row = links[0]->sheets[0]->rows.at(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cells.at(1)->type, 1);
    EXPECT_EQ(row->cells.at(1)->number, 42.5);
    EXPECT_EQ(row->cells.at(2)->type, 3);
    EXPECT_EQ(row->cells.at(2)->text, BString("1")) << "a logical keeps its value as text";
    EXPECT_EQ(links[1]->fileName, BString("names.xlsx"));
    EXPECT_EQ(links[1]->sheets[0]->rows.at(1)->cells.at(0)->text, BString("text"));
}

TEST_F(EdgesTest, RowRunsColumnsAndTheRowPastTheLast)
{
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 16) << "row 1,048,577";
    EXPECT_EQ(sheet->getRowHeight(0), 600);
    EXPECT_EQ(sheet->getRowHeight(2), 600);
    EXPECT_EQ(sheet->getRowHeight(9), 600);
    for (int row : {3, 8}) {
        EXPECT_EQ(sheet->getRowHeight(row), 300) << "row " << row + 1 << " is not in the file";
    }
    EXPECT_TRUE(sheet->isRowHidden(11));
    EXPECT_TRUE(sheet->isRowHidden(12));
    EXPECT_FALSE(sheet->isRowHidden(13));
    EXPECT_TRUE(sheet->isRowHidden(14));
    // Widths count the digits of the book's first font, padding included.
    const int digit = book->measureDigitTwips();
    EXPECT_EQ(sheet->getColWidth(0), static_cast<int>(8.43 * digit + 0.5)) << "the default: 8.43 characters";
    EXPECT_EQ(sheet->getColWidth(1), static_cast<int>(12.5 * digit + 0.5)) << "12.5 characters";
    EXPECT_EQ(sheet->getColWidth(2), static_cast<int>(12.5 * digit + 0.5));
    EXPECT_TRUE(sheet->isColHidden(4));
}

TEST_F(EdgesTest, ViewsProtectionMergesLinksAndPageLayout)
{
    const xlsSheetViewInfo* view = sheet->getViewInfo();
    EXPECT_EQ(view->getScale(), 150);
    EXPECT_FALSE(view->isShowGridLines());
    EXPECT_EQ(view->getFixedCols(), 1);
    EXPECT_EQ(view->getFixedRows(), 2);
    EXPECT_EQ(view->getLeftCol(), 1) << "without topLeftCell the scrolling part starts after the frozen one";
    EXPECT_EQ(view->getTopRow(), 2);
    const xlsSelection* selection = view->getSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getActiveRow(), 4) << "the active pane's selection, not the other's";
    EXPECT_EQ(selection->getActiveCol(), 1);
    EXPECT_TRUE(sheet->isProtected());
    EXPECT_EQ(sheet->getProtectionVerifier(), 0xCC1A);
    ASSERT_EQ(sheet->getMergeCellSize(), 1) << "a range past the last column is dropped";
    EXPECT_EQ(sheet->getMergedCells(0)->getRow1(), 19);
    ASSERT_EQ(sheet->getHyperLinkCount(), 4);
    EXPECT_EQ(sheet->getHyperLink(0)->getKind(), 3);
    EXPECT_EQ(sheet->getHyperLink(0)->getTarget(), BString("http://example.com/"));
    EXPECT_EQ(sheet->getHyperLink(1)->getKind(), 7);
    EXPECT_EQ(sheet->getHyperLink(1)->getTarget(), BString("C:/data/book.xlsx"));
    EXPECT_EQ(sheet->getHyperLink(2)->getKind(), 15);
    EXPECT_EQ(sheet->getHyperLink(3)->getKind(), 32);
    EXPECT_EQ(sheet->getHyperLink(3)->getTextMark(), BString("Other!A1"));
    EXPECT_EQ(sheet->getHyperLink(3)->getToolTip(), BString("go"));
    const xlsPrintInfo* print = sheet->getPrintInfo();
    EXPECT_EQ(print->m_leftMargin, 0.5);
    EXPECT_EQ(print->m_headerMargin, 0.3);
    EXPECT_EQ(print->m_paperSize, 9);
    EXPECT_EQ(print->getHeader(), BString("&CTitle"));
    EXPECT_EQ(print->getFooter(), BString("Page &P"));
}

}  // namespace
