// The writer's records: texts cut to their length fields, the two widths of BIFF8
// characters, cells, rows and columns past the grid left out and reported, numbers as RK,
// MULRK or NUMBER, zoom, selection, formulas read back by our reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "book_fixture.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "sheet_text.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "writer_fixture.h"

namespace {

using biff_testing::ScratchFolder;
using writer_testing::BiffRecord;
using writer_testing::OfType;
using writer_testing::Opened;
using writer_testing::Save;
using writer_testing::Substream;
using writer_testing::WorkbookStream;
using Writer = base_testing::EngineBase;

constexpr int kLabel = 0x0204;
constexpr int kContinue = 0x003C;

BString operator+(BString a, const BString& b)
{
    a += b;
    return a;
}

BString Repeated(uint16_t unit, int n)
{
    BString text;
    for (int i = 0; i < n; ++i) {
        text += BChar(unit);
    }
    return text;
}

std::string Path(const std::string& name) { return ScratchFolder() + "/" + name; }

const BiffRecord* LabelAt(const std::vector<BiffRecord>& records, int row, int col)
{
    for (const BiffRecord& record : records) {
        if (record.type == kLabel && record.word(0) == row && record.word(2) == col) {
            return &record;
        }
    }
    return nullptr;
}

TEST_F(Writer, TextsAreCutToWhatTheirLengthFieldsHold)
{
    const BString pair = BString(BChar(static_cast<uint16_t>(0xD83D))) + BString(BChar(static_cast<uint16_t>(0xDE00)));
    struct Case {
        const char* what;
        BString text;
        int biff8;  // characters kept
        int biff5;
    } cases[] = {
        {"40,000 characters", Repeated('a', 40000), 32767, 255},
        {"a pair across the last place", Repeated('b', 32766) + pair, 32766, 255},
        {"a pair across Excel 5's last place", Repeated('c', 254) + pair, 256, 254},
    };
    for (int type : {11, 4}) {
        SCOPED_TRACE(type);
        auto book = book_testing::NewBook();
        for (size_t i = 0; i < std::size(cases); ++i) {
            book->getSheet(0)->setText(static_cast<int>(i), 0, cases[i].text);
        }
        std::string path = Path("texts" + std::to_string(type) + ".xls");
        auto saved = Save(book.get(), type, path);
        ASSERT_EQ(saved.result, 1);
        EXPECT_FALSE(saved.unsupported);
        std::vector<BiffRecord> records = Substream(WorkbookStream(saved.bytes, type), 1);
        Opened back(path);
        ASSERT_EQ(back.type, type);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            int kept = type == 11 ? cases[i].biff8 : cases[i].biff5;
            const BiffRecord* label = LabelAt(records, static_cast<int>(i), 0);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->word(6), kept) << "the length field";
            EXPECT_EQ(back.sheet()->getText(static_cast<int>(i), 0), cases[i].text.left(static_cast<uint32_t>(kept)));
        }
        // A long text goes on in CONTINUE records, each starting with the option byte.
        for (const BiffRecord& record : OfType(records, kContinue)) {
            EXPECT_EQ(record.data[0], 0);
        }
        EXPECT_EQ(OfType(records, kContinue).empty(), type == 4);
    }
}

TEST_F(Writer, Latin1TextsAreEightBitAndOneWiderCharacterMakesTheWholeTextWide)
{
    struct Case {
        BString text;
        int option;
    } cases[] = {
        {BString("plain"), 0},
        {BString("caf") + BString(BChar(static_cast<uint16_t>(0xE9))), 0},
        {BString("caf") + BString(BChar(static_cast<uint16_t>(0xE9))) + BString(BChar(static_cast<uint16_t>(0x100))),
         1},
    };
    auto book = book_testing::NewBook();
    for (size_t i = 0; i < std::size(cases); ++i) {
        book->getSheet(0)->setText(static_cast<int>(i), 0, cases[i].text);
    }
    std::string path = Path("widths.xls");
    auto saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    std::vector<BiffRecord> records = Substream(WorkbookStream(saved.bytes, 11), 1);
    Opened back(path);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const BiffRecord* label = LabelAt(records, static_cast<int>(i), 0);
        ASSERT_NE(label, nullptr);
        const int length = static_cast<int>(cases[i].text.length());
        EXPECT_EQ(label->data[8], cases[i].option) << i;
        EXPECT_EQ(static_cast<int>(label->data.size()), 9 + length * (cases[i].option + 1)) << i;
        EXPECT_EQ(back.sheet()->getText(static_cast<int>(i), 0), cases[i].text);
    }
}

