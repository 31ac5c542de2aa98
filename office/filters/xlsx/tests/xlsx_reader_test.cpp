// The XLSX reader on the user's road: books written by openpyxl and xlsxwriter, and parts
// made by hand, opened through the painter's XLSX entry; the model's dump must be what
// openpyxl reads of each (values, number formats, fonts, fills, borders, sizes, merged
// ranges, frozen panes, links, names), formula results after our recalculation what
// LibreOffice computes, and the refusals their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "rt/engine_context.h"
#include "sheetframe/workbook_filters.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "xlsx/xlsx_book.h"
#include "tools_common/run_command.h"
#include "xlsx_fixture.h"

namespace {

using frame_testing::Record;
using xlsx_testing::DumpOpenBook;
using xlsx_testing::MadeBooks;
using xlsx_testing::OpenPage;
using xlsx_testing::XlsxTest;

// The lines of one side missing from the other, for a readable failure.
std::vector<std::string> Missing(const std::vector<std::string>& from, const std::vector<std::string>& in)
{
    std::vector<std::string> missing;
    std::set_difference(from.begin(), from.end(), in.begin(), in.end(), std::back_inserter(missing));
    return missing;
}

class BookDumpTest : public XlsxTest, public ::testing::WithParamInterface<const char*> {};

// The lines of what the cells hold and show: books other writers made from road.xlsx are
// compared by these (their row and column sizes and built-in names are each writer's own).
std::vector<std::string> CellLines(const std::vector<std::string>& lines)
{
    static const char* const kKinds[] = {"sheet ", "value ",  "formula ", "numfmt ", "font ",
                                         "fill ",  "border ", "merge ",   "freeze ", "link "};
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (std::any_of(std::begin(kKinds), std::end(kKinds),
                        [&](const char* kind) { return line.rfind(kind, 0) == 0; })) {
            kept.push_back(line);
        }
    }
    return kept;
}

TEST_P(BookDumpTest, TheSheetDumpIsWhatOpenpyxlReadsAndFormulasWhatLibreOfficeComputes)
{
    const std::string name = GetParam();
    const auto& books = MadeBooks();
    // LibreOffice's results and its writing of road.xlsx come from one conversion.
    const std::map<std::string, std::vector<std::string>> converted =
        name == "road.xlsx" || name == "road-libreoffice.xlsx" ? xlsx_testing::RecalculatedByLibreOffice()
                                                               : std::map<std::string, std::vector<std::string>>();
    std::vector<std::string> theirs = name == "road-libreoffice.xlsx" ? converted.at(name) : books.expected.at(name);
    if (name == "road.xlsx") {
        // The formulas' results: what LibreOffice computes of the book.
        const std::vector<std::string>& computed = converted.at(name);
        EXPECT_FALSE(computed.empty());
        theirs.insert(theirs.end(), computed.begin(), computed.end());
        std::sort(theirs.begin(), theirs.end());
    }
    Record record;
    ASSERT_EQ(OpenPage(books.Path(name), 1, record), 1) << g_FennikThreadAtom.errorCode;
    std::vector<std::string> ours = DumpOpenBook();
    if (name == "road-libreoffice.xlsx" || name == "road-gnumeric.xlsx") {
        ours = CellLines(ours);
        theirs = CellLines(theirs);
    }
    const std::vector<std::string> notOurs = Missing(theirs, ours);
    const std::vector<std::string> notTheirs = Missing(ours, theirs);
    for (const std::string& line : notOurs) {
        ADD_FAILURE() << "openpyxl reads, we do not: " << line;
    }
    for (const std::string& line : notTheirs) {
        ADD_FAILURE() << "we read, openpyxl does not: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(XlsxBooks, BookDumpTest,
                         ::testing::Values("road.xlsx", "road-libreoffice.xlsx", "road-gnumeric.xlsx", "rich.xlsx",
                                           "shared.xlsx"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(XlsxTest, CellsPastTheLastColumnOrNamingNoneReportSixteenAndTheRowGoesOn)
{
    Record record;
    ASSERT_EQ(OpenPage(MadeBooks().Path("shared.xlsx"), 1, record), 1);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 16);
    const xlsSheet* sheet = g_pXLSFrame->book()->getSheet(0);
    ASSERT_NE(sheet->getCell(0, 3), nullptr) << "D1 after XFE1 is read";
    EXPECT_EQ(sheet->getCell(1, 4)->getType(), xlsValue::kError) << "E2 after A99999999999 and b2";
}

TEST_F(XlsxTest, StyleIndexesAtTheEndOfThirtyTwoBitsAreTheFirstFormat)
{
    Record record;
    ASSERT_EQ(OpenPage(MadeBooks().Path("past.xlsx"), 1, record), 1) << g_FennikThreadAtom.errorCode;
    auto* book = dynamic_cast<xlsxBook*>(g_pXLSFrame->book());
    ASSERT_NE(book, nullptr);
    xlsSheet* sheet = book->getSheet(0);
    ASSERT_NE(sheet->getCell(0, 0), nullptr);
    EXPECT_EQ(sheet->getCell(0, 0)->getFormat(), book->formatBase());
    EXPECT_EQ(sheet->getRowInfos()->getInfo(0)->m_xf, book->formatBase());
    EXPECT_EQ(sheet->getColInfo(1)->m_xf, book->formatBase());
}

TEST_F(XlsxTest, APaneFrozenPastThirtyTwoBitsStopsAtTheLastColumnAndRow)
{
    Record record;
    ASSERT_EQ(OpenPage(MadeBooks().Path("past.xlsx"), 1, record), 1) << g_FennikThreadAtom.errorCode;
    const xlsSheetViewInfo* view = g_pXLSFrame->book()->getSheet(0)->getViewInfo();
    EXPECT_EQ(view->getFixedCols(), xlsSheet::kLastCol);
    EXPECT_EQ(view->getFixedRows(), xlsSheet::kLastRow);
}

TEST_F(XlsxTest, RichTextKeepsItsRunsWithTheirFonts)
{
    Record record;
    ASSERT_EQ(OpenPage(MadeBooks().Path("rich.xlsx"), 1, record), 1);
    const xlsBook* book = g_pXLSFrame->book();
    const xlsCell* cell = book->getSheet(0)->getCell(0, 0);
    ASSERT_NE(cell, nullptr);
    const BArray<KDWxlsFormatInfo>* runs = cell->getFormatInfo();
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->count(), 2u);
    EXPECT_EQ((*runs)[0].start, 0);
    EXPECT_EQ((*runs)[1].start, 4);
    EXPECT_TRUE(book->getFont((*runs)[0].font)->m_bold);
    EXPECT_FALSE(book->getFont((*runs)[1].font)->m_bold);
    EXPECT_EQ(book->getFont((*runs)[1].font)->m_height, 160);
}

}  // namespace

