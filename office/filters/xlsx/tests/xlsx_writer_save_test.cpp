// Books of the model saved as XLSX and judged by independent readers: zipfile and
// xml.etree for the package, openpyxl and LibreOffice for the cells; and saves whose file
// calls fail at each step, which must keep the target and leave nothing behind.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_paths.h"
#include "base_fixture.h"
#include "biff_fixture.h"
#include "chart_dump.h"
#include "formula_fixture.h"
#include "opc/utf8_text.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "libre_office.h"
#include "scratch_folder.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetframe/xls_jbook.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_segment_kinds.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetshapes/xls_object_maker.h"
#include "sheetshapes/xls_shape_picture_frame.h"
#include "testing/case_sample.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetframe/xls_frame.h"
#include "testing/judge_host.h"
#include "writer_fixture.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_reader.h"
#include "xlsx/xlsx_sheet.h"
#include "xlsx/xlsx_writer.h"

namespace {

using formula_testing::FormulaBook;

std::string Judge(const std::string& arguments)
{
    judge_host::JudgeRun run = judge_host::runJudgeLine(XLSX_TESTS_DIR "/xlsx_writer_judge.py " + arguments);
    EXPECT_EQ(run.exitStatus, 0) << arguments << "\n" << run.out;
    return std::move(run.out);
}

// The lines of a dump that start with `start` (`others`: the lines that do not).
std::string Lines(const std::string& dump, const std::string& start, bool others = false)
{
    std::istringstream lines(dump);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if ((line.rfind(start, 0) == 0) != others) {
            kept += line + "\n";
        }
    }
    return kept;
}

int Save(xlsBook* book, const std::string& path)
{
    CXlsxWriter writer(book);
    return writer.convertKdwtoXlsx(BString::fromLatin1(path.c_str()), nullptr);
}

// LibreOffice's flat documents of the books, each "NAME.fods" in the folder.
void ConvertToFods(const base_testing::ScratchFolder& folder, const std::vector<std::string>& books)
{
    base_testing::ConvertWithLibreOffice(books, "fods", folder.path());
}

// LibreOffice's values of each book's first sheet, "SUBFOLDER/NAME.csv" in the folder.
void ConvertToCsv(const base_testing::ScratchFolder& folder, const std::string& subfolder,
                  const std::vector<std::string>& books)
{
    base_testing::ConvertWithLibreOffice(books, "csv:Text - txt - csv (StarCalc):44,34,76",
                                         folder.path() + "/" + subfolder);
}

// A PNG of one red pixel as a picture of the book; its index.
int AddPngPicture(xlsBook& book)
{
    auto* picture = new xlsImageStruct;
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
        0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
        0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    for (unsigned char c : kPng) {
        picture->m_bytes.Add(static_cast<char>(c));
    }
    picture->m_kind = 0x6E0;  // the drawing store's PNG
    return book.AddImage(picture);
}

// A picture of the book of the drawing store's kind; its index.
int AddPicture(xlsBook& book, const std::vector<uint8_t>& bytes, int kind)
{
    auto* picture = new xlsImageStruct;
    for (uint8_t c : bytes) {
        picture->m_bytes.Add(static_cast<char>(c));
    }
    picture->m_kind = kind;
    return book.AddImage(picture);
}

// The first bytes of a metafile, and a metafile deflated as the drawing store keeps them.
std::vector<uint8_t> Wmf() { return {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> deflated(compressBound(bytes.size()));
    uLongf size = deflated.size();
    EXPECT_EQ(compress(deflated.data(), &size, bytes.data(), bytes.size()), Z_OK);
    deflated.resize(size);
    return deflated;
}

// A bitmap as the drawing store keeps it, without a file header: two by two at 24 bits, rows
// bottom first and padded to four bytes, blue and green at the bottom, red and white on top.
std::vector<uint8_t> TwoByTwoDib()
{
    std::vector<uint8_t> dib = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16};
    dib.resize(40);
    for (const uint8_t byte : {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}) {
        dib.push_back(byte);
    }
    return dib;
}

// A package read by the XLSX reader, every sheet of it.
struct OpenedPackage {
    std::unique_ptr<xlsJBook> view;
    xlsxBook* book = nullptr;

    explicit OpenedPackage(const std::string& path)
    {
        RegisterXlsxReader();
        auto group = std::make_unique<xlsGroup>();
        view = std::make_unique<xlsJBook>(nullptr, group, false, true);
        book = dynamic_cast<xlsxBook*>(view->book());
        EXPECT_NE(book, nullptr);
        EXPECT_EQ(book->package().InitPackage(BString(path.c_str())), 1);
        EXPECT_EQ(book->ReadXlsxMain(), 1);
        for (int s = 0; s < book->getSheetCount(); ++s) {
            int error = 1;
            EXPECT_EQ(book->ReadXlsxPage(s, &error), 1);
        }
    }
};

class XlsxSave : public base_testing::EngineBase {
protected:
    base_testing::ScratchFolder folder;
    base_testing::ScratchFolder fixtures;
    std::string Path(const std::string& name) const { return folder.path() + "/" + name; }
    // The book whose formulas name two other workbooks, as the judge writes it (apart from
    // the saved books).
    std::string LinkedBook()
    {
        const std::string path = fixtures.path() + "/linked.xlsx";
        Judge("linked " + path);
        return path;
    }
};

TEST_F(XlsxSave, AOneSheetBookYieldsExactlyItsPartsAndRelationships)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "one"));
    const std::string path = Path("one.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("parts " + path),
              "[Content_Types].xml\n_rels/.rels\ndocProps/app.xml\ndocProps/core.xml\nxl/_rels/workbook.xml.rels\n"
              "xl/sharedStrings.xml\nxl/styles.xml\nxl/theme/theme1.xml\nxl/workbook.xml\nxl/worksheets/sheet1.xml\n"
              "rId1 worksheet worksheets/sheet1.xml\nrId2 theme theme/theme1.xml\nrId3 styles styles.xml\n"
              "rId4 sharedStrings sharedStrings.xml\n");
    EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"one.xlsx"});
}