TEST_F(Writer, NamesOfFontsAndSheetsAreCutBeforeAPair)
{
    const BString pair = BString(BChar(static_cast<uint16_t>(0xD83D))) + BString(BChar(static_cast<uint16_t>(0xDE00)));
    auto book = book_testing::NewBook();
    book->getFont(0)->setFontName(Repeated('f', 300));
    book->getFont(1)->setFontName(Repeated('g', 254) + pair);
    auto saved = Save(book.get(), 11, Path("fonts.xls"));
    ASSERT_EQ(saved.result, 1);
    std::vector<BiffRecord> fonts = OfType(Substream(WorkbookStream(saved.bytes, 11), 0), 0x0031);
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].data[14], 255);
    EXPECT_EQ(fonts[1].data[14], 254) << "the pair left whole out";
    // Font 4 is never written: the fifth record is the book's font 5.
    ASSERT_GE(fonts.size(), 5u);
    EXPECT_EQ(static_cast<int>(fonts.size()), book->getFontCount() - 1);
}

TEST_F(Writer, CellsRowsAndRangesPastTheGridAreLeftOutAndReported)
{
    struct Case {
        int type;
        int lastRow;
    } cases[] = {{11, 65535}, {4, 16383}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto book = book_testing::NewBook();
        xlsSheet* sheet = book->getSheet(0);
        sheet->setNumber(c.lastRow, 0, 1);
        sheet->setNumber(c.lastRow + 4465, 0, 2);  // would land on the last row if clamped
        sheet->setNumber(0, 300, 3);
        sheet->setNumber(0, 255, 4);
        sheet->setRowHeight(c.lastRow + 10, c.lastRow + 10, 900, false, false);
        sheet->addMergeCell(new xlsMergedCells(xlsTRange(c.lastRow + 10, 0, c.lastRow + 11, 1)));
        sheet->addMergeCell(new xlsMergedCells(xlsTRange(2, 2, 3, 3)));
        std::string path = Path("grid" + std::to_string(c.type) + ".xls");
        auto saved = Save(book.get(), c.type, path);
        ASSERT_EQ(saved.result, 1);
        EXPECT_TRUE(saved.unsupported);
        Opened back(path);
        ASSERT_EQ(back.type, c.type);
        EXPECT_EQ(back.sheet()->getNumber(c.lastRow, 0, false), 1) << "not overwritten";
        EXPECT_EQ(back.sheet()->getCell(c.lastRow + 4465, 0), nullptr);
        EXPECT_EQ(back.sheet()->getNumber(0, 255, false), 4);
        EXPECT_EQ(back.sheet()->getCell(0, 300), nullptr);
        std::vector<BiffRecord> records = Substream(WorkbookStream(saved.bytes, c.type), 1);
        for (const BiffRecord& row : OfType(records, 0x0208)) {
            EXPECT_LE(row.word(0), c.lastRow);
            EXPECT_NE(row.word(12) & 0x100, 0) << "every ROW has bit 8";
        }
        if (c.type == 11) {
            ASSERT_EQ(back.sheet()->getMergeCellSize(), 1);
            EXPECT_EQ(back.sheet()->getMergedCells(0)->getRow1(), 2);
        }
        // A book that fits is not reported.
        auto fitting = book_testing::NewBook();
        fitting->getSheet(0)->setNumber(c.lastRow, 255, 5);
        auto whole = Save(fitting.get(), c.type, path);
        EXPECT_EQ(whole.result, 1);
        EXPECT_FALSE(whole.unsupported);
    }
}

TEST_F(Writer, AColumnRunToTheSheetsLastColumnEndsOnTheGridsLast)
{
    auto book = book_testing::NewBook();
    book->getSheet(0)->setColWidth(10, xlsSheet::kLastCol, 2000, false);
    book->getSheet(0)->setColWidth(3, 4, 3000, false);
    auto saved = Save(book.get(), 11, Path("columns.xls"));
    ASSERT_EQ(saved.result, 1);
    std::vector<BiffRecord> columns = OfType(Substream(WorkbookStream(saved.bytes, 11), 1), 0x007D);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].word(0), 3);
    EXPECT_EQ(columns[0].word(2), 4);
    EXPECT_EQ(columns[1].word(0), 10);
    EXPECT_EQ(columns[1].word(2), 255);
}