namespace {

// The painter's page call of filter mode 4098, as it reads a first page.
int PainterPage(const std::string& path, Record& record)
{
    g_FennikThreadAtom.errorCode = 1;
    return ReadOoxmlWorkbookPage(nullptr, path.c_str(), 1, record.get());
}

struct Refusal {
    const char* book;
    int entryCode;    // through DezizEvavido_GetPagePtr_XlsX
    int painterCode;  // through the painter's page call, which tries a binary workbook next (-3: text)
};

class RefusalTest : public XlsxTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, TheEntryAndThePainterRefuseWithTheirCodesAndLeaveNoFrame)
{
    const Refusal& refusal = GetParam();
    {
        Record record;
        EXPECT_EQ(OpenPage(MadeBooks().Path(refusal.book), 1, record), 0);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, refusal.entryCode);
        EXPECT_EQ(g_pXLSFrame, nullptr);
    }
    Record record;
    EXPECT_EQ(PainterPage(MadeBooks().Path(refusal.book), record), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, refusal.painterCode);
    EXPECT_EQ(g_pXLSFrame, nullptr);
    EXPECT_FALSE(frame_testing::LeaksFound());
}

INSTANTIATE_TEST_SUITE_P(XlsxRefusals, RefusalTest,
                         ::testing::Values(Refusal{"reservation.xlsx", -5, -5}, Refusal{"encrypted.xlsx", -5, -4},
                                           Refusal{"text.xlsx", -4, -3}),
                         [](const auto& info) {
                             std::string name = info.param.book;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace

namespace {

// vantor-render's picture of an openpyxl book against LibreOffice's print of it, cell by
// cell (road_render_judge.py: fills, ink, text, lines).
TEST(XlsxRender, TheSheetsPictureIsLibreOfficesPrintOfIt)
{
    const std::string folder = MadeBooks().folder;
    auto outcome = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                            " " SHEET_FRAME_TESTS_DIR "/road_render_judge.py " VANTOR_RENDER " " +
                                            folder + "/judge '" + folder + "/render.xlsx=B2 C3 B4 D5 E6 B8:D9'");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

}  // namespace