// An array formula is written once, at its first cell, over its range; the other cells of
// the range hold their results only.
TEST_F(XlsxSave, ArrayFormulasAreWrittenOverTheirRanges)
{
    FormulaBook b;
    for (const char* cell : {"A1", "A2", "A3"}) {
        ASSERT_TRUE(b.Set(cell, std::string(1, cell[1])));
    }
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(b.book.get());
    ASSERT_TRUE(engine->setArrayFormula(b.sheet, 0, 3, 2, 3, BString("A1:A3*2")));
    ASSERT_TRUE(engine->setArrayFormula(b.sheet, 0, 4, 0, 4, BString("SUM(A1:A3*A1:A3)")));
    b.book->recalc();
    const std::string path = Path("array.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("array " + path),
              "D1 array D1:D3 A1:A3*2 2\nD2 - - - 4\nD3 - - - 6\nE1 array E1:E1 SUM(A1:A3*A1:A3) 14\n");
}

// A book's array formulas, over one cell and over three, are read over their ranges: the
// values we compute are LibreOffice's, and LibreOffice computes from the book we save what
// it computes from the book read (a plain formula would give 10 for the sum).
TEST_F(XlsxSave, ArrayFormulasReadAreComputedAndSavedAsLibreOfficeDoes)
{
    const std::string theirs = fixtures.path() + "/arrays.xlsx";
    Judge("arrays " + theirs);
    OpenedPackage opened(theirs);
    opened.book->recalc();
    xlsSheet* sheet = opened.book->getSheet(0);
    std::string values;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 6; ++c) {
            values += (c > 0 ? "," : "") + Utf8Of(sheet->getFormattedText(r, c));
        }
        values += "\n";
    }
    const std::string ours = Path("arrays.xlsx");
    ASSERT_EQ(Save(opened.book, ours), 1);
    base_testing::ScratchFolder converted;
    ConvertToCsv(converted, "theirs", {theirs});
    ConvertToCsv(converted, "ours", {ours});
    const std::string expected = converted.Read("theirs/arrays.csv");
    EXPECT_EQ(expected, "1,,10,,140,10\n2,,20,,,40\n3,,30,,,90\n");
    EXPECT_EQ(values, expected);
    EXPECT_EQ(converted.Read("ours/arrays.csv"), expected);
    // Read again, where the range's other cells come with their values: they keep the formula.
    OpenedPackage again(ours);
    for (int r = 0; r < 3; ++r) {
        const xlsCell* cell = again.book->getSheet(0)->getCell(r, 5);
        ASSERT_NE(cell, nullptr) << r;
        std::vector<int> range(4);
        ASSERT_TRUE(cell->getArrayRange(&range[0], &range[1], &range[2], &range[3])) << r;
        EXPECT_EQ(range, std::vector<int>({0, 5, 2, 5}));
        EXPECT_EQ(cell->getNumber(), (r + 1) * (r + 1) * 10.0);
    }
}

// An array formula over more cells than a sheet makes room for (its few bytes could ask for
// the whole grid), or over a range that does not start at its cell, stays on its own cell;
// the first is reported as a sheet read short, and the other formulas are read whole.
TEST_F(XlsxSave, AnArrayFormulaPastItsRoomOrNotStartingAtItsCellStaysOnIt)
{
    const std::string theirs = fixtures.path() + "/beyond.xlsx";
    Judge("arrays " + theirs + " beyond");
    g_FennikThreadAtom.errorCode = 0;
    OpenedPackage opened(theirs);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, xlsxSheet::kBeyondLimits);
    const xlsSheet* sheet = opened.book->getSheet(0);
    const struct {
        int row, col;
        std::vector<int> range;
    } kArrays[] = {{0, 6, {0, 6, 0, 6}}, {1, 7, {1, 7, 1, 7}}, {2, 5, {0, 5, 2, 5}}};
    for (const auto& a : kArrays) {
        const xlsCell* cell = sheet->getCell(a.row, a.col);
        ASSERT_NE(cell, nullptr) << a.row << " " << a.col;
        std::vector<int> range(4);
        ASSERT_TRUE(cell->getArrayRange(&range[0], &range[1], &range[2], &range[3]));
        EXPECT_EQ(range, a.range) << a.row << " " << a.col;
    }
    EXPECT_EQ(sheet->getCell(1, 6), nullptr);
    EXPECT_EQ(sheet->getCell(0, 7), nullptr);
}

// Texts holding characters XML cannot hold, and a literal "_x0041_", read from shared
// strings, a rich text's runs and inline strings as the characters the format's escapes
// stand for; saved, escaped again: openpyxl reads the escapes (it decodes only that of a
// literal one) and LibreOffice the same texts as from the book read.
TEST_F(XlsxSave, EscapedTextsAreReadAsTheirCharactersAndSavedEscaped)
{
    Judge("escaped " + fixtures.path());
    const std::vector<std::string> texts = {
        "ctl\x01x\x1F"
        "e",
        "lit_x0041_end", "tab\tand\x7F"};
    const std::vector<std::string> names = {"shared", "inline"};
    std::vector<std::string> theirs;
    std::vector<std::string> ours;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        theirs.push_back(fixtures.path() + "/" + name + ".xlsx");
        OpenedPackage opened(theirs.back());
        xlsSheet* sheet = opened.book->getSheet(0);
        for (size_t r = 0; r < texts.size(); ++r) {
            EXPECT_EQ(Utf8Of(sheet->getFormattedText(static_cast<int>(r), 0)), texts[r]) << r;
        }
        std::string stored = "A1 'ctl_x0001_x_x001F_e'\nA2 'lit_x0041_end'\nA3 'tab\\tand\\x7f'\n";
        if (name == "shared") {
            EXPECT_EQ(Utf8Of(sheet->getFormattedText(3, 0)),
                      "r\x02"
                      "b\x1F_x0042_");
            stored += "A4 'r_x0002_b_x001F__x0042_'\n";
        }
        ours.push_back(Path(name + ".xlsx"));
        ASSERT_EQ(Save(opened.book, ours.back()), 1);
        EXPECT_EQ(Judge("texts " + ours.back()), stored);
    }
    base_testing::ScratchFolder converted;
    ConvertToCsv(converted, "theirs", theirs);
    ConvertToCsv(converted, "ours", ours);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(converted.Read("ours/" + name + ".csv"), converted.Read("theirs/" + name + ".csv"));
        EXPECT_NE(converted.Read("ours/" + name + ".csv").find("ctl\x01x\x1F"), std::string::npos);
    }
}