// A width read from a file goes back as the file gave it while the column still has the
// twips it read as, though a lesser width reads as the same twips; a column resized since
// goes back as the least width that reads as its new twips. With no font up, a digit is the
// stand-in of 135 twips: widths 5121 and 5122 both read as 2701.
TEST_F(Writer, AColumnWidthReadFromAFileGoesBackAsItCameUntilTheColumnIsResized)
{
    struct Case {
        int fileWidth;
        int twips;
        int written;
    };
    const Case cases[] = {{5122, 2701, 5122}, {5121, 2701, 5121}, {5122, 2800, 5309}, {0, 2701, 5121}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileWidth);
        SCOPED_TRACE(c.twips);
        auto book = book_testing::NewBook();
        book->getSheet(0)->setColWidth(0, 0, c.twips, false);
        book->getSheet(0)->getColInfos()->getInfo(0)->m_fileSize = c.fileWidth;
        const std::string path = Path("file-width.xls");
        auto saved = Save(book.get(), 11, path);
        ASSERT_EQ(saved.result, 1);
        std::vector<BiffRecord> columns = OfType(Substream(WorkbookStream(saved.bytes, 11), 1), 0x007D);
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_EQ(columns[0].word(4), c.written);
        // Read back and saved again: the same width.
        Opened back(path);
        EXPECT_EQ(back.sheet()->getColWidth(0), c.twips);
        auto again = Save(back.book.get(), 11, Path("file-width-again.xls"));
        EXPECT_EQ(again.bytes, saved.bytes);
    }
}

// Serial numbers are written as they are, so their date system goes with them: a book read
// with 1904 dates saves DATEMODE 1 and reads back so; another saves 0.
TEST_F(Writer, TheDateSystemIsSavedWithTheSerialNumbers)
{
    for (bool from1904 : {true, false}) {
        for (int type : {11, 4}) {
            SCOPED_TRACE(type);
            SCOPED_TRACE(from1904);
            auto book = book_testing::NewBook();
            book->set1904(from1904);
            book->getSheet(0)->setNumber(0, 0, 40000);
            const std::string path = Path("dates" + std::to_string(type) + ".xls");
            auto saved = Save(book.get(), type, path);
            ASSERT_EQ(saved.result, 1);
            std::vector<BiffRecord> mode = OfType(Substream(WorkbookStream(saved.bytes, type), 0), 0x0022);
            ASSERT_EQ(mode.size(), 1u);
            EXPECT_EQ(mode[0].word(0), from1904 ? 1 : 0);
            Opened back(path);
            EXPECT_EQ(back.book->is1904(), from1904);
            EXPECT_EQ(back.sheet()->getNumber(0, 0, false), 40000);
        }
    }
}

// Each drawing object's kind and anchor, in list order.
std::string Drawings(xlsSheet* sheet)
{
    std::string out;
    for (const xlsGRObject* o = sheet->getObjList()->getFirstObj(); o != nullptr; o = o->getNextObject()) {
        const xlsPosRange& at = o->getAnchor();
        out += std::to_string(o->getType()) + ": " + std::to_string(at.getLeftAsInt()) + " " +
               std::to_string(at.getTopAsInt()) + " " + std::to_string(at.getRightAsInt()) + " " +
               std::to_string(at.getBottomAsInt()) + "\n";
    }
    return out;
}

// A save of the private variant carries its version record, one, in the globals, so that its
// workbook stream reads back as the variant it was saved as (its objects, fills and names read
// by that variant's rules, and from 0700 its large grid); the standard versions carry none.
// The variant's saves are the bare stream, which reopens from the file and from its bytes in
// memory with its type, cells and drawings.
TEST_F(Writer, ThePrivateVariantReadsBackAsItWasSaved)
{
    struct Case {
        int type;
        int version;  // the record's, 0 for none
    } cases[] = {{11, 0}, {4, 0}, {12, 0x0600}, {13, 0x0700}, {5, 0x0500}};
    auto book = book_testing::NewBook();
    book->getSheet(0)->setNumber(3, 2, 7);
    // The sheet makes objects for shape types: an ellipse and a line.
    constexpr int kShapeEllipse = 3, kShapeLine = 20;
    ASSERT_NE(book->getSheet(0)->addGRObject(kShapeEllipse, 80, 50, 200, 90), nullptr);
    ASSERT_NE(book->getSheet(0)->addGRObject(kShapeLine, 10, 10, 60, 40), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string path = Path("variant" + std::to_string(c.type) + ".xls");
        auto saved = Save(book.get(), c.type, path);
        ASSERT_EQ(saved.result, 1);
        const bool bare = c.type == 5 || c.type == 12 || c.type == 13;
        EXPECT_EQ(xlsOLEStg::isStg(saved.bytes.data(), static_cast<int>(saved.bytes.size())), !bare);
        const std::vector<uint8_t> stream = bare ? saved.bytes : WorkbookStream(saved.bytes, c.type);
        const std::vector<BiffRecord> version = OfType(Substream(stream, 0), 0x7EEE);
        ASSERT_EQ(version.size(), c.version != 0 ? 1u : 0u);
        if (c.version != 0) {
            ASSERT_EQ(version[0].data.size(), 4u);
            EXPECT_EQ(version[0].word(0) | version[0].word(2) << 16, c.version);
        }
        Opened fromFile(path);
        biff_testing::LoadedBook fromMemory(saved.bytes);
        EXPECT_EQ(fromMemory.fileType, c.type);
        EXPECT_EQ(fromMemory.loaded, 1);
        ASSERT_EQ(fromFile.type, c.type);
        xlsSheet* sheet = fromFile.sheet();
        EXPECT_EQ(sheet->getNumber(3, 2, false), 7);
        EXPECT_EQ(Drawings(sheet), Drawings(book->getSheet(0)));
    }
}