// Infinities and NaN, which a binary workbook can hold, are saved as the error #NUM!, in
// cells and as formula results: no reader takes "inf" or "nan" for a number.
TEST_F(XlsxSave, NumbersWithoutATextAreSavedAsErrors)
{
    FormulaBook b;
    b.sheet->setNumber(0, 0, std::numeric_limits<double>::infinity());
    b.sheet->setNumber(1, 0, -std::numeric_limits<double>::infinity());
    b.sheet->setNumber(2, 0, std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE(b.Set("B1", "=A1"));
    b.book->recalc();
    b.sheet->getCell(0, 1)->setValue(std::numeric_limits<double>::infinity());
    const std::string path = Path("infinite.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    for (const char* cell : {"A1", "A2", "A3"}) {
        EXPECT_EQ(Judge("raw " + path + " 1 " + cell), "t=e v=#NUM! f=None\n") << cell;
    }
    EXPECT_EQ(Judge("raw " + path + " 1 B1"), "t=e v=#NUM! f=A1\n");
    EXPECT_EQ(Judge("cells " + path + " values"),
              "sheet Sheet1 visible\n"
              "A1 str '#NUM!' General - - 10.0 Times New Roman None - None\n"
              "B1 str '#NUM!' General - - 10.0 Times New Roman None - None\n"
              "A2 str '#NUM!' General - - 10.0 Times New Roman None - None\n"
              "A3 str '#NUM!' General - - 10.0 Times New Roman None - None\n");
}

// Replace all through the frame, as the viewer's find and replace reaches it, counts the cells
// it changed: the saved package holds as many with the replacement, as openpyxl reads them.
TEST_F(XlsxSave, ReplaceAllsCountIsTheCellsOpenpyxlReadsReplaced)
{
    auto frame = std::make_unique<xlsFrame>();
    frame->FrameInit();
    int status = 1;
    ASSERT_EQ(frame->read(nullptr, nullptr, &status, true), 1);
    frame->OnSetEditViewMode(xlsFrame::kEditMode, 0, 0, 0);
    xlsSheet* sheet = frame->sheet();
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 7; ++col) {
            // 49 cells in rows 0 to 6 hold the text once or twice; the rest none of it.
            sheet->setText(row, col, BString(row < 7 ? (col % 2 == 0 ? "a-b" : "a-b-c") : "abc"));
        }
    }
    BString find("-");
    BString replacement("+");
    EXPECT_EQ(frame->OnFind(find, replacement, nullptr, nullptr, xlsFindReplaceInfo::kReplaceAll, 1, 0, nullptr), 49);
    const std::string path = Path("replaced.xlsx");
    ASSERT_EQ(Save(frame->book(), path), 1);
    frame.reset();  // before the engine's heap goes
    const std::string cells = Judge("cells " + path);
    int replaced = 0;
    int untouched = 0;
    for (size_t at = 0; (at = cells.find('\n', at)) != std::string::npos; ++at) {
        const size_t start = cells.rfind('\n', at - 1) + 1;
        const std::string line = cells.substr(start, at - start);
        replaced += line.find(" str 'a+b'") != std::string::npos || line.find(" str 'a+b+c'") != std::string::npos;
        untouched += line.find("'abc'") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(replaced, 49) << cells;
    EXPECT_EQ(untouched, 21) << cells;
    EXPECT_EQ(cells.find("'a-"), std::string::npos) << "a match was left";
}

// A logical constant is kept as the text it shows; one a formula computes is a boolean.
TEST_F(XlsxSave, TrueTypedIsASharedStringAndTrueComputedABoolean)
{
    FormulaBook b;
    b.sheet->setLogical(0, 0, true);
    ASSERT_TRUE(b.Set("B1", "=1=1"));
    ASSERT_TRUE(b.Set("C1", "same"));
    ASSERT_TRUE(b.Set("C2", "same"));
    b.book->recalc();
    const std::string path = Path("logical.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("raw " + path + " 1 A1"), "t=s v=0 f=None\n");
    EXPECT_EQ(Judge("raw " + path + " 1 B1"), "t=b v=1 f=1=1\n");
    // Equal texts are not merged: each cell has its own entry.
    EXPECT_EQ(Judge("raw " + path + " 1 C1"), "t=s v=1 f=None\n");
    EXPECT_EQ(Judge("raw " + path + " 1 C2"), "t=s v=2 f=None\n");
    EXPECT_EQ(Judge("cells " + path),
              "sheet Sheet1 visible\n"
              "A1 str 'TRUE' General - - 10.0 Times New Roman None - None\n"
              "B1 str '=1=1' General - - 10.0 Times New Roman None - None\n"
              "C1 str 'same' General - - 10.0 Times New Roman None - None\n"
              "C2 str 'same' General - - 10.0 Times New Roman None - None\n");
}

// Values, formats, fonts, merges, widths, margins and heights as openpyxl reads them, and the
// values LibreOffice computes again from the saved formulas. A width counts the digits of the
// book's first font, as the format does; the margins are the sheet's own.
TEST_F(XlsxSave, OpenpyxlAndLibreOfficeReadTheSavedBook)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "12.5"));
    ASSERT_TRUE(b.Set("A2", "0.1"));
    ASSERT_TRUE(b.Set("A3", "=A1*2+A2"));
    b.sheet->setText(0, 1, BString::fromLatin1("caf\xe9"));
    ASSERT_TRUE(b.Set("B3", "=B1&\"!\""));
    b.book->recalc();
    b.sheet->addMergeCell(new xlsMergedCells(4, 0, 5, 1));
    b.sheet->getColInfos()->setSize(2, 2, 1800, false, false);
    b.sheet->getRowInfos()->setSize(1, 1, 600, false, false);
    xlsPrintInfo* print = b.sheet->getPrintInfo();
    print->m_leftMargin = 0.25;
    print->m_rightMargin = 1.5;
    print->m_topMargin = 0.4;
    print->m_bottomMargin = 2.0;
    print->m_headerMargin = 0.125;
    print->m_footerMargin = 0.75;
    const std::string path = Path("values.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    const std::string cells = Judge("cells " + path);
    EXPECT_NE(cells.find("A1 float 12.5 General"), std::string::npos) << cells;
    EXPECT_NE(cells.find("A3 str '=A1*2+A2'"), std::string::npos) << cells;
    EXPECT_NE(cells.find("B1 str 'café'"), std::string::npos) << cells;
    EXPECT_NE(cells.find("merge A5:B6"), std::string::npos) << cells;
    EXPECT_NE(cells.find("height 2 30.0"), std::string::npos) << cells;
    const auto width = [&](double twips) {
        char text[16];
        std::snprintf(text, sizeof(text), "=%.1f", twips / b.book->measureDigitTwips());
        return std::string(text);
    };
    std::string widths = "sheet Sheet1 widths";
    for (char letter = 'A'; letter <= 'L'; ++letter) {
        widths += std::string(" ") + letter + width(letter == 'C' ? 1800 : b.sheet->getDefaultColWidth());
    }
    EXPECT_EQ(Judge("layout " + path), widths + "\nmargins 0.250 1.500 0.400 2.000 0.125 0.750\n");

    base_testing::ScratchFolder converted;
    ConvertToCsv(converted, "ours", {path});
    EXPECT_EQ(converted.Read("ours/values.csv"), "12.5,café\n0.1,\n25.1,café!\n");
}