// A page break before a row or column past the version's grid is left out and the save says
// so: Excel 5 holds rows to 16,384, both versions columns to 256.
TEST_F(Writer, PageBreaksPastTheGridAreLeftOutAndReported)
{
    struct Case {
        int type;
        std::vector<int> rowBreaks;
    };
    for (const Case& c : {Case{11, {10, 20000}}, Case{4, {10}}}) {
        SCOPED_TRACE(c.type);
        auto book = book_testing::NewBook();
        xlsPrintInfo* print = book->getSheet(0)->getPrintInfo();
        ASSERT_NE(print, nullptr);
        print->getRowBreaks()->add(10), print->getRowBreaks()->add(20000);
        print->getColBreaks()->add(5), print->getColBreaks()->add(300);
        auto saved = Save(book.get(), c.type, Path("breaks.xls"));
        ASSERT_EQ(saved.result, 1);
        EXPECT_TRUE(saved.unsupported);
        std::vector<BiffRecord> sheet = Substream(WorkbookStream(saved.bytes, c.type), 1);
        std::vector<BiffRecord> rows = OfType(sheet, 0x001B);
        std::vector<BiffRecord> cols = OfType(sheet, 0x001A);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(cols.size(), 1u);
        const size_t step = c.type == 11 ? 6 : 2;
        ASSERT_EQ(rows[0].word(0), static_cast<int>(c.rowBreaks.size()));
        for (size_t i = 0; i < c.rowBreaks.size(); ++i) {
            EXPECT_EQ(rows[0].word(2 + i * step), c.rowBreaks[i]);
        }
        EXPECT_EQ(cols[0].word(0), 1);
        EXPECT_EQ(cols[0].word(2), 5);
    }
}

// Rows after the last row of cells keep their height and their hiding: a run of hidden rows
// is written row by row even where the sheet's default is not hidden.
TEST_F(Writer, RowsPastTheCellsKeepTheirHeightAndHiding)
{
    for (int type : {11, 4}) {
        SCOPED_TRACE(type);
        auto book = book_testing::NewBook();
        xlsSheet* sheet = book->getSheet(0);
        sheet->setNumber(0, 0, 1);
        sheet->setRowHidden(100, 102, true);
        sheet->setRowHeight(200, 201, 900, false, false);
        std::string path = Path("rows" + std::to_string(type) + ".xls");
        ASSERT_EQ(Save(book.get(), type, path).result, 1);
        Opened back(path);
        for (int row : {100, 101, 102}) {
            EXPECT_TRUE(back.sheet()->isRowHidden(row)) << row;
        }
        EXPECT_FALSE(back.sheet()->isRowHidden(103));
        EXPECT_EQ(back.sheet()->getRowHeight(200), 900);
        EXPECT_EQ(back.sheet()->getRowHeight(201), 900);
        EXPECT_EQ(back.sheet()->getRowHeight(202), xlsSheet::kDefaultRowHeight);
    }
}