// A font of a fraction of a point keeps it, and the file's first font is the one its column
// widths count in: read back, the book's first font is 10.5 points and a column as wide.
TEST_F(XlsxSave, AFontsFractionOfAPointAndTheColumnsItsDigitCountsAreKept)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "one"));
    b.book->getFont(0)->setFontName(BString("Liberation Sans"));
    b.book->getFont(0)->m_height = 210;
    b.sheet->getColInfos()->setSize(2, 2, 1800, false, false);
    const std::string path = Path("fraction.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    OpenedPackage opened(path);
    ASSERT_NE(opened.book, nullptr);
    const xlsFont* first = opened.book->getFont(opened.book->fileFirstFont());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_height, 210);
    EXPECT_NEAR(opened.book->getSheet(0)->getColWidth(2), 1800, 1);
}

// Justified text is saved as justified and read back so (the binary format's code 5), where
// both sides took it for left.
TEST_F(XlsxSave, JustifiedTextIsSavedAndReadAsJustified)
{
    constexpr int kJustified = 5;
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "one two three"));
    auto* justified = static_cast<xlsSSFormat*>(b.book->getFormat(b.sheet->getCell(0, 0)->getFormat())->clone(nullptr));
    justified->setHorizontalAlignment(kJustified);
    b.sheet->getCell(0, 0)->setFormat(b.book->newFormat(justified));
    const std::string path = Path("justified.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    OpenedPackage opened(path);
    ASSERT_NE(opened.book, nullptr);
    const xlsSheet* sheet = opened.book->getSheet(0);
    EXPECT_EQ(opened.book->getFormat(sheet->getCell(0, 0)->getFormat())->getHorizontalAlignment(), kJustified);
    EXPECT_NE(Judge("part " + path + " xl/styles.xml").find("horizontal=\"justify\""), std::string::npos);
}

// Two sheets whose background is one picture: one media file and one content type, each
// sheet's relationship part naming it under its own id.
TEST_F(XlsxSave, TwoSheetsSharingAPictureWriteOneMediaFile)
{
    FormulaBook b;
    b.book->setNumSheets(3);
    const int index = AddPngPicture(*b.book);
    b.book->getSheet(0)->setBGImageIndex(index);
    b.book->getSheet(2)->setBGImageIndex(index);
    const std::string path = Path("pictures.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    const std::string parts = Judge("parts " + path);
    EXPECT_NE(parts.find("xl/media/image1.png\n"), std::string::npos) << parts;
    EXPECT_EQ(parts.find("image2"), std::string::npos) << parts;
    EXPECT_EQ(Judge("pictures " + path),
              "png image/png\nsheet1 rId1 ../media/image1.png\nsheet3 rId1 ../media/image1.png\n");
}

// A chart's series naming cells of another workbook (openpyxl's "[1]Prices!$B$2:$B$3") keep
// that book's number and sheet, and show the points the file cached, not this book's cells of
// the range; the save writes the book's prefix before each reference, which openpyxl reads back.
TEST_F(XlsxSave, ChartSeriesOfAnotherWorkbookAreSavedWithItsPrefix)
{
    const std::string theirs = fixtures.path() + "/linked-chart.xlsx";
    Judge("linked-chart " + theirs);
    OpenedPackage opened(theirs);
    xlsShapeChart* chart = chart_testing::FirstChart(opened.book->getSheet(0));
    ASSERT_NE(chart, nullptr);
    xlsCalValue* values = chart->getSeriesData(0)->getCalValue(xlsSeriesData::kValues);
    EXPECT_TRUE(values->isExternal());
    EXPECT_EQ(Utf8(values->getExternalSource()), "1");
    EXPECT_EQ(Utf8(values->getExternalSheet()), "Prices");
    // The points are the cache: this book has no cells there.
    ASSERT_EQ(values->getDataPointCount(), 2);
    ASSERT_NE(values->getDataPoint(0), nullptr);
    EXPECT_EQ(values->getDataPoint(0)->getNumber(), 42.5);
    EXPECT_TRUE(chart->getExternSheetName().isEmpty()) << "another book's sheet is none of this book's";
    const std::string ours = Path("ours.xlsx");
    ASSERT_EQ(Save(opened.book, ours), 1);
    EXPECT_EQ(Judge("chart-references " + ours),
              "name '[1]Prices'!$B$1 Price\ncategories '[1]Prices'!$A$2:$A$3 north south\n"
              "values '[1]Prices'!$B$2:$B$3 42.5 7.0\n");
    EXPECT_EQ(Judge("links " + ours).find("link prices.xlsx External Prices\n"), 0u);
}

// The links of a package's book are saved as they were read: openpyxl reads the same files,
// sheets, cached values and formulas (the model quotes the sheet it names), LibreOffice the
// same linked sheets, caches and formulas as from the book read, and the links take the
// workbook's relationship numbers after the theme.
TEST_F(XlsxSave, LinksToOtherWorkbooksAreSavedAsTheyWereRead)
{
    const std::string theirs = LinkedBook();
    OpenedPackage opened(theirs);
    const std::string ours = Path("ours.xlsx");
    ASSERT_EQ(Save(opened.book, ours), 1);
    EXPECT_EQ(Judge("links " + ours),
              "link prices.xlsx External Prices\ncached 0 B2 None 42.5\ncached 0 C2 b 1\n"
              "link names.xlsx External Names\ncached 0 A2 str text\ncached 0 B2 None 1.5e-07\n"
              "A1 ='[1]Prices'!B2\nB1 7\nA2 ='[1]Prices'!C2\nA3 ='[2]Names'!A2\nA4 ='[2]Names'!B2*2\n");
    const std::string parts = Judge("parts " + ours);
    EXPECT_NE(parts.find("rId3 externalLink externalLinks/externalLink1.xml\n"
                         "rId4 externalLink externalLinks/externalLink2.xml\n"
                         "rId6 styles styles.xml\nrId7 sharedStrings sharedStrings.xml\n"),
              std::string::npos)
        << "no cell to list: no calculation chain, its number kept\n"
        << parts;
    EXPECT_EQ(parts.find("calcChain"), std::string::npos) << parts;
    base_testing::ScratchFolder converted;
    ConvertToFods(converted, {ours, theirs});
    const std::string office_links = Judge("office-links " + converted.path() + "/ours.fods");
    EXPECT_EQ(office_links, Judge("office-links " + converted.path() + "/linked.fods"));
    EXPECT_EQ(office_links,
              "link prices.xlsx Prices\n  float 42.5\n  float 1\nlink names.xlsx Names\n  string text\n"
              "  float 1.5E-007\nformula of:=['prices.xlsx'#$Prices.B2]\nformula of:=['prices.xlsx'#$Prices.C2]\n"
              "formula of:=['names.xlsx'#$Names.A2]\nformula of:=['names.xlsx'#$Names.B2]*2\n");

    // A formula kept only as its text is listed by the chain, first of its sheet with the
    // sheet's number, and written as the formula it was.
    opened.book->getSheet(0)->getCell(0, 1)->setFormulaErr(BString("=[3]Gone!A1"));
    ASSERT_EQ(Save(opened.book, ours), 1);
    const std::string chained = Judge("links " + ours);
    EXPECT_NE(chained.find("B1 =[3]Gone!A1\n"), std::string::npos) << chained;
    EXPECT_NE(chained.find("chain B1 1\n"), std::string::npos) << chained;
    EXPECT_NE(Judge("parts " + ours).find("rId5 calcChain calcChain.xml\nrId6 styles"), std::string::npos);
}

// Metafiles are saved inflated (or as they are, when they do not inflate) and a bitmap of the
// drawing store as a PNG of its pixels, the right way up; each with its content type. A
// bitmap that does not decode is no picture of the sheet: the book is saved without it.
TEST_F(XlsxSave, MetafilesAreInflatedAndBitmapsSavedAsPng)
{
    FormulaBook b;
    b.book->setNumSheets(3);
    const std::vector<uint8_t> wmf = Wmf();
    std::vector<uint8_t> emf(44, 1);
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    const std::vector<uint8_t> deflated = Deflated(wmf), dib = TwoByTwoDib();
    b.book->getSheet(0)->setBGImageIndex(AddPicture(*b.book, deflated, 0x216));
    b.book->getSheet(1)->setBGImageIndex(AddPicture(*b.book, emf, 0x3D4));
    b.book->getSheet(2)->setBGImageIndex(AddPicture(*b.book, dib, 0x7A8));
    const std::string path = Path("metafiles.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("pictures " + path),
              "wmf image/x-wmf\nemf image/x-emf\npng image/png\nsheet1 rId1 ../media/image1.wmf\n"
              "sheet2 rId1 ../media/image2.emf\nsheet3 rId1 ../media/image3.png\n");
    const auto hex = [](const std::vector<uint8_t>& bytes) {
        std::string text;
        for (uint8_t byte : bytes) {
            text += "0123456789abcdef"[byte >> 4];
            text += "0123456789abcdef"[byte & 15];
        }
        return text;
    };
    EXPECT_EQ(Judge("media " + path), "xl/media/image1.wmf " + hex(wmf) + "\nxl/media/image2.emf " + hex(emf) +
                                          "\nxl/media/image3.png 2x2 (255, 0, 0) (255, 255, 255) (0, 0, 255) "
                                          "(0, 255, 0)\n");

    std::vector<uint8_t> broken = dib;
    broken[14] = 7;  // seven bits a pixel
    b.book->getSheet(2)->setBGImageIndex(AddPicture(*b.book, broken, 0x7A8));
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("pictures " + path),
              "wmf image/x-wmf\nemf image/x-emf\nsheet1 rId1 ../media/image1.wmf\nsheet2 rId1 ../media/image2.emf\n");
}

// Selections as openpyxl reads them: a view's ranges, active cell and the range holding it;
// each frozen pane's own selection (the active one the view's, the others their first cell,
// the top-left one its cell when that is not A1); the direction of a sheet, panes or none;
// and a protected sheet's stored password hash, openpyxl's hash of the password.
TEST_F(XlsxSave, SelectionsDirectionAndProtectionAreKept)
{
    FormulaBook b;
    b.book->setNumSheets(4);
    xlsSheetViewInfo* views[4];
    for (int i = 0; i < 4; ++i) {
        views[i] = b.book->getSheet(i)->getViewInfo();
    }
    views[0]->getSelection()->setSelection(0, 0, 1, 1, 0, 0);
    views[0]->getSelection()->add(3, 3, 3, 3, 3, 3);
    views[0]->getSelection()->setActiveCell(0, 1, 0);
    views[1]->setFixedRows(2);
    views[1]->getSelection()->setSelection(4, 0);
    views[2]->setFixedRow1(2);
    views[2]->setFixedRows(1);
    views[2]->setFixedCols(1);
    views[2]->m_rightToLeft = true;
    views[2]->getSelection()->setSelection(4, 2);
    views[3]->m_rightToLeft = true;
    b.book->getSheet(3)->setEnableProtection(true, false);
    b.book->getSheet(3)->setProtectionVerifier(0xDAA7);  // "secret"
    const std::string path = Path("selections.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("selections " + path),
              "Sheet1 ltr -\n  None B1 0 A1:B2 D4\n"
              "Sheet2 ltr bottomLeft\n  bottomLeft A5 None A5\n"
              "Sheet3 rtl bottomRight\n  None A3 None A3\n  topRight B3 None B3\n  bottomLeft A4 None A4\n"
              "  bottomRight C5 None C5\n"
              "Sheet4 rtl -\n  None A1 None A1\n");
    EXPECT_EQ(Judge("protection " + path + " secret"),
              "Sheet1 False False\nSheet2 False False\nSheet3 False False\nSheet4 True True\n");
}