// Under a hidden default each row among the cells has its record: without one a shown row
// reads hidden by the default, and LibreOffice shows a hidden row there. Past the cells the
// default's rows need none.
TEST_F(Writer, RowsUnderAHiddenDefaultReadAsTheyWereByUsAndLibreOffice)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    sheet->setNumber(20, 0, 2);
    sheet->setRowHidden(5, xlsSheet::kLastRow, true);
    sheet->setRowHidden(30, 31, false);
    const std::string path = Path("hidden-default.xls");
    auto saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    std::vector<BiffRecord> records = Substream(WorkbookStream(saved.bytes, 11), 1);
    EXPECT_EQ(OfType(records, 0x0225).at(0).word(0) & 2, 2) << "the default hides";
    EXPECT_EQ(OfType(records, 0x0208).size(), 32u) << "rows 0 to 31";
    std::string expected(40, '1');
    expected.replace(0, 5, "00000");
    expected.replace(30, 2, "00");
    Opened back(path);
    std::string ours;
    for (int row = 0; row < 40; ++row) {
        ours += back.sheet()->isRowHidden(row) ? '1' : '0';
    }
    EXPECT_EQ(ours, expected);
    const std::string folder = biff_testing::ScratchFolder() + "/hidden-default";
    vorn::tools::run_command("mkdir -p " + folder);
    EXPECT_EQ(biff_testing::RunJudge("hidden_rows_judge.py " + folder + " " + path + " 40"), expected + "\n");
}

// A sparse sheet's rows come from its few held rows and its runs of rows, in order, whether
// a held row sits inside a run, at its edge or between runs.
TEST_F(Writer, ASparseSheetsRowRecordsInterleaveItsHeldRowsWithItsRowRuns)
{
    struct Row {
        int row, firstCol, lastCol;
    };
    struct Case {
        int type;
        std::vector<Row> rows;
    } cases[] = {
        {11,
         {{3, 2, 5}, {10, 0, 0}, {11, 7, 8}, {12, 0, 0}, {39999, 0, 0}, {40000, 1, 2}, {40001, 0, 0}, {65535, 0, 1}}},
        {4, {{3, 2, 5}, {10, 0, 0}, {11, 7, 8}, {12, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto book = book_testing::NewBook();
        xlsSheet* sheet = book->getSheet(0);
        for (auto [row, col] : {std::pair{3, 2}, {3, 4}, {11, 7}, {40000, 1}, {65535, 0}, {70000, 0}, {1048000, 3}}) {
            sheet->setNumber(row, col, row + col);
        }
        sheet->setRowHidden(10, 12, true);
        sheet->setRowHeight(39999, 40001, 900, false, false);
        const std::string path = Path("sparse" + std::to_string(c.type) + ".xls");
        const auto saved = Save(book.get(), c.type, path);
        ASSERT_EQ(saved.result, 1);
        EXPECT_TRUE(saved.unsupported) << "the rows past the grid are reported";
        const std::vector<BiffRecord> rows = OfType(Substream(WorkbookStream(saved.bytes, c.type), 1), 0x0208);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(c.rows[i].row);
            EXPECT_EQ(rows[i].word(0), c.rows[i].row);
            EXPECT_EQ(rows[i].word(2), c.rows[i].firstCol);
            EXPECT_EQ(rows[i].word(4), c.rows[i].lastCol);
        }
    }
}

TEST_F(Writer, NumbersAreWrittenAsRkMulRkOrNumberAndBlanksAsRuns)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1), sheet->setNumber(0, 1, 2.5);  // a run of two RKs
    sheet->setNumber(0, 3, 3.14159);                         // no RK holds it
    sheet->setNumber(0, 5, -7);                              // alone
    sheet->newCell(1, 0, false, true, true, false), sheet->newCell(1, 1, false, true, true, false);
    sheet->newCell(1, 4, false, true, true, false);
    auto saved = Save(book.get(), 11, Path("numbers.xls"));
    ASSERT_EQ(saved.result, 1);
    std::vector<BiffRecord> records = Substream(WorkbookStream(saved.bytes, 11), 1);
    auto cellTypes = [&](int row) {
        std::vector<int> types;
        for (const BiffRecord& r : records) {
            bool cell =
                r.type == 0x00BD || r.type == 0x0203 || r.type == 0x027E || r.type == 0x0201 || r.type == 0x00BE;
            if (cell && r.word(0) == row) {
                types.push_back(r.type);
            }
        }
        return types;
    };
    EXPECT_EQ(cellTypes(0), (std::vector<int>{0x00BD, 0x0203, 0x027E}));
    EXPECT_EQ(cellTypes(1), (std::vector<int>{0x00BE, 0x0201}));
    Opened back(Path("numbers.xls"));
    EXPECT_EQ(back.sheet()->getNumber(0, 1, false), 2.5);
    EXPECT_EQ(back.sheet()->getNumber(0, 3, false), 3.14159);
    EXPECT_EQ(back.sheet()->getNumber(0, 5, false), -7);
    EXPECT_NE(back.sheet()->getCell(1, 4), nullptr);
}