// Binary workbooks of LibreOffice, Gnumeric and xlwt, opened by the engine and saved as
// XLSX: openpyxl reads each cell's value, number format, font, fill and border and the
// merged ranges as it reads LibreOffice's own XLSX of the same file, and LibreOffice
// computes the same values from both; the widths and page margins are the ones LibreOffice
// reads from the source.
TEST_F(XlsxSave, BinaryWorkbooksSaveAsLibreOfficeConvertsThem)
{
    const std::string corpus = biff_testing::Corpus();
    const std::vector<std::string> names = {"lo8", "gn8", "xw_rk"};
    // The books that set their columns' widths (xlwt's sets none: each reader draws its own
    // default).
    const size_t widthsSet = 2;
    std::vector<std::string> sources;
    std::vector<std::string> ours;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        sources.push_back(corpus + "/" + name + ".xls");
        writer_testing::Opened opened(sources.back());
        ASSERT_GT(opened.type, 0);
        ours.push_back(Path("saved-" + name + ".xlsx"));
        ASSERT_EQ(Save(opened.book.get(), ours.back()), 1);
    }
    base_testing::ScratchFolder converted;
    const std::vector<std::string> theirs = base_testing::ConvertWithLibreOffice(sources, "xlsx", converted.path());
    // A logical constant is saved as the text it shows (a computed one stays a boolean).
    const std::string typedTrue = "B11 bool True";
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        std::string expected = Lines(Judge("cells " + theirs[i] + " values"), "height ", true);
        if (names[i] == "gn8" && expected.find(typedTrue) != std::string::npos) {
            expected.replace(expected.find(typedTrue), typedTrue.size(), "B11 str 'TRUE'");
        }
        EXPECT_EQ(Lines(Judge("cells " + ours[i] + " values"), "height ", true), expected);
        // The columns are as wide as LibreOffice reads them; the margins are the file's.
        const std::string layout = Judge("layout " + ours[i]);
        if (i < widthsSet) {
            EXPECT_EQ(Lines(layout, "sheet "), Lines(Judge("layout " + theirs[i]), "sheet "));
        }
        EXPECT_EQ(Lines(layout, "margins "), Judge("setup " + sources[i]));
    }
    std::vector<std::string> both = ours;
    both.insert(both.end(), theirs.begin(), theirs.end());
    ConvertToCsv(converted, "csv", both);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(converted.Read("csv/saved-" + name + ".csv"), converted.Read("csv/" + name + ".csv"));
    }
    // LibreOffice prints every column of ours where it prints the source's, to two pixels.
    std::vector<std::string> printed(sources.begin(), sources.begin() + widthsSet);
    printed.insert(printed.end(), ours.begin(), ours.begin() + widthsSet);
    const std::vector<std::string> prints =
        base_testing::ConvertWithLibreOffice(printed, "pdf", converted.path() + "/pdf");
    for (size_t i = 0; i < widthsSet; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Judge("placed " + prints[i] + " " + prints[i + widthsSet]), "");
    }
}

// Rows hidden one in two past the last row that holds cells: each stays hidden, one row
// run of the many the sheet holds to each.
TEST_F(XlsxSave, RowsHiddenPastTheLastCellStayHidden)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "one"));
    for (int r = 10; r < 40000; r += 2) {
        b.sheet->getRowInfos()->setHidden(r, r, true);
    }
    const std::string path = Path("hidden.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("hidden " + path), "Sheet1 19995 [11, 13, 15] [39995, 39997, 39999] None\n");
}

// An object of the sheet at the cells (col1, row1) to (col2, row2), named; the list owns it.
template <typename Object>
Object* Place(xlsSheet* sheet, Object* object, const char* name, int col1, int row1, int col2, int row2)
{
    object->getAnchor().set(row1, col1, row2, col2);
    object->setName(BString(name));
    sheet->getObjList()->add(object);
    return object;
}

// Made as the frame's picture command makes it, through the sheet's object maker.
xlsShapePictureFrame* PlacePicture(xlsSheet* sheet, int image, const char* name, int col, int row)
{
    RegisterSheetShapeObjects();
    auto* picture = dynamic_cast<xlsShapePictureFrame*>(sheet->createObj(xlsShape::kPictureFrame));
    EXPECT_NE(picture, nullptr);
    if (picture == nullptr) {
        return nullptr;
    }
    picture->getAnchor().set(row, col, row + 1, col + 1);
    picture->setName(BString(name));
    picture->getBrush()->setPattern(xlsBrush::kPictureFill);
    picture->getBrush()->setImageIndex(image);
    return picture;
}

xlsGRObject* PlaceShape(xlsSheet* sheet, int shapeType, const char* name, int col, int row)
{
    xlsGRObject* shape = xlsPresetShape::createPresetShape(shapeType, sheet);
    EXPECT_NE(shape, nullptr) << shapeType;
    return Place(sheet, shape, name, col, row, col + 2, row + 2);
}

// What the model holds of a sheet's drawing objects, back to front: kind, name, group, anchor,
// flips and turn, fill and line as RGB.
std::string ObjectsOf(xlsBook& book, int sheetIndex)
{
    std::ostringstream out;
    xlsPalette* palette = book.getPalette();
    const auto rgb = [&](int32_t index) { return palette->getRGB(index) & 0xFFFFFF; };
    xlsGRIterator objects(book.getSheet(sheetIndex)->getObjList());
    for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next()) {
        const xlsPosRange& anchor = object->getAnchor();
        out << std::hex << object->getType() << " " << std::dec << object->getShapeType() << " "
            << object->getName().latin1() << " in "
            << (object->getParent() != nullptr ? object->getParent()->getName().latin1() : "-") << " at "
            << anchor.getCol1() << "," << anchor.getRow1() << "+" << anchor.m_left << "," << anchor.m_top << " to "
            << anchor.getCol2() << "," << anchor.getRow2() << "+" << anchor.m_right << "," << anchor.m_bottom
            << " flip " << object->getFlipCode() << " turn " << object->getRotation() << " fill "
            << object->getBrush()->getPattern() << " " << std::hex << rgb(object->getBrush()->getFillColor())
            << " line " << std::dec << object->getPen()->getStyle() << " " << object->getPen()->getWeight() << " "
            << std::hex << rgb(object->getPen()->getColor()) << std::dec << " image "
            << (object->getBrush()->getImageIndex() >= 0 ? "yes" : "no") << "\n";
    }
    return out.str();
}

// A book's drawing, read and saved: LibreOffice shows the same shapes, groups, connector and
// picture, at the same places and sizes, with the same fills, lines, arrow heads, flips and
// turns as in the book read; openpyxl finds the picture at its cell; our reader reads back
// the objects it read from the book.
TEST_F(XlsxSave, ADrawingIsSavedAsItWasRead)
{
    const std::string theirs = fixtures.path() + "/drawn.xlsx";
    Judge("drawn " + theirs);
    OpenedPackage opened(theirs);
    const std::string ours = Path("ours.xlsx");
    ASSERT_EQ(Save(opened.book, ours), 1);
    const std::string anchors = Judge("anchors " + ours);
    EXPECT_EQ(anchors, Judge("anchors " + theirs));
    EXPECT_NE(anchors.find("Shapes image TwoCellAnchor 0 457200 8 0 0 40 40\n"), std::string::npos) << anchors;
    EXPECT_NE(anchors.find("twoCellAnchor 0 914400 4 0 0 2743200 5 0 grpSp clientData\n"), std::string::npos)
        << anchors;
    base_testing::ScratchFolder converted;
    ConvertToFods(converted, {ours, theirs});
    const std::string shapes = Judge("office-shapes " + converted.path() + "/ours.fods");
    EXPECT_EQ(shapes, Judge("office-shapes " + converted.path() + "/drawn.fods"));
    EXPECT_NE(shapes.find("g - - - -\n  custom-shape ooxml-ellipse"), std::string::npos) << shapes;
    OpenedPackage again(ours);
    EXPECT_EQ(ObjectsOf(*again.book, 0), ObjectsOf(*opened.book, 0));
}

// GIF and TIFF pictures read from a package are saved as they were, in their own media types.
TEST_F(XlsxSave, GifAndTiffPicturesAreSavedInTheirOwnTypes)
{
    for (const std::string format : {"gif", "tiff"}) {
        SCOPED_TRACE(format);
        const std::string theirs = fixtures.path() + "/drawn-" + format + ".xlsx";
        Judge("drawn " + theirs + " " + format);
        OpenedPackage opened(theirs);
        const std::string ours = Path("ours-" + format + ".xlsx");
        ASSERT_EQ(Save(opened.book, ours), 1);
        EXPECT_NE(Judge("parts " + ours).find("xl/media/image1." + format + "\n"), std::string::npos);
        const std::string types = Judge("part " + ours + " [Content_Types].xml");
        EXPECT_NE(types.find("Extension=\"" + format + "\" ContentType=\"image/" + format + "\""), std::string::npos)
            << types;
        EXPECT_NE(Judge("anchors " + ours).find("Shapes image TwoCellAnchor 0 457200 8 0 0 40 40\n"),
                  std::string::npos);
    }
}

// Objects of the model as the drawing writes them: a chart before the pictures takes the first
// relationship, two pictures of one image share the next, a preset's name is the first of its
// number (53 two ribbons), a gradient's angle is its style's turned by its variant, text is
// cut into paragraphs at its breaks, an object without a name gets its kind's, a freeform its
// own path, which LibreOffice draws, and WordArt its fill on its letters.
TEST_F(XlsxSave, ObjectsOfTheModelAreWrittenAsTheirDrawingElements)
{
    FormulaBook b;
    const int image = AddPngPicture(*b.book);
    Place(b.sheet, new xlsShapeChart(b.sheet), "Chart", 0, 0, 4, 8);
    PlacePicture(b.sheet, image, "First", 5, 0);
    PlacePicture(b.sheet, image, "Second", 7, 0);
    PlaceShape(b.sheet, 53, "Ribbon", 0, 10);
    xlsGRObject* gradient = PlaceShape(b.sheet, 1, "Shade", 3, 10);
    gradient->getBrush()->setPattern(70);
    gradient->getBrush()->setGradientAngAndScale(-1, false);
    gradient->getBrush()->setGradientVariant(3, 2);
    xlsGRObject* text = PlaceShape(b.sheet, 1, "", 6, 10);
    text->setText(BString("one\r\ntwo"));
    text->setHasText(true);
    text->setTextAlign(0x04 | 0x20);  // the file's codes: centred across and down
    auto* freeform = Place(b.sheet, new xlsShape(b.sheet), "Triangle", 9, 10, 11, 12);
    freeform->setShapeType(206);
    BArray<_tagShapeVertices> vertices;
    for (const auto& [x, y] : {std::pair{0, 1000}, {500, 0}, {1000, 1000}}) {
        vertices.Add(_tagShapeVertices{0, x, 0, y});
    }
    BArray<_tagShapeSegment> segments;
    for (const auto& [kind, count] : {std::pair{xls_segments::kMoveTo, 1},
                                      {xls_segments::kLineTo, 2},
                                      {xls_segments::kClose, 1},
                                      {xls_segments::kEnd, 1}}) {
        segments.Add(_tagShapeSegment{kind, static_cast<uint16_t>(count), 0});
    }
    freeform->setOwnGeometry(BRect(0, 0, 1000, 1000), vertices, segments);
    auto* art = Place(b.sheet, new xlsShape(b.sheet), "Art", 12, 10, 14, 12);
    art->setShapeType(136);
    art->setText(BString("Art"));
    art->getBrush()->setPattern(1);
    art->getBrush()->setFillColor(0x010000FF);  // red, as an RGB value
    const std::string path = Path("objects.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    const std::string drawing = Judge("part " + path + " xl/drawings/drawing1.xml");
    EXPECT_NE(drawing.find(" name=\"Chart\">"), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("name=\"First\""), std::string::npos) << drawing;
    const std::string relations = Judge("part " + path + " xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_NE(relations.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                             "chart\" Target=\"../charts/chart1.xml\""),
              std::string::npos)
        << relations;
    EXPECT_EQ(relations.find("rId3"), std::string::npos) << relations;
    for (const char* element :
         {"r:id=\"rId1\"></c:chart>", "<a:blip r:embed=\"rId2\" cstate=\"print\"></a:blip>",
          "<a:prstGeom prst=\"leftRightRibbon\">", "<a:lin ang=\"13500000\" scaled=\"0\">",
          "<a:bodyPr vertOverflow=\"clip\" wrap=\"square\" rtlCol=\"0\" anchor=\"ctr\">",
          "<a:pPr algn=\"ctr\"></a:pPr><a:r><a:rPr lang=\"ko-KR\" altLang=\"en-US\" sz=\"1000\"></a:rPr>"
          "<a:t>one</a:t></a:r></a:p><a:p>",
          "<a:t>two</a:t>", "name=\"Rectangle 6\"",
          "<a:path w=\"1000\" h=\"1000\"><a:moveTo><a:pt x=\"0\" y=\"1000\"></a:pt></a:moveTo><a:lnTo><a:pt x=\"500\" "
          "y=\"0\"></a:pt></a:lnTo><a:lnTo><a:pt x=\"1000\" y=\"1000\"></a:pt></a:lnTo><a:close></a:close></a:path>",
          "<a:prstGeom "
          "prst=\"rect\"><a:avLst></a:avLst></a:prstGeom><a:noFill></a:noFill><a:ln><a:noFill></a:noFill></a:ln>"
          "</xdr:spPr><xdr:txBody><a:bodyPr vertOverflow=\"clip\" wrap=\"square\" rtlCol=\"0\" "
          "anchor=\"t\"><a:prstTxWarp "
          "prst=\"textPlain\">",
          "<a:solidFill><a:srgbClr val=\"FF0000\"></a:srgbClr></a:solidFill></a:rPr><a:t>Art</a:t>"}) {
        EXPECT_NE(drawing.find(element), std::string::npos) << element << "\n" << drawing;
    }
    const std::string parts = Judge("parts " + path);
    EXPECT_NE(parts.find("xl/drawings/drawing1.xml\n"), std::string::npos) << parts;
    EXPECT_NE(parts.find("xl/charts/chart1.xml\n"), std::string::npos) << parts;
    base_testing::ScratchFolder converted;
    ConvertToFods(converted, {path});
    const std::string shapes = Judge("office-shapes " + converted.path() + "/objects.fods");
    EXPECT_NE(shapes.find("path=M 0 1000 L 500 0 1000 1000 Z N"), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("ooxml-leftRightRibbon"), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("frame image"), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("fill=gradient"), std::string::npos) << shapes;
    EXPECT_NE(shapes.find(" one/two\n"), std::string::npos) << shapes;
}