TEST_F(Writer, ZoomAndSelectionAreWrittenAsTheViewHoldsThem)
{
    auto book = book_testing::NewBook(2);
    book->getSheet(1)->getViewInfo()->setScale(75);
    std::vector<xlsTRange> ranges;
    for (int i = 0; i < 250; ++i) {
        ranges.emplace_back(i, 0, i, 1);
    }
    book->getSheet(1)->getViewInfo()->getSelection()->setSelection(250, ranges);
    auto saved = Save(book.get(), 11, Path("view.xls"));
    ASSERT_EQ(saved.result, 1);
    std::vector<uint8_t> stream = WorkbookStream(saved.bytes, 11);
    EXPECT_TRUE(OfType(Substream(stream, 1), 0x00A0).empty()) << "zoom 100 writes no SCL";
    std::vector<BiffRecord> scl = OfType(Substream(stream, 2), 0x00A0);
    ASSERT_EQ(scl.size(), 1u);
    EXPECT_EQ(scl[0].word(0), 75);
    EXPECT_EQ(scl[0].word(2), 100);
    std::vector<BiffRecord> selection = OfType(Substream(stream, 2), 0x001D);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].word(7), 200);
    Opened back(Path("view.xls"));
    EXPECT_EQ(back.sheet(1)->getViewInfo()->getScale(), 75);
}

TEST_F(Writer, FormulasReadBackAndComputeTheSame)
{
    for (int type : {11, 4}) {
        SCOPED_TRACE(type);
        auto book = book_testing::NewBook(2);
        xlsSheet* sheet = book->getSheet(0);
        xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(book.get());
        sheet->setNumber(0, 0, 2), sheet->setNumber(1, 0, 3), sheet->setNumber(2, 0, 4);
        ASSERT_TRUE(engine->setCellFormula(sheet, 0, 1, BString("SUM(A1:A3)")));
        ASSERT_TRUE(engine->setCellFormula(sheet, 1, 1, BString("\"a\"&\"b\"")));
        ASSERT_TRUE(engine->setCellFormula(book->getSheet(1), 0, 0, BString("Sheet1!A2*10")));
        ASSERT_TRUE(engine->setArrayFormula(sheet, 0, 3, 2, 3, BString("A1:A3*2")));
        book->recalc();
        std::string path = Path("formulas" + std::to_string(type) + ".xls");
        auto saved = Save(book.get(), type, path);
        ASSERT_EQ(saved.result, 1);
        Opened back(path);
        ASSERT_EQ(back.type, type);
        // The saved results first, then our recalculation of the formulas read.
        for (bool recalculated : {false, true}) {
            if (recalculated) {
                back.book->recalc();
            }
            EXPECT_EQ(back.sheet()->getNumber(0, 1, false), 9);
            EXPECT_EQ(back.sheet()->getText(1, 1), BString("ab"));
            EXPECT_EQ(back.sheet(1)->getNumber(0, 0, false), 30);
            EXPECT_EQ(back.sheet()->getNumber(2, 3, false), 8);
            EXPECT_TRUE(back.sheet()->getCell(2, 3)->isFormula());
        }
    }
}

// What Excel 5 cannot hold of a formula, a reference past its last row (written as an error
// token) or a function it has not (the formula written as #N/A), makes the save say so,
// whatever formulas come after it.
TEST_F(Writer, AFormulaExcel5CannotHoldIsReportedThoughOthersFollow)
{
    for (const char* lossy : {"A20000+1", "MAXA(1,2)"}) {
        SCOPED_TRACE(lossy);
        auto book = book_testing::NewBook();
        xlsSheet* sheet = book->getSheet(0);
        xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(book.get());
        ASSERT_TRUE(engine->setCellFormula(sheet, 0, 0, BString(lossy)));
        ASSERT_TRUE(engine->setCellFormula(sheet, 1, 0, BString("1+1")));
        book->recalc();
        EXPECT_TRUE(Save(book.get(), 4, Path("lossy-formula5.xls")).unsupported);
        EXPECT_FALSE(Save(book.get(), 11, Path("lossy-formula8.xls")).unsupported);
    }
}

// The engine hands out the file layer's formula writer for each version once a writer is up:
// a cell reference is 3 bytes after its token in Excel 5, 4 in Excel 97; a formula the engine
// never compiled (its text alone) is written as #N/A and said to be lossy.
TEST_F(Writer, TheEngineGivesTheFormulaWriterOfEachVersion)
{
    auto book = book_testing::NewBook();
    ASSERT_EQ(Save(book.get(), 11, Path("engine-writer.xls")).result, 1);
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(book.get());
    ASSERT_TRUE(engine->setCellFormula(book->getSheet(0), 0, 0, BString("B2")));
    const auto* formula = dynamic_cast<const xlsCalcFormula*>(book->getSheet(0)->getCell(0, 0)->getFormula());
    ASSERT_NE(formula, nullptr);
    for (short version : {1, 2}) {
        SCOPED_TRACE(version);
        std::unique_ptr<xlsCalcWriter> writer = xlsCalcEngine::getWriter(book.get(), version);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->prepareFormula(formula, 0, 0, xlsPostfixPtr::kAbsoluteMode, 1 << (version == 1 ? 4 : 11)), 0);
        EXPECT_EQ(writer->getPostfixSize(), version == 1 ? 4 : 5);
        EXPECT_FALSE(writer->hadUnsupportedFeature());
        const xlsCalcFormula text(BString("B2"));
        EXPECT_EQ(writer->prepareFormula(&text, 0, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 11), 2);
        EXPECT_EQ(writer->getPostfix(), (std::vector<uint8_t>{0x1C, 0x2A}));
        EXPECT_TRUE(writer->hadUnsupportedFeature());
    }
}

// A FORMULA record may not continue: a formula whose bytes are more than one record holds
// (31 texts of 240 wide characters, some 15,000 bytes) is saved as its value, and said to be.
TEST_F(Writer, AFormulaLongerThanItsRecordIsSavedAsItsValue)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(book.get());
    const BString part = BString("\"") + Repeated(0x101, 240) + BString("\"");
    BString formula = part;
    for (int i = 0; i < 30; ++i) {
        formula = formula + BString("&") + part;
    }
    ASSERT_TRUE(engine->setCellFormula(sheet, 0, 0, formula));
    ASSERT_TRUE(engine->setCellFormula(sheet, 1, 0, BString("1+1")));
    book->recalc();
    auto saved = Save(book.get(), 11, Path("long-formula.xls"));
    ASSERT_EQ(saved.result, 1);
    EXPECT_TRUE(saved.unsupported);
    std::vector<BiffRecord> formulas = OfType(Substream(WorkbookStream(saved.bytes, 11), 1), 0x0006);
    ASSERT_EQ(formulas.size(), 1u);
    EXPECT_EQ(formulas[0].word(0), 1);
    Opened back(Path("long-formula.xls"));
    EXPECT_EQ(back.sheet()->getText(0, 0), Repeated(0x101, 240 * 31));
    EXPECT_FALSE(back.sheet()->getCell(0, 0)->isFormula());
    EXPECT_EQ(back.sheet()->getNumber(1, 0, false), 2);
}

TEST_F(Writer, ObjectsTheFileCannotHoldAreLeftOutAndSaySo)
{
    auto book = book_testing::NewBook();
    book->getSheet(0)->setNumber(0, 0, 1);
    constexpr int kRectangleShape = 1;
    ASSERT_NE(book->getSheet(0)->addGRObject(kRectangleShape, 10, 10, 60, 40), nullptr);
    ASSERT_NE(book->getSheet(0)->addGRObject(xlsGRObject::kChart, 10, 50, 60, 90), nullptr);
    xlsGRObject* group = book->getSheet(0)->addGRObject(kRectangleShape, 10, 100, 60, 140);
    ASSERT_NE(group, nullptr);
    group->setGroup(true);
    // Both versions hold the rectangle, neither the chart nor a group's own frame.
    for (int type : {11, 4}) {
        SCOPED_TRACE(type);
        std::string path = Path(type == 4 ? "objects5.xls" : "objects.xls");
        auto saved = Save(book.get(), type, path);
        ASSERT_EQ(saved.result, 1);
        EXPECT_TRUE(saved.unsupported);
        std::vector<uint8_t> stream = WorkbookStream(saved.bytes, type);
        EXPECT_EQ(OfType(Substream(stream, 0), 0x00EB).size(), type == 11 ? 1u : 0u);
        EXPECT_EQ(OfType(Substream(stream, 1), 0x005D).size(), 1u);
        Opened back(path);
        EXPECT_EQ(back.sheet()->getNumber(0, 0, false), 1);
        EXPECT_EQ(back.sheet()->getObjList()->getCount(), 1);
    }
}

// Each call of each kind fails in turn: the save fails with -18, or (a call that failed
// harmlessly) gives the whole file.
void SweepFailedFileCalls(xlsBook* book, int type, const std::string& path)
{
    const std::vector<uint8_t> whole = Save(book, type, path).bytes;
    for (porting::FileCall call :
         {porting::FileCall::Open, porting::FileCall::Write, porting::FileCall::Seek, porting::FileCall::Sync}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(n);
            porting::FailFileCall(call, n);
            int result = xlsWriteBook(book, path.c_str(), type, nullptr);
            bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            // A call that failed harmlessly (a seek of the empty file's length) still gives
            // the whole file; any other is -18, never a success over a broken file.
            if (result == 1) {
                EXPECT_EQ(biff_testing::FileBytes(path), whole);
            } else {
                EXPECT_EQ(result, -18);
                EXPECT_TRUE(failed);
            }
            if (!failed) {
                EXPECT_EQ(result, 1);
                EXPECT_GT(n, 1) << "the call failed at least once";
                break;
            }
        }
    }
    g_FennikThreadAtom.saveResult = 0;
}