// A save whose file calls fail at each step in turn (open, write, sync, rename) reports the
// failure, keeps the target's bytes and leaves nothing beside it or in the engine's
// temporary folder; a save that outlives a failure put a whole package in place.
TEST_F(XlsxSave, AFailedFileCallKeepsTheTargetAndLeavesNothing)
{
    // A book of every part: its links and calculation chain, a metafile inflated, a bitmap
    // encoded as PNG and a drawing are more parts to fail.
    OpenedPackage opened(LinkedBook());
    xlsxBook* book = opened.book;
    book->getSheet(0)->getCell(0, 1)->setFormulaErr(BString("=[3]Gone!A1"));
    book->getSheet(0)->setText(5, 0, BString("kept"));
    book->setNumSheets(2);
    book->getSheet(1)->setNumber(0, 0, 3);
    book->getSheet(0)->setBGImageIndex(AddPicture(*book, Deflated(Wmf()), 0x216));
    book->getSheet(1)->setBGImageIndex(AddPicture(*book, TwoByTwoDib(), 0x7A8));
    // A drawing of a shape, a picture and a chart: the drawing, its relationships and the
    // chart part are more parts.
    PlaceShape(book->getSheet(1), 3, "Oval", 1, 1);
    PlacePicture(book->getSheet(1), book->getSheet(1)->getBGImageIndex(), "Dib", 4, 1);
    Place(book->getSheet(1), new xlsShapeChart(book->getSheet(1)), "Chart", 6, 1, 10, 8);
    base_testing::ScratchFolder temporary;
    static const std::string engineTemporary = TqGetTempPath();
    const std::string sweptTemporary = temporary.path() + "/";
    porting::SetTempPath(sweptTemporary.c_str());
    const std::string path = Path("target.xlsx");
    for (const auto& [call, sticky] : {std::pair{porting::FileCall::Open, false},
                                       {porting::FileCall::Write, false},
                                       {porting::FileCall::Sync, false},
                                       {porting::FileCall::Rename, false},
                                       {porting::FileCall::Open, true},
                                       {porting::FileCall::Write, true}}) {
        int failures = 0;
        const std::string sweep =
            "XlsxSaveFileCalls/" + std::to_string(static_cast<int>(call)) + (sticky ? "/from" : "");
        // The bound only stops a save that never ends: a walk that stopped short would never
        // fail the last parts and the package's commit, where the save ends.
        for (case_sample::Walk walk(sweep, 12); walk.step() < 100000;) {
            const long n = walk.step();
            SCOPED_TRACE(testing::Message()
                         << "call " << static_cast<int>(call) << (sticky ? " from" : "") << " number " << n);
            folder.Write("target.xlsx", "the old file");
            porting::FailFileCall(call, n, sticky);
            const int result = Save(book, path);
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"target.xlsx"});
            EXPECT_EQ(base_testing::EntriesOf(temporary.path()), std::set<std::string>{});
            if (!failed || result == 1) {
                EXPECT_EQ(result, 1);
                const std::string parts = Judge("parts " + path);
                for (const char* part :
                     {"xl/calcChain.xml", "xl/charts/chart1.xml", "xl/drawings/drawing1.xml",
                      "xl/drawings/_rels/drawing1.xml.rels", "xl/externalLinks/_rels/externalLink2.xml.rels",
                      "xl/externalLinks/externalLink2.xml", "xl/media/image1.wmf", "xl/media/image2.png",
                      "xl/worksheets/sheet2.xml"}) {
                    EXPECT_NE(parts.find(std::string(part) + "\n"), std::string::npos) << part;
                }
            } else {
                ++failures;
                EXPECT_EQ(folder.Read("target.xlsx"), "the old file");
            }
            if (!walk.next(failed)) {
                break;
            }
        }
        EXPECT_GT(failures, 0);
    }
    porting::SetTempPath(engineTemporary.c_str());
}

}  // namespace