// In both versions, over a book with a polygon (whose vertices Excel 5 writes in a record of
// their own after its object).
TEST_F(Writer, AFailedFileCallAtEachStepFailsTheSaveOrLeavesItWhole)
{
    auto book = book_testing::NewBook(2);
    for (int r = 0; r < 400; ++r) {
        book->getSheet(r % 2)->setText(r, 0, Repeated('x', 40));
    }
    xlsSheet* sheet = book->getSheet(0);
    auto* polygon = new xlsShapeScribble(sheet);
    polygon->getAnchor().set(2, 2, 6, 4);
    polygon->setBook(book.get());
    ASSERT_TRUE(polygon->setPoints({{0, 0}, {1000, 300}, {400, 1000}}, true));
    sheet->getObjList()->add(polygon);
    for (int type : {11, 4}) {
        SCOPED_TRACE(type);
        std::string path = Path("failing.xls");
        const auto saved = Save(book.get(), type, path);
        ASSERT_FALSE(saved.unsupported) << "the polygon is held";
        SweepFailedFileCalls(book.get(), type, path);
    }
}

// A chart's substream among the records the sweep fails under.
TEST_F(Writer, AFailedFileCallWhileAChartIsWrittenFailsTheSave)
{
    Opened source(biff_testing::ChartCorpus() + "/column_clustered.xls");
    ASSERT_GT(source.type, 0);
    SweepFailedFileCalls(source.book.get(), 11, Path("failing-chart.xls"));
}

}  // namespace

// A link's records may not continue: xlrd refuses such a file and our reader loses the
// sheet. A link too long for its record is left out, a tip cut to what its record holds
// (before a pair), and the save says so; links that fit go as they are.
TEST_F(Writer, LinksLongerThanTheirRecordAreLeftOutAndTipsCut)
{
    const BString pair = BString(BChar(static_cast<uint16_t>(0xD83D))) + BString(BChar(static_cast<uint16_t>(0xDE00)));
    constexpr int kLongestTip = 4106;  // (8,224 - 10) / 2, less the terminator
    struct Case {
        const char* what;
        int targetLength;
        BString tip;
        bool kept;
        uint32_t tipKept;
        bool unsupported;
    } cases[] = {
        {"a link that fits", 100, Repeated('t', 100), true, 100, false},
        {"a tip that fills its record", 100, Repeated('t', kLongestTip), true, kLongestTip, false},
        {"a URL too long for its record", 5000, BString(), false, 0, true},
        {"a URL of 40,000 characters", 40000, BString(), false, 0, true},
        {"a tip too long", 100, Repeated('t', 5000), true, kLongestTip, true},
        {"a pair across the tip's last place", 100, Repeated('u', kLongestTip - 1) + pair, true, kLongestTip - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = book_testing::NewBook();
        book->getSheet(0)->setNumber(1, 0, 7);
        auto* link = new xlsHyperLink();
        link->getRange() = xlsTRange(0, 0, 0, 0);
        link->setHyperLinkStr(BString("http://x/") + Repeated('a', c.targetLength), 3);
        link->setToolTipStr(c.tip);
        book->getSheet(0)->appendHyperLink(link);
        const std::string path = Path("long-link.xls");
        auto saved = Save(book.get(), 11, path);
        ASSERT_EQ(saved.result, 1);
        EXPECT_EQ(saved.unsupported, c.unsupported);
        const std::string judged = biff_testing::RunJudge("xlrd_dump.py " + path);
        EXPECT_EQ(judged.find("link\t") != std::string::npos, c.kept) << judged.substr(0, 200);
        Opened back(path);
        ASSERT_EQ(back.type, 11);
        EXPECT_EQ(back.sheet()->getNumber(1, 0, false), 7);
        ASSERT_EQ(back.sheet()->getHyperLinkCount(), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(back.sheet()->getHyperLink(0)->getTarget().length(), 9u + c.targetLength);
            EXPECT_EQ(back.sheet()->getHyperLink(0)->getToolTip(), c.tip.left(c.tipKept));
        }
    }
}
