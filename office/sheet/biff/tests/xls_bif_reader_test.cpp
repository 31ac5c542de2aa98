// The reader against xlrd 1.2 over the corpus, its result codes over unsound and foreign
// files, and the record layer's continuation, RK and string rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_formula.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetbiff/xls_reader.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_value_format.h"
#include "sheet_text.h"

namespace {

using biff_testing::FileBytes;
using biff_testing::ScratchFolder;
using Reader = base_testing::EngineBase;

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
    }
    return out;
}

std::string CellValue(const xlsCell* cell, std::string* kind)
{
    char number[40];
    switch (cell->getType()) {
        case xlsValue::kNumber:
            *kind = "n";
            std::snprintf(number, sizeof number, "%.17g", cell->getNumber());
            return number;
        case xlsValue::kText: *kind = "s"; return Escaped(Utf8(cell->getTextBuffer()->toString()));
        case xlsValue::kLogical: *kind = "b"; return cell->getLogical() ? "TRUE" : "FALSE";
        case xlsValue::kError: *kind = "e"; return std::to_string(cell->getExcelError());
        default: *kind = "blank"; return "";
    }
}

// Our book in the judge's dump: only rows with a custom height and columns with a width run.
std::string Dump(xlsBook* book, const std::vector<uint8_t>& rowsWithHeight)
{
    std::vector<std::string> lines;
    char line[512];
    for (int s = 0; s < book->getSheetCount(); ++s) {
        xlsSheet* sheet = book->getSheet(s);
        lines.push_back("sheet\t" + std::to_string(s) + "\t" + Utf8(sheet->getName()));
        const xlsSheetViewInfo* view = sheet->getViewInfo();
        std::snprintf(line, sizeof line, "view\t%d\t%d\t%d\t%d\t%d\t%d", s, view->isShowFormulas() ? 1 : 0,
                      view->isShowGridLines() ? 1 : 0, view->isShowZeroValues() ? 1 : 0, view->getTopRow(),
                      view->getLeftCol());
        lines.push_back(line);
        const int lastRow = sheet->getLastRow();
        for (int r = 0; r <= lastRow; ++r) {
            const xlsRow* row = sheet->getRow(r);
            for (int c = 0; row != nullptr && c < row->getSize(); ++c) {
                const xlsCell* cell = sheet->getCell(r, c);
                if (cell == nullptr) {
                    continue;
                }
                std::string kind;
                std::string value = CellValue(cell, &kind);
                std::string at = std::to_string(s) + "\t" + std::to_string(r) + "\t" + std::to_string(c);
                lines.push_back("cell\t" + at + "\t" + kind + "\t" + value);
                const xlsSSFormat* format = book->getFormat(cell->getFormat());
                const xlsFont* font = book->getFont(format);
                if (font != nullptr) {
                    std::snprintf(line, sizeof line, "font\t%s\t%s\t%d\t%d\t%d", at.c_str(), Utf8(font->m_name).c_str(),
                                  font->m_height, font->m_bold ? 1 : 0, font->m_italic ? 1 : 0);
                    lines.push_back(line);
                }
                int key = format != nullptr ? format->getValueFormatIndex() : 0;
                const xlsValueFormat* numberFormat = book->getValueFormat(key);
                if (key >= 164 && numberFormat != nullptr) {
                    xlsCharBuffer code;
                    numberFormat->unparse(nullptr, 768, &code);
                    lines.push_back("numfmt\t" + at + "\t" + Utf8(code.toString()));
                }
            }
        }
        for (int i = 0; i < sheet->getMergeCellSize(); ++i) {
            const xlsMergedCells* m = sheet->getMergedCells(i);
            int rowEnd = m->getRow2() == 1048575 ? 65535 : m->getRow2();
            int lastCol = m->getCol2() == 16383 ? 255 : m->getCol2();
            std::snprintf(line, sizeof line, "merged\t%d\t%d\t%d\t%d\t%d", s, m->getRow1(), rowEnd, m->getCol1(),
                          lastCol);
            lines.push_back(line);
        }
        (void)rowsWithHeight;
        for (const xlsHyperLink* link : sheet->getHyperLinks()) {
            const xlsTRange& range = link->getRange();
            std::snprintf(line, sizeof line, "link\t%d\t%d\t%d\t%d\t%d\t", s, range.getRow1(), range.getRow2(),
                          range.getCol1(), range.getCol2());
            lines.push_back(line + Utf8(link->getTarget()) + "\t" + Utf8(link->getTextMark()));
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\n";
    }
    return text;
}

// The judge's lines of the kinds our dump writes (row heights and widths are checked
// against the judge's own lines, below).
std::string Kept(const std::string& dump, const std::set<std::string>& kinds)
{
    std::istringstream in(dump);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (kinds.count(line.substr(0, line.find('\t'))) != 0) {
            text += line + "\n";
        }
    }
    return text;
}

void LoadAll(xlsBookFile& file, xlsBook* book)
{
    for (int s = 0; s < book->getSheetCount(); ++s) {
        int result = 1;
        EXPECT_EQ(file.readPage(s, &result), 1);
        EXPECT_EQ(result, 1) << "sheet " << s;
        EXPECT_TRUE(book->getSheet(s)->isLoadMarked());
    }
}

TEST_F(Reader, EverySheetOfTheCorpusReadsAsXlrdReadsIt)
{
    struct Case {
        const char* name;
        int fileType;
    } cases[] = {{"lo8.xls", 11},   {"gn8.xls", 11},    {"gn5.xls", 4},
                 {"xw_rk.xls", 11}, {"xw_sst.xls", 11}, {"xw_rows.xls", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = biff_testing::Corpus() + "/" + c.name;
        xlsBook book;
        xlsBookFile file(&book);
        int error = 1;
        ASSERT_EQ(file.read(BString(path.c_str()), &error), c.fileType);
        LoadAll(file, &book);
        // Formula results after our recalculation equal the writers' cached ones.
        book.recalc();
        std::string judge = biff_testing::RunJudge("xlrd_dump.py " + path);
        std::string ours = Dump(&book, {});
        // Merged ranges are a record of the Excel 97 format only: Gnumeric writes one into its
        // Excel 5 files too and xlrd reads it there; we keep to the format's record list.
        std::set<std::string> kinds = {"sheet", "view", "cell", "font", "numfmt", "link"};
        if (c.fileType == 11) {
            kinds.insert("merged");
        }
        EXPECT_EQ(ours, Kept(judge, kinds));
        // Row heights and column widths the judge saw are ours.
        std::istringstream in(judge);
        for (std::string line; std::getline(in, line);) {
            int s = 0, index = 0, size = 0;
            if (std::sscanf(line.c_str(), "rowheight\t%d\t%d\t%d", &s, &index, &size) == 3) {
                EXPECT_EQ(book.getSheet(s)->getRowHeight(index), size) << line;
            } else if (std::sscanf(line.c_str(), "zoom\t%d\t%d", &s, &size) == 2) {
                EXPECT_EQ(book.getSheet(s)->getViewInfo()->getScale(), size) << line;
            } else if (std::sscanf(line.c_str(), "colwidth\t%d\t%d\t%d", &s, &index, &size) == 3) {
                EXPECT_EQ(book.getSheet(s)->getColWidth(index), size) << line;
            }
        }
    }
}

TEST_F(Reader, FormulasUnparseAsTheirSourceHoldsThem)
{
    for (const char* name : {"lo8.xls", "gn8.xls", "gn5.xls"}) {
        SCOPED_TRACE(name);
        xlsBook book;
        xlsBookFile file(&book);
        int error = 1;
        ASSERT_GT(file.read(BString((biff_testing::Corpus() + "/" + name).c_str()), &error), 0);
        LoadAll(file, &book);
        xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(&book);
        std::string lines;
        for (int s = 0; s < book.getSheetCount(); ++s) {
            xlsSheet* sheet = book.getSheet(s);
            const int lastRow = sheet->getLastRow();
            for (int r = 0; r <= lastRow; ++r) {
                const xlsRow* row = sheet->getRow(r);
                for (int c = 0; row != nullptr && c < row->getSize(); ++c) {
                    const xlsCell* cell = sheet->getCell(r, c);
                    if (cell == nullptr || !cell->isFormula()) {
                        continue;
                    }
                    const auto* formula = dynamic_cast<const xlsFormula*>(cell->getFormula());
                    ASSERT_NE(formula, nullptr);
                    lines += std::to_string(s) + "\t" + std::to_string(r) + "\t" + std::to_string(c) + "\t" +
                             Utf8(engine->unparse(formula, sheet, r, c)) + "\n";
                }
            }
        }
        std::string ours = ScratchFolder() + "/formulas.txt";
        biff_testing::WriteFile(ours, std::vector<uint8_t>(lines.begin(), lines.end()));
        EXPECT_EQ(biff_testing::RunJudge("formula_tokens.py " + biff_testing::Corpus() + "/book.xlsx " + ours), "");
    }
}

TEST_F(Reader, SharedStringsInMemoryAndOnDemand)
{
    // 3,000 strings of xw_sst.xls (1,500 rows of two, 250 repeating): past 1,000, on demand
    // with one entry a string; the CONTINUE records the strings cross are found again.
    std::string path = biff_testing::Corpus() + "/xw_sst.xls";
    xlsBook book;
    xlsBookFile file(&book);
    int error = 1;
    ASSERT_EQ(file.read(BString(path.c_str()), &error), 11);
    xlsBifReader* reader = file.getReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->isSSTInMemory());
    EXPECT_EQ(reader->getSSTStringsPerEntry(), 1);
    EXPECT_EQ(reader->getSSTEntryCount(), reader->getSSTCount());
    EXPECT_EQ(Utf8(reader->getSSTString(0, nullptr)), "string number 0 ");
    EXPECT_EQ(Utf8(reader->getSSTString(reader->getSSTCount(), nullptr)), "");
    EXPECT_EQ(Utf8(reader->getSSTString(-1, nullptr)), "");
}

using biff_testing::Bof;
using biff_testing::Record;
using biff_testing::Words;

using biff_testing::BareWorkbook;
using biff_testing::Workbook;

using biff_testing::Number;

using biff_testing::LoadedBook;

auto kNothing = [](std::vector<uint8_t>&) {};

// The nth read of the file fails: the open fails with -4, or a sheet is not loaded; once
// every read goes through, the book reads whole.
void ReadEachStepFailing(const std::string& path)
{
    int error = 1;
    for (long n = 1;; ++n) {
        SCOPED_TRACE(path + ", read " + std::to_string(n));
        xlsBook book;
        xlsBookFile file(&book);
        error = 1;
        porting::FailFileCall(porting::FileCall::Read, n);
        int type = file.read(BString(path.c_str()), &error);
        bool sheetsWhole = type == 11;
        for (int s = 0; sheetsWhole && s < book.getSheetCount(); ++s) {
            int result = 1;
            sheetsWhole = file.readPage(s, &result) == 1 && result == 1;
        }
        bool failed = !porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        if (!failed) {
            EXPECT_TRUE(sheetsWhole);
            EXPECT_GT(n, 3);
            break;
        }
        EXPECT_FALSE(type == 11 && sheetsWhole) << "a failed read went unnoticed";
        if (type != 11) {
            EXPECT_EQ(type <= 0, true);
            EXPECT_TRUE(error == -4 || error == -1) << error;
        }
    }
}

TEST_F(Reader, AFailedReadAtEachStepIsReportedNotHidden)
{
    xlsBook missing;
    xlsBookFile none(&missing);
    int error = 1;
    EXPECT_EQ(none.read(BString((ScratchFolder() + "/no-such.xls").c_str()), &error), -1);
    EXPECT_EQ(error, -4);
    // A compound file, and a workbook stream that is the whole file of cells enough to take
    // several reads.
    const std::string bare = ScratchFolder() + "/bare.xls";
    biff_testing::WriteFile(bare, BareWorkbook(kNothing, [](std::vector<uint8_t>& s) {
                                for (int row = 0; row < 1000; ++row) {
                                    Record(s, 0x0203, Number(row, 0, row));
                                }
                            }));
    for (const std::string& path : {biff_testing::Corpus() + "/lo8.xls", bare}) {
        ReadEachStepFailing(path);
    }
}

// A bare BIFF8 stream opening with the private large-grid form of the BOF (4 bytes of data),
// its sheet's offset moved with it.
std::vector<uint8_t> LargeGridBareWorkbook()
{
    std::vector<uint8_t> stream = BareWorkbook(kNothing, kNothing);
    constexpr int kShorter = 12;
    const std::vector<uint8_t> bof = {0x09, 0x08, 0x04, 0x00, 0x00, 0x06, 0x05, 0x00};
    stream.erase(stream.begin(), stream.begin() + 20);
    stream.insert(stream.begin(), bof.begin(), bof.end());
    // The BOUNDSHEET right after it.
    xlsOLEStg::putInt(stream.data() + 12, xlsOLEStg::getInt(stream.data() + 12) - kShorter);
    return stream;
}

TEST_F(Reader, ResultCodes)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int result;
        int error;
    } cases[] = {
        {"a BIFF2 worksheet", {0x09, 0x00, 0x04, 0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00}, -1, -2},
        {"a BIFF3 worksheet", {0x09, 0x02, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}, -1, -2},
        {"a BIFF4 worksheet", {0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}, -1, -2},
        {"a BIFF4 chart", {0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00}, -1, -4},
        {"a text file", std::vector<uint8_t>(std::begin("Name\tCount\n1\t2\n"), std::end("Name\tCount\n1\t2\n")), 3,
         -3},
        {"random bytes", {0x8F, 0x01, 0xC3, 0x77, 0x00, 0xFE, 0x12, 0x9A, 0x55}, -1, -4},
        {"a Workbook stream whose BOF says 0500", Workbook(kNothing, kNothing, true, 0x0500), -1, -4},
        {"FILEPASS",
         Workbook(
             [](std::vector<uint8_t>& s) {
                 Record(s, 0x002F, Words({0, 1, 2}));
             },
             kNothing),
         -1, -5},
        {"WRITEPROT", Workbook([](std::vector<uint8_t>& s) { Record(s, 0x0086, {}); }, kNothing), -1, -5},
        {"an SST whose strings run past its records",
         Workbook(
             [](std::vector<uint8_t>& s) {
                 Record(s, 0x00FC, {2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 'a', 'b'});
             },
             kNothing),
         -1, -4},
        {"an SST asking for a billion strings",
         Workbook(
             [](std::vector<uint8_t>& s) {
                 Record(s, 0x00FC, {0, 0, 0, 0x40, 0, 0, 0, 0x40});
             },
             kNothing),
         -1, -4},
        {"a FONT cut short",
         Workbook(
             [](std::vector<uint8_t>& s) {
                 Record(s, 0x0031, Words({200, 0}));
             },
             kNothing),
         -1, -4},
        {"a BIFF5 book", Workbook(kNothing, kNothing, false), 4, 1},
        {"a BIFF8 book", Workbook(kNothing, kNothing), 11, 1},
        // A workbook stream that is the whole file: the BOF's length gives the version.
        {"a bare BIFF5 stream", BareWorkbook(kNothing, kNothing, false), 4, 1},
        {"a bare BIFF8 stream", BareWorkbook(kNothing, kNothing), 11, 1},
        {"a bare BOF of BIFF8's length saying 0500",
         {0x09, 0x08, 0x10, 0x00, 0x00, 0x05, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         -1,
         -4},
        {"a bare BOF of BIFF5's length saying 0600",
         {0x09, 0x08, 0x08, 0x00, 0x00, 0x06, 0x05, 0x00, 0, 0, 0, 0},
         -1,
         -4},
        {"a bare BIFF8 BOF of a worksheet",
         {0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         -1,
         -4},
        {"a bare stream with the large-grid BOF", LargeGridBareWorkbook(), 11, 1},
        {"a bare large-grid BOF cut short", {0x09, 0x08, 0x04, 0x00, 0x00, 0x06, 0x05}, -1, -4},
        {"a bare stream with a FILEPASS",
         BareWorkbook(
             [](std::vector<uint8_t>& s) {
                 Record(s, 0x002F, Words({0, 1, 2}));
             },
             kNothing),
         -1, -5},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        xlsBook book;
        xlsBookFile file(&book);
        int error = 1;
        EXPECT_EQ(file.read(c.bytes, &error), c.result);
        EXPECT_EQ(error, c.error);
    }
    biff_testing::LoadedBook large(LargeGridBareWorkbook());
    ASSERT_NE(large.file.getReader(), nullptr);
    EXPECT_EQ(large.file.getReader()->getLastCol(), 16383) << "the large grid";
}

// A workbook stream that is the whole file, cut anywhere in its first records (BOF, BOUNDSHEET),
// is refused as not a workbook, from a file and from memory alike.
TEST_F(Reader, ABareStreamCutShortIsRefused)
{
    const std::string path = ScratchFolder() + "/cut.xls";
    for (bool biff8 : {true, false}) {
        const std::vector<uint8_t> whole = BareWorkbook(kNothing, kNothing, biff8);
        for (size_t n = 0; n < 24; ++n) {
            SCOPED_TRACE(std::to_string(n) + (biff8 ? " bytes of BIFF8" : " bytes of BIFF5"));
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
            biff_testing::WriteFile(path, cut);
            for (bool fromFile : {true, false}) {
                xlsBook book;
                xlsBookFile file(&book);
                int error = 1;
                EXPECT_EQ(fromFile ? file.read(BString(path.c_str()), &error) : file.read(cut, &error), -1);
                EXPECT_EQ(error, -4);
            }
        }
    }
}

// Globals with a shared-string table of `count` strings "s0", "s1", ... in an SST and as
// many CONTINUE records as they need; string 7 (when there is one) is cut by a record's end,
// its continuation switching to 16-bit characters.
void SharedStrings(std::vector<uint8_t>& s, int count)
{
    std::vector<uint8_t> record = {0, 0, 0, 0};
    for (int shift : {0, 8, 16, 24}) {
        record.push_back(static_cast<uint8_t>(count >> shift));
    }
    int type = 0x00FC;
    for (int i = 0; i < count; ++i) {
        std::string text = "s" + std::to_string(i);
        if (record.size() + 3 + text.size() > 8224 || (i == 8 && count > 8)) {
            Record(s, type, record);
            type = 0x003C;
            record.clear();
        }
        record.push_back(static_cast<uint8_t>(text.size()));
        record.push_back(0);
        record.push_back(0);
        if (i == 7) {
            // Cut after its first character; the rest comes as 16-bit characters.
            record.push_back(static_cast<uint8_t>(text[0]));
            Record(s, type, record);
            type = 0x003C;
            record = {1};
            for (size_t c = 1; c < text.size(); ++c) {
                record.push_back(static_cast<uint8_t>(text[c]));
                record.push_back(0);
            }
            continue;
        }
        record.insert(record.end(), text.begin(), text.end());
    }
    Record(s, type, record);
}

TEST_F(Reader, SharedStringTablesOfEverySize)
{
    struct Case {
        int count;
        bool inMemory;
        int entries;
        int perEntry;
    } cases[] = {{1000, true, 0, 1}, {1001, false, 1001, 1}, {50000, false, 50000, 1}, {120000, false, 40000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<uint8_t> image = Workbook([&](std::vector<uint8_t>& s) { SharedStrings(s, c.count); },
                                              [&](std::vector<uint8_t>& s) {
                                                  int row = 0;
                                                  for (int i : {0, 7, c.count - 1}) {
                                                      Record(s, 0x00FD, Words({row++, 0, 15, i & 0xFFFF, i >> 16}));
                                                  }
                                              });
        LoadedBook loaded(image);
        ASSERT_EQ(loaded.fileType, 11);
        xlsBifReader* reader = loaded.file.getReader();
        EXPECT_EQ(reader->isSSTInMemory(), c.inMemory);
        EXPECT_EQ(reader->getSSTEntryCount(), c.entries);
        EXPECT_EQ(reader->getSSTStringsPerEntry(), c.perEntry);
        for (int i : {0, 1, 7, 8, c.count / 2, c.count / 2 + 1, c.count - 1}) {
            EXPECT_EQ(Utf8(reader->getSSTString(i, nullptr)), "s" + std::to_string(i));
        }
        EXPECT_EQ(Utf8(reader->getSSTString(c.count, nullptr)), "");
        ASSERT_EQ(loaded.loaded, 1);
        int row = 0;
        for (int i : {0, 7, c.count - 1}) {
            const xlsCell* cell = loaded.sheet()->getCell(row++, 0);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(Utf8(cell->getTextBuffer()->toString()), "s" + std::to_string(i));
        }
    }
}

TEST_F(Reader, ASheetCutShortStaysUnloadedWithItsCells)
{
    std::vector<uint8_t> image = Workbook(kNothing, [](std::vector<uint8_t>& s) {
        Record(s, 0x0203, Number(0, 0, 1.5));
        Record(s, 0x0203, Number(1, 0, 2.5));
    });
    // The sheet's EOF cut off: the stream ends inside the sheet.
    xlsOLEStg stg(image.data(), image.size());
    xlsOLEStream* in = stg.openStream(BString("Workbook"));
    std::vector<uint8_t> stream(in->getSize());
    in->Read(stream.data(), in->getSize());
    stream.resize(stream.size() - 4 - 9);  // the EOF and part of the second NUMBER
    xlsOLEStg cut(nullptr, 0);
    cut.createStream(BString("Workbook"))->write(reinterpret_cast<const char*>(stream.data()), int(stream.size()));
    cut.close();
    xlsBook book;
    xlsBookFile file(&book);
    int error = 1;
    ASSERT_EQ(file.read(cut.image(), &error), 11);
    int result = 1;
    EXPECT_EQ(file.readPage(0, &result), 1);
    EXPECT_EQ(result, 48);
    EXPECT_FALSE(book.getSheet(0)->isLoadMarked());
    ASSERT_NE(book.getSheet(0)->getCell(0, 0), nullptr);
    EXPECT_EQ(book.getSheet(0)->getCell(0, 0)->getNumber(), 1.5);
    EXPECT_EQ(book.getSheet(0)->getCell(1, 0), nullptr);
    // A sheet that does not exist.
    EXPECT_EQ(file.readPage(1, &result), 0);
}

TEST_F(Reader, TheMemoryBudgetStopsTheCells)
{
    std::vector<uint8_t> image = Workbook(kNothing, [](std::vector<uint8_t>& s) {
        for (int r = 0; r < 500; ++r) {
            Record(s, 0x0203, Number(r, 0, r));
        }
        Record(s, 0x00E5, Words({1, 0, 1, 0, 1}));
    });
    xlsBifReader::setMemoryBudgetForTests(100 * 64);
    LoadedBook loaded(image);
    ASSERT_EQ(loaded.fileType, 11);
    ASSERT_EQ(loaded.loaded, 1);
    xlsBook& book = loaded.book;
    xlsBifReader::setMemoryBudgetForTests(-1);
    EXPECT_EQ(loaded.result, 16);
    xlsSheet* sheet = book.getSheet(0);
    EXPECT_TRUE(sheet->isLoadMarked());
    EXPECT_NE(sheet->getCell(10, 0), nullptr);
    EXPECT_EQ(sheet->getCell(499, 0), nullptr);
    // Records after the cells are still read.
    EXPECT_EQ(sheet->getMergeCellSize(), 1);

    // One array formula whose range asks for 100,000 cells: it is not placed.
    std::vector<uint8_t> array = Workbook(kNothing, [](std::vector<uint8_t>& s) {
        std::vector<uint8_t> owner = Number(0, 0, 1);
        std::vector<uint8_t> tail = Words({0, 0, 0, 5});
        owner.insert(owner.end(), tail.begin(), tail.end());
        owner.insert(owner.end(), {0x01, 0, 0, 0, 0});  // the array's formula, after it
        Record(s, 0x0006, owner);
        std::vector<uint8_t> range = Words({0, 999, 99 << 8, 0, 0, 0, 3});
        range.insert(range.end(), {0x1E, 1, 0});
        Record(s, 0x0221, range);
    });
    xlsBifReader::setMemoryBudgetForTests(100 * 64);
    LoadedBook arrayRead(array);
    xlsBifReader::setMemoryBudgetForTests(-1);
    ASSERT_EQ(arrayRead.loaded, 1);
    EXPECT_EQ(arrayRead.result, 16);
    EXPECT_EQ(arrayRead.sheet()->getCell(999, 99), nullptr);
    EXPECT_EQ(arrayRead.sheet()->getCell(0, 0), nullptr);
}

TEST_F(Reader, CellRecordsAndTheirBounds)
{
    std::vector<uint8_t> image = Workbook(kNothing, [](std::vector<uint8_t>& s) {
        Record(s, 0x0200, {0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 5, 0, 0, 0});  // rows 0 to 9
        Record(s, 0x0203, Number(10, 0, 7));                             // past DIMENSIONS: skipped
        // MULRK of three values, and one whose count of values is odd bytes short.
        std::vector<uint8_t> mulrk = Words({2, 1});
        for (int32_t rk : {2, 7, 0x3FF00000}) {
            std::vector<uint8_t> pair = Words({15, rk & 0xFFFF, (rk >> 16) & 0xFFFF});
            mulrk.insert(mulrk.end(), pair.begin(), pair.end());
        }
        mulrk.push_back(3);
        mulrk.push_back(0);
        Record(s, 0x00BD, mulrk);
        Record(s, 0x0205, {3, 0, 0, 0, 15, 0, 7, 1});  // BOOLERR numbered as later versions do
        Record(s, 0x0005, {3, 0, 1, 0, 15, 0, 1, 0});
        Record(s, 0x00BE, Words({4, 0, 15, 15, 4}));  // MULBLANK
    });
    LoadedBook loaded(image);
    ASSERT_EQ(loaded.fileType, 11);
    ASSERT_EQ(loaded.loaded, 1);
    xlsBook& book = loaded.book;
    EXPECT_EQ(loaded.result, 1);
    xlsSheet* sheet = book.getSheet(0);
    EXPECT_EQ(sheet->getCell(10, 0), nullptr);
    ASSERT_NE(sheet->getCell(2, 3), nullptr);
    EXPECT_EQ(sheet->getCell(2, 1)->getNumber(), 0);
    EXPECT_EQ(sheet->getCell(2, 2)->getNumber(), 0.01);
    EXPECT_EQ(sheet->getCell(2, 3)->getNumber(), 1.0);
    EXPECT_EQ(sheet->getCell(2, 4), nullptr);
    EXPECT_EQ(sheet->getCell(3, 0)->getType(), xlsValue::kError);
    EXPECT_EQ(sheet->getCell(3, 0)->getExcelError(), 7);
    EXPECT_TRUE(sheet->getCell(3, 1)->getLogical());
    EXPECT_NE(sheet->getCell(4, 0), nullptr);
    EXPECT_NE(sheet->getCell(4, 1), nullptr);
    EXPECT_EQ(sheet->getCell(4, 2), nullptr);
}

TEST_F(Reader, DrawingObjectsAndTheirTextInFileOrder)
{
    // Excel 97: OBJ records (common part: kind 0015, size 18, type, id, options) and a text
    // box's TXO with its text and runs in CONTINUE records; a TXO without its runs record
    // leaves the object without text.
    auto obj8 = [](std::vector<uint8_t>& s, int type, int id) {
        std::vector<uint8_t> data = Words({0x15, 18, type, id, 0x6011});
        data.resize(22, 0);
        Record(s, 0x005D, data);
    };
    std::vector<uint8_t> image = Workbook(kNothing, [&](std::vector<uint8_t>& s) {
        obj8(s, 2, 7);
        obj8(s, 6, 3);
        Record(s, 0x01B6, Words({0x0224, 0, 0, 0, 0, 5, 16, 0, 0}));
        Record(s, 0x003C, {0, 'h', 'e', 'l', 'l', 'o'});
        Record(s, 0x003C, Words({0, 1, 0, 0, 5, 0, 0, 0}));
        obj8(s, 6, 4);
        Record(s, 0x01B6, Words({0, 0, 0, 0, 0, 3, 16, 0, 0}));
        Record(s, 0x003C, {0, 'a', 'b', 'c'});
        obj8(s, 99, 5);  // no such object type: nothing made
        // Page breaks: column 5 over every row kept, over rows 0 to 100 dropped.
        Record(s, 0x001A, Words({2, 5, 0, 65535, 6, 0, 100}));
        Record(s, 0x001B, Words({1, 9, 0, 255}));
    });
    LoadedBook loaded(image);
    ASSERT_EQ(loaded.fileType, 11);
    ASSERT_EQ(loaded.loaded, 1);
    xlsBook& book = loaded.book;
    EXPECT_EQ(loaded.result, 1);
    xlsGRObjList* list = book.getSheet(0)->getObjList();
    ASSERT_EQ(list->getCount(), 3);
    xlsGRObject* first = list->getFirstObj();
    EXPECT_EQ(first->getType(), 2);
    EXPECT_EQ(first->getID(), 7);
    xlsGRObject* box = first->getNextObject();
    EXPECT_EQ(box->getType(), 6);
    EXPECT_TRUE(box->hasText());
    EXPECT_EQ(Utf8(box->getText()), "hello");
    EXPECT_EQ(box->getTextRuns().size(), 2u);
    EXPECT_EQ(box->getTextAlign(), 2 | 0x10 | 0x100);
    EXPECT_EQ(Utf8(box->getNextObject()->getText()), "");
    EXPECT_EQ(box->getNextObject()->getNextObject(), nullptr);
}

// Every object whose text record holds text is one with text to draw, whatever its type: a
// rectangle, an oval, an arc and a text box with text; a rectangle whose text record holds
// none, and one with no text record, have none.
TEST_F(Reader, EveryObjectWhoseTextRecordHoldsTextHasText)
{
    auto obj8 = [](std::vector<uint8_t>& s, int type, int id) {
        std::vector<uint8_t> data = Words({0x15, 18, type, id, 0x6011});
        data.resize(22, 0);
        Record(s, 0x005D, data);
    };
    auto text = [](std::vector<uint8_t>& s, const std::string& chars) {
        Record(s, 0x01B6, Words({0x0224, 0, 0, 0, 0, static_cast<int>(chars.size()), 16, 0, 0}));
        if (chars.empty()) {
            return;
        }
        std::vector<uint8_t> bytes{0};
        bytes.insert(bytes.end(), chars.begin(), chars.end());
        Record(s, 0x003C, bytes);
        Record(s, 0x003C, Words({0, 0, 0, 0, static_cast<int>(chars.size()), 0, 0, 0}));
    };
    const struct {
        int type;
        std::string text;
        bool hasText;
    } cases[] = {{2, "Box", true},  {3, "Oval", true}, {4, "Arc", true},
                 {6, "Note", true}, {2, "", false},    {2, "-", false}};
    std::vector<uint8_t> image = Workbook(kNothing, [&](std::vector<uint8_t>& s) {
        int id = 1;
        for (const auto& c : cases) {
            obj8(s, c.type, id++);
            if (c.text != "-") {
                text(s, c.text);
            }
        }
    });
    LoadedBook loaded(image);
    ASSERT_EQ(loaded.loaded, 1);
    xlsGRObject* object = loaded.book.getSheet(0)->getObjList()->getFirstObj();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.text + "'");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getType(), c.type);
        EXPECT_EQ(object->hasText(), c.hasText);
        EXPECT_EQ(Utf8(object->getText()), c.text == "-" ? "" : c.text);
        object = object->getNextObject();
    }
    EXPECT_EQ(object, nullptr);
}

// Offsets past their cell (Excel 5 stores them in 16 bits) are read at the cell's edge, as
// the Excel 97 reader reads them.
TEST_F(Reader, Excel5ObjectsCarryTheirAnchors)
{
    struct Offsets {
        int left, top, right, bottom;
    };
    const struct {
        Offsets stored, read;
    } cases[] = {
        {{512, 128, 100, 64}, {512, 128, 100, 64}},
        {{0, 0, 1024, 256}, {0, 0, 1024, 256}},
        {{1025, 257, 65535, 40000}, {1024, 256, 1024, 256}},
        {{65535, 65535, 2048, 300}, {1024, 256, 1024, 256}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored.left << " " << c.stored.top << " " << c.stored.right
                                        << " " << c.stored.bottom);
        std::vector<uint8_t> image = Workbook(
            kNothing,
            [&](std::vector<uint8_t>& s) {
                std::vector<uint8_t> rectangle = {1, 0, 0, 0};
                std::vector<uint8_t> rest =
                    Words({2, 1, 0, 1, c.stored.left, 2, c.stored.top, 4, c.stored.right, 9, c.stored.bottom});
                rectangle.insert(rectangle.end(), rest.begin(), rest.end());
                rectangle.resize(36, 0);
                Record(s, 0x005D, rectangle);
                // A picture without its IMDATA is dropped.
                std::vector<uint8_t> picture = rectangle;
                picture[4] = 8;
                picture[6] = 2;
                Record(s, 0x005D, picture);
                Record(s, 0x0203, Number(0, 0, 1));
            },
            false);
        LoadedBook loaded(image);
        ASSERT_EQ(loaded.fileType, 4);
        ASSERT_EQ(loaded.loaded, 1);
        xlsBook& book = loaded.book;
        xlsGRObjList* list = book.getSheet(0)->getObjList();
        ASSERT_EQ(list->getCount(), 1);
        const xlsPosRange& anchor = list->getFirstObj()->getAnchor();
        EXPECT_EQ(anchor.getCol1(), 1);
        EXPECT_EQ(anchor.m_left, c.read.left);
        EXPECT_EQ(anchor.getRow1(), 2);
        EXPECT_EQ(anchor.m_top, c.read.top);
        EXPECT_EQ(anchor.getCol2(), 4);
        EXPECT_EQ(anchor.m_right, c.read.right);
        EXPECT_EQ(anchor.getRow2(), 9);
        EXPECT_EQ(anchor.m_bottom, c.read.bottom);
        EXPECT_NE(book.getSheet(0)->getCell(0, 0), nullptr);
    }
}

// An HLINK over A1: a URL moniker with the target, or only a location.
std::vector<uint8_t> HyperLink(int row, const std::u16string& url, const std::u16string& mark)
{
    std::vector<uint8_t> data = Words({row, row, 0, 0});
    data.resize(data.size() + 16, 0x11);  // the class id
    std::vector<uint8_t> version = {2, 0, 0, 0};
    data.insert(data.end(), version.begin(), version.end());
    int options = (url.empty() ? 0 : 3) | (mark.empty() ? 0 : 8);
    std::vector<uint8_t> word = Words({options, 0});
    data.insert(data.end(), word.begin(), word.end());
    auto wide = [&](const std::u16string& text, bool byteLength) {
        int units = static_cast<int>(text.size()) + 1;
        std::vector<uint8_t> count = Words({byteLength ? units * 2 : units, 0});
        data.insert(data.end(), count.begin(), count.end());
        for (char16_t c : text) {
            data.push_back(static_cast<uint8_t>(c));
            data.push_back(static_cast<uint8_t>(c >> 8));
        }
        data.push_back(0);
        data.push_back(0);
    };
    if (!url.empty()) {
        std::vector<uint8_t> moniker = {0xE0, 0xC9, 0xEA, 0x79};
        moniker.resize(16, 0x22);
        data.insert(data.end(), moniker.begin(), moniker.end());
        wide(url, true);
    }
    if (!mark.empty()) {
        wide(mark, false);
    }
    return data;
}

TEST_F(Reader, ViewAndPrintSettings)
{
    std::vector<uint8_t> image = Workbook(kNothing, [](std::vector<uint8_t>& s) {
        Record(s, 0x023E, Words({0x00D1, 4, 2, 0, 0, 0, 0, 0, 0}));  // formulas, no grid, outline, right to left
        Record(s, 0x00A0, Words({3, 2}));
        Record(s, 0x00A0, Words({1, 0}));                              // a zero denominator changes nothing
        std::vector<uint8_t> margin = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};  // 1.5
        Record(s, 0x0026, margin);
        Record(s, 0x0014, {3, 0, 0, 'T', 'o', 'p'});
        Record(s, 0x0015, {});
        Record(s, 0x002B, Words({1}));
        Record(s, 0x0083, Words({1}));
        Record(s, 0x0081, Words({0x0100}));
    });
    LoadedBook loaded(image);
    ASSERT_EQ(loaded.loaded, 1);
    ASSERT_EQ(loaded.result, 1);
    const xlsSheetViewInfo* view = loaded.sheet()->getViewInfo();
    EXPECT_TRUE(view->isShowFormulas());
    EXPECT_FALSE(view->isShowGridLines());
    EXPECT_TRUE(view->m_rightToLeft);
    EXPECT_TRUE(view->m_showOutlineSymbols);
    EXPECT_EQ(view->getTopRow(), 4);
    EXPECT_EQ(view->getLeftCol(), 2);
    EXPECT_EQ(view->getScale(), 150);
    const xlsPrintInfo* print = loaded.sheet()->getPrintInfo();
    EXPECT_EQ(print->m_leftMargin, 1.5);
    EXPECT_EQ(print->m_rightMargin, 0.75);
    EXPECT_EQ(Utf8(print->m_header), "Top");
    EXPECT_EQ(Utf8(print->m_footer), "Page &P");
    EXPECT_TRUE(print->m_printGridLines);
    EXPECT_TRUE(print->m_centreHorizontally);
    EXPECT_FALSE(print->m_centreVertically);
    EXPECT_TRUE(print->m_fitToPage);
}

// The page setup's header and footer margins are read; a margin that is no length (not a
// number, negative, past 49 inches) and a setup of the oldest form, which has none, keep the
// defaults.
TEST_F(Reader, MarginsAreReadFromTheirRecordsAndThePageSetup)
{
    const auto bytes = [](double value) {
        std::vector<uint8_t> out(sizeof(value));
        std::memcpy(out.data(), &value, sizeof(value));
        return out;
    };
    const auto setup = [&](double header, double footer) {
        std::vector<uint8_t> out = Words({9, 100, 1, 1, 1, 2, 300, 300});
        for (double margin : {header, footer}) {
            const std::vector<uint8_t> b = bytes(margin);
            out.insert(out.end(), b.begin(), b.end());
        }
        const std::vector<uint8_t> copies = Words({1});
        out.insert(out.end(), copies.begin(), copies.end());
        return out;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> setup;
        double top;
        double wantTop;
        double wantHeader;
        double wantFooter;
    } cases[] = {
        {"read", setup(0.3, 0.6), 0.4, 0.4, 0.3, 0.6},
        {"no lengths", setup(-1, 50), std::nan(""), 1.0, 0.5, 0.5},
        {"the oldest setup", Words({9, 100, 1, 1, 1, 2}), 2.0, 2.0, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = Workbook(kNothing, [&](std::vector<uint8_t>& s) {
            Record(s, 0x0028, bytes(c.top));
            Record(s, 0x00A1, c.setup);
        });
        LoadedBook loaded(image);
        ASSERT_EQ(loaded.result, 1);
        const xlsPrintInfo* print = loaded.sheet()->getPrintInfo();
        EXPECT_EQ(print->m_topMargin, c.wantTop);
        EXPECT_EQ(print->m_headerMargin, c.wantHeader);
        EXPECT_EQ(print->m_footerMargin, c.wantFooter);
    }
}

// The default row height: a fixed one as given; an automatic one keeps the height its rows
// have in the file (taken for 300, every row and all anchored to rows would move down), 300
// only when the file gives none.
TEST_F(Reader, DefaultRowHeightsKeepTheirRowsWhereTheFileHasThem)
{
    struct Case {
        std::vector<int> record;  // options and height, or the one word of the oldest form
        int rows;
        bool automatic;
    } cases[] = {{{0, 256}, 256, true}, {{0, 0}, 300, true}, {{1, 400}, 400, false},
                 {{0, 315}, 315, true}, {{256}, 256, true},  {{0x8000 | 400}, 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.back());
        std::vector<uint8_t> image = Workbook(kNothing, [&c](std::vector<uint8_t>& s) {
            std::vector<uint8_t> words;
            for (int word : c.record) {
                words.push_back(static_cast<uint8_t>(word));
                words.push_back(static_cast<uint8_t>(word >> 8));
            }
            Record(s, 0x0225, words);
            Record(s, 0x0208, Words({7, 0, 0, 600, 0, 0, 0x0140, 0x000F}));  // a row of its own height
        });
        LoadedBook loaded(image);
        ASSERT_EQ(loaded.loaded, 1);
        EXPECT_EQ(loaded.sheet()->isDefaultRowHeightAutomatic(), c.automatic);
        for (int row : {0, 6, 8, 1000, xlsSheet::kLastRow}) {
            EXPECT_EQ(loaded.sheet()->getRowHeight(row), c.rows) << row;
        }
        EXPECT_EQ(loaded.sheet()->getRowHeight(7), 600);
    }
}

TEST_F(Reader, HyperLinkKinds)
{
    std::vector<uint8_t> image = Workbook(kNothing, [](std::vector<uint8_t>& s) {
        Record(s, 0x01B8, HyperLink(0, u"MAILTO:someone@example.com", u""));
        Record(s, 0x01B8, HyperLink(1, u"https://example.com/a", u""));
        Record(s, 0x01B8, HyperLink(2, u"", u"Sheet1!B2"));
        Record(s, 0x01B8, HyperLink(3, u"https://example.com/b", u"part"));
        std::vector<uint8_t> tip = Words({0x0800, 1, 1, 0, 0});
        for (char c : std::string("tip")) {
            tip.push_back(static_cast<uint8_t>(c));
            tip.push_back(0);
        }
        tip.push_back(0);
        tip.push_back(0);
        Record(s, 0x0800, tip);
        // A link whose text claims more bytes than its record holds is dropped, and the
        // sheet, its record short, ends as a cut stream does.
        std::vector<uint8_t> cut = HyperLink(4, u"https://example.com/c", u"");
        cut[51] = 0x7F;
        Record(s, 0x01B8, cut);
    });
    LoadedBook loaded(image);
    ASSERT_EQ(loaded.fileType, 11);
    const std::vector<xlsHyperLink*>& links = loaded.sheet()->getHyperLinks();
    ASSERT_GE(links.size(), 4u);
    EXPECT_EQ(links[0]->getKind(), 15);
    EXPECT_EQ(Utf8(links[0]->getTarget()), "MAILTO:someone@example.com");
    EXPECT_EQ(links[1]->getKind(), 3);
    EXPECT_EQ(Utf8(links[1]->getToolTip()), "tip");
    EXPECT_EQ(links[2]->getKind(), 32);
    EXPECT_EQ(Utf8(links[2]->getTextMark()), "Sheet1!B2");
    EXPECT_EQ(links[3]->getKind(), 3);
    EXPECT_EQ(Utf8(links[3]->getTextMark()), "part");
    EXPECT_EQ(links.size(), 4u);
    EXPECT_EQ(loaded.result, 48);
}

TEST_F(Reader, StringsContinueWithANewOptionByte)
{
    // A shared string of 10 characters: 4 of 16 bits in the SST, then a CONTINUE whose
    // option byte 00 makes the last 6 single bytes.
    std::vector<uint8_t> image = Workbook(
        [](std::vector<uint8_t>& s) {
            std::vector<uint8_t> sst = {1, 0, 0, 0, 1, 0, 0, 0, 10, 0, 1};
            for (char c : std::string("abcd")) {
                sst.push_back(static_cast<uint8_t>(c));
                sst.push_back(0);
            }
            Record(s, 0x00FC, sst);
            std::vector<uint8_t> rest = {0};
            for (char c : std::string("efghij")) {
                rest.push_back(static_cast<uint8_t>(c));
            }
            Record(s, 0x003C, rest);
        },
        [](std::vector<uint8_t>& s) {
            Record(s, 0x00FD, {0, 0, 0, 0, 15, 0, 0, 0, 0, 0});
        });
    LoadedBook loaded(image);
    ASSERT_EQ(loaded.fileType, 11);
    ASSERT_EQ(loaded.loaded, 1);
    xlsBook& book = loaded.book;
    ASSERT_NE(book.getSheet(0)->getCell(0, 0), nullptr);
    EXPECT_EQ(Utf8(book.getSheet(0)->getCell(0, 0)->getTextBuffer()->toString()), "abcdefghij");
}

// A record whose length runs past the end of the workbook stream is a malformed file (-4):
// -1 would tell the viewer that memory was refused.
TEST_F(Reader, GlobalsCutShortAreMalformedNotOutOfMemory)
{
    // A font record claiming 62,464 bytes in a stream of a hundred.
    std::vector<uint8_t> image = Workbook(
        [](std::vector<uint8_t>& s) {
            s.insert(s.end(), {0x31, 0, 0x00, 0xF4});
        },
        kNothing);
    xlsBook book;
    xlsBookFile file(&book);
    int error = 1;
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_LE(file.read(image, &error), 0);
    EXPECT_EQ(error, -4);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

TEST_F(Reader, RecordLengthsAtTheBufferBound)
{
    for (int length : {8224, 8225}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> image = Workbook(
            [&](std::vector<uint8_t>& s) { Record(s, 0x00EF, std::vector<uint8_t>(static_cast<size_t>(length))); },
            kNothing);
        xlsBook book;
        xlsBookFile file(&book);
        int error = 1;
        EXPECT_EQ(file.read(image, &error), length == 8224 ? 11 : -1);
    }
    EXPECT_EQ(xlsBif::RKToDouble(2), 0);
    EXPECT_EQ(xlsBif::RKToDouble(7), 0.01);
    EXPECT_EQ(xlsBif::RKToDouble(0x3FF00000), 1.0);
    EXPECT_EQ(xlsBif::RKToDouble(-4 + 2), -1);
    // Code page 1252 both ways, its upper control range included.
    xlsBif bif(nullptr, nullptr, false, false);
    const uint8_t text[] = {'a', 0x80, 0x9F, 0xE9};
    BString wide = bif.ConvertAsciiToUnicode(text, 4);
    EXPECT_EQ(wide.at(1).unicode, 0x20AC);
    EXPECT_EQ(wide.at(2).unicode, 0x0178);
    EXPECT_EQ(wide.at(3).unicode, 0x00E9);
    wide += BChar(static_cast<uint16_t>(0x4E00));
    EXPECT_EQ(bif.ConvertUnicodeToAscii(wide), std::string("a\x80\x9F\xE9?"));
}

}  // namespace

namespace {

// Mutants of the corpus (bytes changed, runs cleared, the file cut) open and load every
// sheet without reading outside their bytes (the sanitizers judge) or hanging.
TEST_F(Reader, MutatedFilesOpenAndLoadWithoutHarm)
{
    uint32_t seed = 12345;
    auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (const char* name : {"lo8.xls", "gn5.xls", "xw_rk.xls", "xw_sst.xls"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> original = FileBytes(biff_testing::Corpus() + "/" + name);
        for (int round = 0; round < 60; ++round) {
            std::vector<uint8_t> bytes = original;
            int changes = 1 + static_cast<int>(next() % 8);
            for (int i = 0; i < changes; ++i) {
                size_t at = 512 + next() % (bytes.size() - 512);
                switch (next() % 4) {
                    case 0: bytes[at] = static_cast<uint8_t>(next()); break;
                    case 1: bytes[at] ^= static_cast<uint8_t>(1u << (next() % 8)); break;
                    case 2:
                        std::fill(bytes.begin() + static_cast<long>(at),
                                  bytes.begin() + static_cast<long>(std::min(bytes.size(), at + 1 + next() % 16)),
                                  0xFF);
                        break;
                    default: bytes[at] = 0; break;
                }
            }
            if (round % 10 == 9) {
                bytes.resize(512 + next() % (bytes.size() - 512));
            }
            xlsBook book;
            xlsBookFile file(&book);
            int error = 1;
            if (file.read(bytes, &error) <= 0) {
                continue;
            }
            for (int s = 0; s < book.getSheetCount(); ++s) {
                int result = 1;
                file.readPage(s, &result);
            }
        }
    }
}

}  // namespace

namespace {

std::vector<uint8_t> FormulaCell(int row, int col, double cached, const std::vector<uint8_t>& code)
{
    std::vector<uint8_t> data = Number(row, col, cached);
    std::vector<uint8_t> tail = Words({0, 0, 0, static_cast<int>(code.size())});
    data.insert(data.end(), tail.begin(), tail.end());
    data.insert(data.end(), code.begin(), code.end());
    return data;
}

std::vector<uint8_t> Text8(const std::string& text, bool withLength16)
{
    std::vector<uint8_t> bytes;
    if (withLength16) {
        bytes = Words({static_cast<int>(text.size())});
    } else {
        bytes.push_back(static_cast<uint8_t>(text.size()));
    }
    bytes.push_back(0);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// Another book's SUPBOOK: its encoded file name and its sheets.
void SupBookRecord(std::vector<uint8_t>& s, const std::string& encodedPath, const std::vector<std::string>& sheets)
{
    std::vector<uint8_t> record = Words({static_cast<int>(sheets.size())});
    std::vector<std::string> parts = {encodedPath};
    parts.insert(parts.end(), sheets.begin(), sheets.end());
    for (const std::string& part : parts) {
        std::vector<uint8_t> text = Text8(part, true);
        record.insert(record.end(), text.begin(), text.end());
    }
    Record(s, 0x01AE, record);
}

// An EXTERNNAME with the #REF! formula another book's names have.
void ExternNameRecord(std::vector<uint8_t>& s, const std::string& name)
{
    std::vector<uint8_t> record = {0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> text = Text8(name, false);
    record.insert(record.end(), text.begin(), text.end());
    record.insert(record.end(), {2, 0, 0x1C, 0x17});
    Record(s, 0x0023, record);
}

std::vector<uint8_t> DoubleBytes(double v)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}

}  // namespace

// Another book's supporting records: its names and saved cells kept by the engine, formulas
// into it kept with their values, recalculated from the saved cells; one into the own book.
TEST_F(Reader, ExternalReferenceRecords)
{
    std::vector<uint8_t> bytes = Workbook(
        [](std::vector<uint8_t>& s) {
            SupBookRecord(s,
                          "\x01\x01"
                          "Cdata\x03"
                          "b.xls",
                          {"S1", "S2"});
            ExternNameRecord(s, "Rate");
            Record(s, 0x0059, Words({3, 1}));
            std::vector<uint8_t> crn = {2, 0, 4, 0, 1};
            std::vector<uint8_t> seven = DoubleBytes(7);
            crn.insert(crn.end(), seven.begin(), seven.end());
            std::vector<uint8_t> hi = Text8("hi", true);
            crn.push_back(2);
            crn.insert(crn.end(), hi.begin(), hi.end());
            crn.insert(crn.end(), {4, 1, 0, 0, 0, 0, 0, 0, 0});
            Record(s, 0x005A, crn);
            // A CRN whose columns ask for more values than it holds.
            Record(s, 0x005A, {200, 0, 5, 0, 16, 0x2A, 0, 0, 0, 0, 0, 0, 0});
            // An empty cell the book saved.
            Record(s, 0x005A, {0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            Record(s, 0x01AE, Words({1, 0x0401}));
            Record(s, 0x0017, Words({3, 0, 1, 1, 1, 0, 0, 0, 0, 0}));
        },
        [](std::vector<uint8_t>& s) {
            Record(s, 0x0203, Number(0, 1, 5));
            Record(s, 0x0006, FormulaCell(0, 0, 42, {0x5A, 0, 0, 4, 0, 0, 0}));
            Record(s, 0x0006, FormulaCell(1, 0, 0, {0x5A, 1, 0, 0, 0, 1, 0}));
            Record(s, 0x0006, FormulaCell(2, 0, 3, {0x5A, 2, 0, 0, 0, 0, 0}));
            Record(s, 0x0006, FormulaCell(3, 0, 9, {0x5A, 0, 0, 6, 0, 0, 0}));
            // COUNTA over whole columns, far more cells than the book saved.
            Record(s, 0x0006, FormulaCell(4, 0, 2, {0x3B, 0, 0, 0, 0, 0xFF, 0xFF, 1, 0, 2, 0, 0x42, 1, 169, 0}));
            // The unsaved cell's #REF! turned into a value, and carried into a sum.
            Record(s, 0x0006, FormulaCell(5, 0, 0, {0x5A, 2, 0, 0, 0, 0, 0, 0x41, 3, 0}));
            Record(s, 0x0006, FormulaCell(6, 0, 11, {0x5A, 2, 0, 0, 0, 0, 0, 0x1E, 1, 0, 0x03}));
        });
    xlsBook book;
    xlsBookFile file(&book);
    int error = 1;
    ASSERT_GT(file.read(bytes, &error), 0);
    const xlsReader* refs = file.getReader()->getCalcReader();
    ASSERT_EQ(refs->getSupBookCount(), 2);
    const xlsReader::SupBook& other = refs->getSupBook(0);
    EXPECT_EQ(Utf8(other.path), "C:\\data/b.xls");
    ASSERT_EQ(other.names.size(), 1u);
    EXPECT_EQ(Utf8(other.names[0]), "Rate");
    ASSERT_NE(other.entry, nullptr);
    ASSERT_EQ(other.entry->getCaches().size(), 1u);
    ASSERT_NE(other.entry->findCache(1), nullptr);
    EXPECT_EQ(other.entry->findCache(1)->getCount(), 3);
    const std::vector<xlsExternCellValue>& values = other.entry->findCache(1)->getValues();
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0].type, 1);
    EXPECT_EQ(values[0].number, 7);
    EXPECT_EQ(values[0].row, 4);
    EXPECT_EQ(values[0].col, 0);
    EXPECT_EQ(values[1].type, 2);
    EXPECT_EQ(Utf8(values[1].text), "hi");
    EXPECT_EQ(values[2].type, 4);
    EXPECT_EQ(values[2].number, 1);
    EXPECT_EQ(values[3].type, 16);
    EXPECT_EQ(values[3].number, 0x2A);
    EXPECT_EQ(values[4].type, 0);
    int result = 1;
    ASSERT_GT(file.readPage(0, &result), 0);
    xlsSheet* sheet = book.getSheet(0);
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(&book);
    struct Expected {
        int row;
        const char* text;
        double before;
        double after;
    };
    // The other book's S2!A5 is saved as 7; its S1!A1 is not, so recalculating reaches no
    // value there: a #REF! that comes of it leaves the value the file saved.
    for (const Expected& e :
         {Expected{0, "'[C:\\data/b.xls]S2'!$A$5", 42, 7}, Expected{2, "'[C:\\data/b.xls]S1'!$A$1", 3, 3},
          Expected{1, "Sheet1!$B$1", 0, 0}, Expected{3, "'[C:\\data/b.xls]S2'!$A$7", 9, 0},
          Expected{4, "COUNTA('[C:\\data/b.xls]S2'!$B$1:$C$65536)", 2, 2},
          Expected{5, "ISERROR('[C:\\data/b.xls]S1'!$A$1)", 0, 1},
          Expected{6, "'[C:\\data/b.xls]S1'!$A$1+1", 11, 11}}) {
        const xlsCell* cell = sheet->getCell(e.row, 0);
        ASSERT_NE(cell, nullptr) << e.text;
        ASSERT_TRUE(cell->isFormula()) << e.text;
        auto* formula = dynamic_cast<const xlsFormula*>(cell->getFormula());
        ASSERT_NE(formula, nullptr);
        EXPECT_EQ(Utf8(engine->unparse(formula, sheet, e.row, 0)), e.text);
        EXPECT_EQ(cell->getNumber(), e.before) << e.text;
    }
    book.recalc();
    EXPECT_EQ(sheet->getCell(0, 0)->getNumber(), 7);
    EXPECT_FALSE(sheet->getCell(2, 0)->isError());
    EXPECT_EQ(sheet->getCell(2, 0)->getNumber(), 3);
    EXPECT_TRUE(sheet->getCell(5, 0)->isLogical());
    EXPECT_EQ(sheet->getCell(5, 0)->getNumber(), 1);
    EXPECT_FALSE(sheet->getCell(6, 0)->isError());
    EXPECT_EQ(sheet->getCell(6, 0)->getNumber(), 11);
    EXPECT_FALSE(sheet->getCell(3, 0)->isError());
    EXPECT_EQ(sheet->getCell(3, 0)->getNumber(), 0);
    EXPECT_FALSE(sheet->getCell(4, 0)->isError());
    EXPECT_EQ(sheet->getCell(4, 0)->getNumber(), 2);

    // Written again, the empty cell stays empty.
    xlsReader writer(&book, 2);
    writer.setIndexesForWriting(nullptr, true);
    std::vector<uint8_t> records;
    writer.writeExternCaches(*other.entry, &records);
    LoadedBook again(Workbook(
        [&](std::vector<uint8_t>& s) {
            SupBookRecord(s, "\x01x.xls", {"S1", "S2"});
            s.insert(s.end(), records.begin(), records.end());
        },
        kNothing));
    ASSERT_GT(again.fileType, 0);
    const xlsSupBook* reread = again.file.getReader()->getCalcReader()->getSupBook(0).entry;
    ASSERT_TRUE(reread != nullptr && reread->findCache(1) != nullptr);
    ASSERT_NE(reread->findCache(1)->find(6, 0), nullptr);
    EXPECT_EQ(reread->findCache(1)->find(6, 0)->type, 0);
}

// Saved cells written again in runs of their own: each XCT counts the CRNs that follow it,
// whether the file split a row's neighbours over many CRNs or not.
TEST_F(Reader, SavedCellsRegroupedCountedAsWritten)
{
    auto cell = [](int row, int col, double v) {
        std::vector<uint8_t> crn = {static_cast<uint8_t>(col), static_cast<uint8_t>(col), static_cast<uint8_t>(row), 0,
                                    1};
        std::vector<uint8_t> bytes = DoubleBytes(v);
        crn.insert(crn.end(), bytes.begin(), bytes.end());
        return crn;
    };
    LoadedBook read(Workbook(
        [&](std::vector<uint8_t>& s) {
            SupBookRecord(s, "\x01o.xls", {"S"});
            Record(s, 0x0059, Words({4, 0}));
            Record(s, 0x005A, cell(0, 0, 1));  // three neighbours of a row, one CRN each
            Record(s, 0x005A, cell(0, 1, 2));
            Record(s, 0x005A, cell(0, 2, 3));
            Record(s, 0x005A, cell(3, 0, 4));
        },
        kNothing));
    ASSERT_GT(read.fileType, 0);
    const xlsSupBook* entry = read.file.getReader()->getCalcReader()->getSupBook(0).entry;
    ASSERT_NE(entry, nullptr);
    xlsReader writer(&read.book, 2);
    std::vector<uint8_t> records;
    writer.writeExternCaches(*entry, &records);
    int counted = -1;
    int crns = 0;
    for (size_t at = 0; at + 4 <= records.size();) {
        int type = records[at] | records[at + 1] << 8;
        size_t length = records[at + 2] | records[at + 3] << 8;
        if (type == 0x0059) {
            counted = records[at + 4] | records[at + 5] << 8;
        }
        crns += type == 0x005A ? 1 : 0;
        at += 4 + length;
    }
    EXPECT_EQ(crns, 2);
    EXPECT_EQ(counted, crns);
    // Read again, the cells are the same four.
    LoadedBook again(Workbook(
        [&](std::vector<uint8_t>& s) {
            SupBookRecord(s, "\x01o.xls", {"S"});
            s.insert(s.end(), records.begin(), records.end());
        },
        kNothing));
    const xlsSupBook* reread = again.file.getReader()->getCalcReader()->getSupBook(0).entry;
    ASSERT_TRUE(reread != nullptr && reread->findCache(0) != nullptr);
    EXPECT_EQ(reread->findCache(0)->getValues().size(), 4u);
}

// Texts longer than the records hold are written shortened, and the writer says so; ones
// that fit are not.
TEST_F(Reader, LongReferenceTextsCutAndSaidToBe)
{
    struct Case {
        size_t sheetName;
        size_t savedText;
        bool cut;
    };
    for (const Case& c : {Case{4000, 4000, false}, Case{4001, 10, true}, Case{10, 4001, true}}) {
        std::string sheet(c.sheetName, 's');
        std::vector<uint8_t> crn = {0, 0, 0, 0, 2};
        std::vector<uint8_t> text = Text8(std::string(c.savedText, 't'), true);
        crn.insert(crn.end(), text.begin(), text.end());
        LoadedBook read(Workbook(
            [&](std::vector<uint8_t>& s) {
                SupBookRecord(s, "\x01o.xls", {sheet});
                Record(s, 0x0059, Words({1, 0}));
                Record(s, 0x005A, crn);
            },
            kNothing));
        ASSERT_GT(read.fileType, 0) << c.sheetName << " " << c.savedText;
        xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(&read.book);
        ASSERT_TRUE(engine->setCellFormula(read.sheet(), 0, 0, BString(("'[o.xls]" + sheet + "'!A1").c_str())));
        xlsReader writer(&read.book, 2);
        writer.setIndexesForWriting(nullptr, true);
        std::vector<uint8_t> records;
        writer.writeSupBooks(&records);
        EXPECT_FALSE(records.empty());
        EXPECT_EQ(writer.hadTextCut(), c.cut) << c.sheetName << " " << c.savedText;
    }
}

// Reference records a file may hold by the ten thousand: books named once or again and
// again, names, caches of one sheet saved over and over. Each is found in its table at once,
// an entry named again does not grow, and the last cache of a sheet holds.
TEST_F(Reader, ManyReferenceRecords)
{
    constexpr int kBooks = 12000;
    std::vector<uint8_t> bytes = Workbook(
        [](std::vector<uint8_t>& s) {
            for (int i = 0; i < kBooks; ++i) {
                std::string path = "\x01" + std::string(i % 2 == 0 ? "same.xls" : "b" + std::to_string(i) + ".xls");
                SupBookRecord(s, path, {"S" + std::to_string(i), "T"});
                ExternNameRecord(s, "N" + std::to_string(i));
                Record(s, 0x0059, Words({1, 0}));
                std::vector<uint8_t> crn = {0, 0, 0, 0, 1};
                std::vector<uint8_t> value = DoubleBytes(i);
                crn.insert(crn.end(), value.begin(), value.end());
                Record(s, 0x005A, crn);
            }
        },
        kNothing);
    LoadedBook read(bytes);
    ASSERT_GT(read.fileType, 0);
    const xlsReader* refs = read.file.getReader()->getCalcReader();
    ASSERT_EQ(refs->getSupBookCount(), kBooks);
    xlsSupBook* same = refs->getSupBook(0).entry;
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(refs->getSupBook(2).entry, same);
    EXPECT_NE(refs->getSupBook(1).entry, same);
    EXPECT_EQ(same->getSupSheetCount(), 2);
    EXPECT_EQ(Utf8(same->getSheetName(0)), "S0");
    EXPECT_EQ(same->getExternNameCount(), kBooks / 2);
    ASSERT_NE(same->findCache(0), nullptr);
    EXPECT_EQ(same->findCache(0)->find(0, 0)->number, kBooks - 2);
    EXPECT_EQ(xlsCalCalcEngine::startFor(&read.book)->getExternTables().getSupBookCount(), kBooks / 2 + 1);
}

// Reference records whose counts, positions and indexes point past what the file holds:
// each file opens, its formula reads, recalculates and is written again without reading
// outside the records (the sanitizers judge), and the reference is "#REF!" or the own book's.
TEST_F(Reader, HostileReferenceRecords)
{
    const std::vector<std::function<void(std::vector<uint8_t>&)>> cases = {
        // A SUPBOOK asking for 65,535 sheets and holding one; a table asking for 65,535 entries.
        [](std::vector<uint8_t>& s) {
            SupBookRecord(s, "\x01x.xls", {"A"});
            s[s.size() - 15] = 0xFF, s[s.size() - 14] = 0xFF;  // its sheet count
            Record(s, 0x0017, Words({0xFFFF, 0, 0, 0}));
        },
        // Spans past the book's sheets, reversed, and at the 16-bit ends.
        [](std::vector<uint8_t>& s) {
            SupBookRecord(s, "\x01x.xls", {"A", "B"});
            Record(s, 0x0017, Words({3, 0, 5, 9, 0, 1, 0, 0, 0x7FFF, 0x8000}));
        },
        // An entry naming a SUPBOOK that is not there, and caches for sheets it does not have,
        // with negative and huge counts and cells whose columns run backwards.
        [](std::vector<uint8_t>& s) {
            SupBookRecord(s, "\x01x.xls", {"A"});
            Record(s, 0x0059, Words({0x8000, 0xFFFF}));
            Record(s, 0x005A, {0, 5, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0});
            Record(s, 0x0059, Words({3, 0}));
            Record(s, 0x005A, {2, 0, 0, 0, 2, 0xFF, 0xFF, 1});
            Record(s, 0x0017, Words({1, 7, 0, 0}));
        },
        // Names and caches before any SUPBOOK, an add-in entry with sheets asked for.
        [](std::vector<uint8_t>& s) {
            ExternNameRecord(s, "Early");
            Record(s, 0x0059, Words({1, 0}));
            Record(s, 0x005A, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
            Record(s, 0x01AE, Words({9, 0x3A01}));
            Record(s, 0x0017, Words({1, 0, 0, 0}));
        },
        // The own book's span running past its one sheet.
        [](std::vector<uint8_t>& s) {
            Record(s, 0x01AE, Words({1, 0x0401}));
            Record(s, 0x0017, Words({1, 0, 0, 5}));
        },
        // A table entry cut by a CONTINUE in the middle of its sheets.
        [](std::vector<uint8_t>& s) {
            SupBookRecord(s, "\x01x.xls", {"A"});
            Record(s, 0x0017, Words({1, 0, 0}));
            Record(s, 0x003C, Words({0}));
        },
    };
    const char* const expected[] = {"'[x.xls]A'!$A$1", "#REF!", "Sheet1!$A$1", "#REF!", "#REF!", "'[x.xls]A'!$A$1"};
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<uint8_t> bytes = Workbook(cases[i], [](std::vector<uint8_t>& s) {
            Record(s, 0x0006, FormulaCell(0, 0, 1, {0x5A, 0, 0, 0, 0, 0, 0}));
            Record(s, 0x0006, FormulaCell(1, 0, 2, {0x3B, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0x3F, 0x42, 1, 4, 0}));
        });
        LoadedBook read(bytes);
        ASSERT_GT(read.fileType, 0) << i;
        ASSERT_GT(read.loaded, 0) << i;
        read.book.recalc();
        const xlsCell* first = read.sheet()->getCell(0, 0);
        ASSERT_TRUE(first != nullptr && first->isFormula()) << i;
        EXPECT_EQ(Utf8(xlsCalCalcEngine::startFor(&read.book)
                           ->unparse(dynamic_cast<const xlsFormula*>(first->getFormula()), read.sheet(), 0, 0)),
                  expected[i])
            << i;
        xlsReader writer(&read.book, 2);
        writer.setIndexesForWriting(nullptr, true);
        std::vector<uint8_t> records;
        writer.writeSupBooks(&records);
        for (int row = 0; row < 2; ++row) {
            const xlsCell* cell = read.sheet()->getCell(row, 0);
            auto* formula = cell != nullptr ? dynamic_cast<const xlsFormula*>(cell->getFormula()) : nullptr;
            if (formula != nullptr) {
                writer.prepareFormula(formula, row, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 11);
            }
        }
    }
}

// Another book's names and calls of functions nothing here provides stay formulas: read,
// printed, recalculated (keeping the values the file saved when they reach nothing) and
// written back to the same texts.
TEST_F(Reader, OtherBooksNamesAndCallsByName)
{
    auto globals = [](std::vector<uint8_t>& s) {
        SupBookRecord(s, "\x01o.xls", {"S"});
        ExternNameRecord(s, "Rate");
        Record(s, 0x01AE, Words({1, 0x3A01}));  // the add-ins
        ExternNameRecord(s, "MYFUN");
        Record(s, 0x01AE, Words({1, 0x0401}));
        Record(s, 0x0017, Words({2, 0, 0xFFFE, 0xFFFE, 1, 0xFFFE, 0xFFFE}));
    };
    struct Case {
        std::vector<uint8_t> code;
        double saved;
        const char* text;
        double after;  // -1: TRUE
    };
    const std::vector<Case> cases = {
        {{0x39, 0, 0, 1, 0, 0, 0}, 42, "'[o.xls]'!Rate", 42},
        {{0x39, 1, 0, 1, 0, 0, 0, 0x22, 1, 0xFF, 0}, 7, "MYFUN()", 7},
        {{0x39, 1, 0, 1, 0, 0, 0, 0x1E, 5, 0, 0x22, 2, 0xFF, 0}, 8, "MYFUN(5)", 8},
        {{0x39, 0, 0, 1, 0, 0, 0, 0x1E, 1, 0, 0x03}, 43, "'[o.xls]'!Rate+1", 43},
        {{0x39, 0, 0, 1, 0, 0, 0, 0x41, 3, 0}, 0, "ISERROR('[o.xls]'!Rate)", -1},
    };
    auto cells = [&cases](std::vector<uint8_t>& s) {
        for (size_t i = 0; i < cases.size(); ++i) {
            Record(s, 0x0006, FormulaCell(static_cast<int>(i), 0, cases[i].saved, cases[i].code));
        }
    };
    LoadedBook read(Workbook(globals, cells));
    ASSERT_GT(read.loaded, 0);
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(&read.book);
    auto textOf = [](xlsCalCalcEngine* in, xlsSheet* sheet, int row) {
        const xlsCell* cell = sheet->getCell(row, 0);
        auto* formula =
            cell != nullptr && cell->isFormula() ? dynamic_cast<const xlsFormula*>(cell->getFormula()) : nullptr;
        return formula != nullptr ? Utf8(in->unparse(formula, sheet, row, 0)) : std::string("(no formula)");
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        int row = static_cast<int>(i);
        EXPECT_EQ(textOf(engine, read.sheet(), row), cases[i].text);
        EXPECT_EQ(read.sheet()->getCell(row, 0)->getNumber(), cases[i].saved) << cases[i].text;
    }
    read.book.recalc();
    for (size_t i = 0; i < cases.size(); ++i) {
        const xlsCell* cell = read.sheet()->getCell(static_cast<int>(i), 0);
        EXPECT_TRUE(cell->isFormula()) << cases[i].text;
        EXPECT_FALSE(cell->isError()) << cases[i].text;
        EXPECT_EQ(cell->getNumber(), cases[i].after < 0 ? 1 : cases[i].after) << cases[i].text;
    }

    // Written: the books' SUPBOOKs with their names, the spans and the formulas' bytes.
    xlsReader writer(&read.book, 2);
    writer.setIndexesForWriting(nullptr, true);
    std::vector<uint8_t> records;
    writer.writeSupBooks(&records);
    std::vector<std::vector<uint8_t>> codes;
    for (size_t i = 0; i < cases.size(); ++i) {
        auto* formula = dynamic_cast<const xlsFormula*>(read.sheet()->getCell(static_cast<int>(i), 0)->getFormula());
        writer.prepareFormula(formula, static_cast<int>(i), 0, xlsPostfixPtr::kAbsoluteMode, 1 << 11);
        codes.emplace_back(writer.getPostfix().begin(), writer.getPostfix().end());
        EXPECT_EQ(codes.back()[0] & 0x1F, 0x19) << cases[i].text;  // a book's name, no #N/A
        EXPECT_NE(codes.back()[0] & 0x60, 0) << cases[i].text;
    }
    EXPECT_FALSE(writer.hadUnsupportedFeature());
    LoadedBook again(Workbook([&](std::vector<uint8_t>& s) { s.insert(s.end(), records.begin(), records.end()); },
                              [&](std::vector<uint8_t>& s) {
                                  for (size_t i = 0; i < codes.size(); ++i) {
                                      Record(s, 0x0006, FormulaCell(static_cast<int>(i), 0, cases[i].saved, codes[i]));
                                  }
                              }));
    ASSERT_GT(again.loaded, 0);
    xlsCalCalcEngine* againEngine = xlsCalCalcEngine::startFor(&again.book);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(textOf(againEngine, again.sheet(), static_cast<int>(i)), cases[i].text);
    }

    // Excel 5 has no such tables from this writer: said so, never bytes naming nothing.
    xlsReader old(&read.book, 1);
    old.setIndexesForWriting(nullptr, true);
    auto* name = dynamic_cast<const xlsFormula*>(read.sheet()->getCell(0, 0)->getFormula());
    old.prepareFormula(name, 0, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 11);
    EXPECT_TRUE(old.hadUnsupportedFeature());
}

// A call whose add-in name the file left empty names no function: the cell keeps the value
// the file saved rather than becoming its arguments alone, "(5)".
TEST_F(Reader, CallThroughAnEmptyAddInNameKeepsTheSavedValue)
{
    auto globals = [](std::vector<uint8_t>& s) {
        Record(s, 0x01AE, Words({1, 0x3A01}));
        ExternNameRecord(s, "");
        Record(s, 0x01AE, Words({1, 0x0401}));
        Record(s, 0x0017, Words({1, 0, 0xFFFE, 0xFFFE}));
    };
    LoadedBook read(Workbook(globals, [](std::vector<uint8_t>& s) {
        Record(s, 0x0006, FormulaCell(0, 0, 42, {0x39, 0, 0, 1, 0, 0, 0, 0x1E, 5, 0, 0x22, 2, 0xFF, 0}));
    }));
    ASSERT_GT(read.loaded, 0);
    read.book.recalc();
    const xlsCell* cell = read.sheet()->getCell(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isFormula());
    EXPECT_EQ(cell->getNumber(), 42);
}

// Links to other programs (DDE and OLE): the SUPBOOK names an application and its topic,
// its EXTERNNAMEs carry the link's flags, storage and last values. Read, kept as formulas
// and written back, the supporting records come out as the file had them, byte for byte.
TEST_F(Reader, LinksToOtherProgramsWrittenBackAsRead)
{
    // A link's item: its flags, its storage and the bytes after its name.
    auto item = [](std::vector<uint8_t>& s, int options, uint32_t storage, const std::string& name,
                   const std::vector<uint8_t>& after) {
        std::vector<uint8_t> record =
            Words({options, static_cast<int>(storage & 0xFFFF), static_cast<int>(storage >> 16)});
        std::vector<uint8_t> text = Text8(name, false);
        record.insert(record.end(), text.begin(), text.end());
        record.insert(record.end(), after.begin(), after.end());
        Record(s, 0x0023, record);
    };
    std::vector<uint8_t> links;
    Record(links, 0x01AE, Words({1, 0x0401}));
    SupBookRecord(links,
                  "Quotes\x03"
                  "Feed",
                  {});
    // A DDE item with its advise flag, and the 1 x 1 array of values last sent.
    std::vector<uint8_t> values = {0, 0, 0, 1};
    std::vector<uint8_t> number = DoubleBytes(1.5);
    values.insert(values.end(), number.begin(), number.end());
    item(links, 0x0002, 0, "Price", values);
    // An OLE link: a topic that looks like a path, kept as it stands, and its storage.
    SupBookRecord(links,
                  "Pkg.Doc\x03"
                  "C:\\docs\\a.dat",
                  {});
    item(links, 0x8018, 0x12345678, "Item", {});
    Record(links, 0x0017, Words({2, 1, 0xFFFE, 0xFFFE, 2, 0xFFFE, 0xFFFE}));
    LoadedBook read(Workbook([&](std::vector<uint8_t>& s) { s.insert(s.end(), links.begin(), links.end()); },
                             [](std::vector<uint8_t>& s) {
                                 Record(s, 0x0006, FormulaCell(0, 0, 1.5, {0x39, 0, 0, 1, 0, 0, 0}));
                                 Record(s, 0x0006, FormulaCell(1, 0, 2, {0x39, 1, 0, 1, 0, 0, 0}));
                             }));
    ASSERT_GT(read.loaded, 0);
    for (int row : {0, 1}) {
        const xlsCell* cell = read.sheet()->getCell(row, 0);
        ASSERT_TRUE(cell != nullptr && cell->isFormula()) << row;
    }
    xlsReader writer(&read.book, 2);
    writer.setIndexesForWriting(nullptr, true);
    std::vector<uint8_t> records;
    writer.writeSupBooks(&records);
    EXPECT_EQ(records, links);
}

// A link's values continued past their first record come back whole, in records the format
// allows, a CONTINUE never cutting a value.
TEST_F(Reader, LinkValuesPastOneRecordWrittenBackWhole)
{
    // A DDE item's last values, a column of 1,100 numbers and texts: more than a record
    // holds, so the file continues them (between two values) in a CONTINUE.
    std::vector<uint8_t> values = {0, static_cast<uint8_t>(1099 & 0xFF), static_cast<uint8_t>(1099 >> 8)};
    for (int i = 0; i < 1100; ++i) {
        if (i % 100 == 99) {
            values.insert(values.end(), {2, 3, 0, 0, 'a', 'b', 'c'});
            continue;
        }
        values.push_back(1);
        std::vector<uint8_t> number = DoubleBytes(i);
        values.insert(values.end(), number.begin(), number.end());
    }
    std::vector<uint8_t> item = Words({0x0002, 0, 0});
    std::vector<uint8_t> text = Text8("Price", false);
    item.insert(item.end(), text.begin(), text.end());
    const size_t firstPart = item.size() + 3 + 8 * 7 + 792 * 9;  // the first 800 values, eight texts
    item.insert(item.end(), values.begin(), values.end());
    std::vector<uint8_t> links;
    Record(links, 0x01AE, Words({1, 0x0401}));
    SupBookRecord(links,
                  "Quotes\x03"
                  "Feed",
                  {});
    Record(links, 0x0023, std::vector<uint8_t>(item.begin(), item.begin() + static_cast<long>(firstPart)));
    Record(links, 0x003C, std::vector<uint8_t>(item.begin() + static_cast<long>(firstPart), item.end()));
    Record(links, 0x0017, Words({2, 1, 0xFFFE, 0xFFFE, 0, 0, 0}));
    LoadedBook read(Workbook([&](std::vector<uint8_t>& s) { s.insert(s.end(), links.begin(), links.end()); },
                             [](std::vector<uint8_t>& s) {
                                 Record(s, 0x0006, FormulaCell(0, 0, 1.5, {0x39, 0, 0, 1, 0, 0, 0}));
                             }));
    ASSERT_GT(read.loaded, 0);
    xlsReader writer(&read.book, 2);
    writer.setIndexesForWriting(nullptr, true);
    std::vector<uint8_t> records;
    writer.writeSupBooks(&records);
    // The EXTERNNAME joined with its CONTINUE records, none past the format's record size.
    std::vector<uint8_t> written;
    int previous = -1;
    for (size_t at = 0; at + 4 <= records.size();) {
        int type = records[at] | records[at + 1] << 8;
        size_t length = records[at + 2] | records[at + 3] << 8;
        EXPECT_LE(length, 8224u);
        if (type == 0x0023 || (type == 0x003C && previous == 0x0023)) {
            written.insert(written.end(), records.begin() + static_cast<long>(at + 4),
                           records.begin() + static_cast<long>(at + 4 + length));
        }
        previous = type == 0x003C ? previous : type;
        at += 4 + length;
    }
    EXPECT_EQ(written, item);
}

// Names a formula cannot be read with, and add-ins named like cells, constants, built-in
// functions or with spaces: the first leave the cell the value the file saved, the others
// stay calls of the add-in by its name (keeping the saved value when recalculated, since
// nothing here provides them) and are written back to the same text.
TEST_F(Reader, AddInNamesAndNamesPastTheTables)
{
    const std::string longName(255, 'A');
    const std::vector<std::string> addIns = {"A1", "MY FUN", "TRUE", "SUM", "IT'S", longName};
    auto globals = [&](std::vector<uint8_t>& s) {
        Record(s, 0x01AE, Words({1, 0x3A01}));
        for (const std::string& name : addIns) {
            ExternNameRecord(s, name);
        }
        SupBookRecord(s, "\x01o.xls", {"S"});
        ExternNameRecord(s, "Rate");
        Record(s, 0x01AE, Words({1, 0x0401}));
        Record(s, 0x01AE, Words({1, 0x0999}));  // a kind of no known writer
        ExternNameRecord(s, "ZETA");
        // The add-ins, the other book, the own book, the unknown kind.
        Record(s, 0x0017, Words({4, 0, 0xFFFE, 0xFFFE, 1, 0xFFFE, 0xFFFE, 2, 0, 0, 3, 0xFFFE, 0xFFFE}));
    };
    auto call = [](int xti, int name) {
        return std::vector<uint8_t>{
            0x39, static_cast<uint8_t>(xti), 0, static_cast<uint8_t>(name), 0, 0, 0, 0x1E, 5, 0, 0x42, 2, 0xFF, 0};
    };
    struct Case {
        std::vector<uint8_t> code;
        const char* text;  // nullptr: no formula
    };
    const std::vector<Case> cases = {
        {call(0, 1), "'A1'(5)"},
        {call(0, 2), "'MY FUN'(5)"},
        {call(0, 3), "'TRUE'(5)"},
        {call(0, 4), "'SUM'(5)"},
        {call(0, 5), "'IT''S'(5)"},
        {call(0, 6), nullptr},  // the long name, checked below
        {call(3, 1), "ZETA(5)"},
        {call(0, 7), nullptr},                                  // past the add-ins' names
        {call(9, 1), nullptr},                                  // past the external sheets
        {{0x39, 1, 0, 2, 0, 0, 0}, nullptr},                    // past the other book's names
        {{0x39, 2, 0, 1, 0, 0, 0, 0x1E, 1, 0, 0x03}, nullptr},  // past the own book's names
    };
    LoadedBook read(Workbook(globals, [&](std::vector<uint8_t>& s) {
        for (size_t i = 0; i < cases.size(); ++i) {
            Record(s, 0x0006, FormulaCell(static_cast<int>(i), 0, 40.0 + static_cast<double>(i), cases[i].code));
        }
    }));
    ASSERT_GT(read.loaded, 0);
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(&read.book);
    auto textOf = [&](int row) {
        const xlsCell* cell = read.sheet()->getCell(row, 0);
        auto* formula =
            cell != nullptr && cell->isFormula() ? dynamic_cast<const xlsFormula*>(cell->getFormula()) : nullptr;
        return formula != nullptr ? Utf8(engine->unparse(formula, read.sheet(), row, 0)) : std::string("(none)");
    };
    read.book.recalc();
    for (size_t i = 0; i < cases.size(); ++i) {
        int row = static_cast<int>(i);
        std::string expected = cases[i].text != nullptr ? cases[i].text : "(none)";
        if (i == 5) {
            expected = longName + "(5)";
        }
        EXPECT_EQ(textOf(row), expected) << row;
        const xlsCell* cell = read.sheet()->getCell(row, 0);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_FALSE(cell->isError()) << row;
        EXPECT_EQ(cell->getNumber(), 40.0 + static_cast<double>(i)) << expected;
    }
    // Written back and read again: the same calls, the built-in's name still the add-in's.
    xlsReader writer(&read.book, 2);
    writer.setIndexesForWriting(nullptr, true);
    std::vector<uint8_t> records;
    writer.writeSupBooks(&records);
    LoadedBook again(Workbook([&](std::vector<uint8_t>& s) { s.insert(s.end(), records.begin(), records.end()); },
                              [&](std::vector<uint8_t>& s) {
                                  for (int row = 0; row < 7; ++row) {
                                      auto* formula =
                                          dynamic_cast<const xlsFormula*>(read.sheet()->getCell(row, 0)->getFormula());
                                      writer.prepareFormula(formula, row, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 11);
                                      std::vector<uint8_t> code(writer.getPostfix().begin(), writer.getPostfix().end());
                                      EXPECT_EQ(code[0] & 0x1F, 0x19) << row;
                                      Record(s, 0x0006, FormulaCell(row, 0, 1, code));
                                  }
                              }));
    ASSERT_GT(again.loaded, 0);
    xlsCalCalcEngine* againEngine = xlsCalCalcEngine::startFor(&again.book);
    for (int row = 0; row < 7; ++row) {
        const xlsCell* cell = again.sheet()->getCell(row, 0);
        ASSERT_TRUE(cell != nullptr && cell->isFormula()) << row;
        EXPECT_EQ(
            Utf8(againEngine->unparse(dynamic_cast<const xlsFormula*>(cell->getFormula()), again.sheet(), row, 0)),
            textOf(row));
    }
}

// Reference records longer than a record holds: written in CONTINUE records between their
// items, no record past 8,224 bytes, and read back whole.
TEST_F(Reader, LongReferenceRecordsContinued)
{
    constexpr int kSheets = 1500;
    xlsBook source;
    source.init(true);
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(&source);
    xlsSheet* sheet = source.getSheet(0);
    std::vector<std::string> texts;
    for (int i = 0; i < kSheets; ++i) {
        texts.push_back("'[C:\\far\\big.xls]Sheet number " + std::to_string(i) + "'!$A$1");
        ASSERT_TRUE(engine->setCellFormula(sheet, i, 0, BString(texts.back().c_str()))) << texts.back();
    }
    xlsReader writer(&source, 2);
    writer.setIndexesForWriting(nullptr, true);
    std::vector<uint8_t> records;
    writer.writeSupBooks(&records);
    int continued = 0;
    for (size_t at = 0; at + 4 <= records.size();) {
        int type = records[at] | records[at + 1] << 8;
        size_t length = records[at + 2] | records[at + 3] << 8;
        EXPECT_LE(length, 8224u);
        continued += type == 0x003C ? 1 : 0;
        at += 4 + length;
    }
    EXPECT_GE(continued, 2);  // the SUPBOOK's sheet names and the EXTERNSHEET table
    std::vector<uint8_t> written =
        Workbook([&](std::vector<uint8_t>& s) { s.insert(s.end(), records.begin(), records.end()); },
                 [&](std::vector<uint8_t>& s) {
                     for (int i = 0; i < kSheets; ++i) {
                         auto* formula = dynamic_cast<const xlsFormula*>(sheet->getCell(i, 0)->getFormula());
                         writer.prepareFormula(formula, i, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 11);
                         std::vector<uint8_t> code(writer.getPostfix().begin(), writer.getPostfix().end());
                         Record(s, 0x0006, FormulaCell(i, 0, 0, code));
                     }
                 });
    LoadedBook read(written);
    ASSERT_GT(read.loaded, 0);
    xlsCalCalcEngine* readEngine = xlsCalCalcEngine::startFor(&read.book);
    // The file name's separators come back as the format's one kind.
    for (int i = 0; i < kSheets; i += 97) {
        const xlsCell* cell = read.sheet()->getCell(i, 0);
        ASSERT_TRUE(cell != nullptr && cell->isFormula()) << texts[static_cast<size_t>(i)];
        EXPECT_EQ(Utf8(readEngine->unparse(dynamic_cast<const xlsFormula*>(cell->getFormula()), read.sheet(), i, 0)),
                  "'[C:\\far/big.xls]Sheet number " + std::to_string(i) + "'!$A$1");
    }
}

// A link to another book kept through reading, recalculating and writing: our SUPBOOK,
// EXTERNNAME, XCT, CRN and EXTERNSHEET records and formula bytes read by xlrd and by
// LibreOffice as the source file is.
TEST_F(Reader, LinksToOtherBooksWrittenBackAndJudged)
{
    auto links = [&](std::vector<uint8_t>& s) {
        biff_testing::StyleRecords(s);
        SupBookRecord(s,
                      "\x01\x01"
                      "CData\x03"
                      "Book1.xls",
                      {"Prices", "Costs"});
        ExternNameRecord(s, "Rate");
        Record(s, 0x0059, Words({2, 0}));
        std::vector<uint8_t> crn = {1, 0, 0, 0, 1};
        for (double v : {7.0, 2.5}) {
            std::vector<uint8_t> bytes = DoubleBytes(v);
            crn.insert(crn.end(), bytes.begin(), bytes.end());
            crn.push_back(1);
        }
        crn.pop_back();
        Record(s, 0x005A, crn);
        Record(s, 0x0059, Words({1, 1}));
        crn = {1, 1, 2, 0, 1};
        std::vector<uint8_t> three = DoubleBytes(3);
        crn.insert(crn.end(), three.begin(), three.end());
        Record(s, 0x005A, crn);
        Record(s, 0x01AE, Words({1, 0x0401}));
        Record(s, 0x01AE, Words({1, 0x3A01}));  // the add-ins
        // One nothing here provides, then four the engine has.
        for (const char* name : {"MYFUN", "DEC2BIN", "BIN2DEC", "DEC2HEX", "HEX2DEC"}) {
            ExternNameRecord(s, name);
        }
        // Prices, Prices:Costs, Costs, the own Sheet1, then the book and the add-ins with no
        // sheet, for their names.
        Record(s, 0x0017, Words({6, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0xFFFE, 0xFFFE, 2, 0xFFFE, 0xFFFE}));
    };
    struct Formula {
        int row;
        double value;
        std::vector<uint8_t> code;
        const char* text;
    };
    const Formula formulas[] = {
        {0, 14, {0x5A, 0, 0, 0, 0, 0, 0, 0x1E, 2, 0, 0x05}, "'[C:\\Data/Book1.xls]Prices'!$A$1*2"},
        {1,
         12.5,
         {0x3B, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0x42, 1, 4, 0},
         "SUM('[C:\\Data/Book1.xls]Prices:Costs'!$A$1:$B$3)"},
        {2, 3, {0x5A, 2, 0, 2, 0, 1, 0}, "'[C:\\Data/Book1.xls]Costs'!$B$3"},
        {3, 6, {0x5A, 3, 0, 0, 0, 1, 0, 0x1E, 1, 0, 0x03}, "Sheet1!$B$1+1"},
        {4, 42, {0x39, 4, 0, 1, 0, 0, 0}, "'[C:\\Data/Book1.xls]'!Rate"},
        {5, 9, {0x39, 5, 0, 1, 0, 0, 0, 0x1E, 3, 0, 0x22, 2, 0xFF, 0}, "MYFUN(3)"},
        // The engine's add-ins, called through their names: nested, the outer name first,
        // and inside IF's jumps.
        {6,
         5,
         {0x39, 5, 0, 3, 0, 0, 0, 0x39, 5, 0, 2, 0, 0, 0, 0x44, 0, 0, 1, 0, 0x42, 2, 0xFF, 0, 0x42, 2, 0xFF, 0},
         "Bin2dec(Dec2bin($B$1))"},
        {7,
         255,
         {0x39, 5, 0, 5, 0, 0, 0, 0x39, 5, 0, 4, 0, 0, 0, 0x1E, 255, 0, 0x1E, 4, 0, 0x42, 3, 0xFF, 0, 0x42, 2, 0xFF, 0},
         "Hex2dec(Dec2hex(255,4))"},
        {8,
         10,
         {0x44, 0,   0,    1, 0,    0x1E, 1,    0,    0x0D, 0x19, 0x02, 19, 0, 0x39, 5,    0, 5, 0,    0, 0, 0x17, 1,
          0,    'A', 0x42, 2, 0xFF, 0,    0x19, 0x08, 10,   0,    0x1E, 0,  0, 0x19, 0x08, 3, 0, 0x42, 3, 1, 0},
         "IF($B$1>1,Hex2dec(\"A\"),0)"},
    };
    std::vector<uint8_t> source = Workbook(links, [&](std::vector<uint8_t>& s) {
        Record(s, 0x0203, Number(0, 1, 5));
        for (const Formula& f : formulas) {
            Record(s, 0x0006, FormulaCell(f.row, 0, f.value, f.code));
        }
    });
    LoadedBook read(source);
    ASSERT_GT(read.loaded, 0);
    read.book.recalc();
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(&read.book);
    for (const Formula& f : formulas) {
        const xlsCell* cell = read.sheet()->getCell(f.row, 0);
        ASSERT_TRUE(cell != nullptr && cell->isFormula()) << f.text;
        EXPECT_EQ(Utf8(engine->unparse(dynamic_cast<const xlsFormula*>(cell->getFormula()), read.sheet(), f.row, 0)),
                  f.text);
        EXPECT_EQ(cell->getNumber(), f.value) << f.text;
    }

    // Saved: the records the numbering gives, and each formula's bytes with its value.
    xlsReader writer(&read.book, 2);
    writer.setIndexesForWriting(nullptr, true);
    std::vector<uint8_t> records;
    writer.writeSupBooks(&records);
    std::vector<uint8_t> written = Workbook(
        [&](std::vector<uint8_t>& s) {
            biff_testing::StyleRecords(s);
            s.insert(s.end(), records.begin(), records.end());
        },
        [&](std::vector<uint8_t>& s) {
            Record(s, 0x0203, Number(0, 1, 5));
            for (const Formula& f : formulas) {
                const xlsCell* cell = read.sheet()->getCell(f.row, 0);
                auto* formula = dynamic_cast<const xlsFormula*>(cell->getFormula());
                writer.prepareFormula(formula, f.row, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 11);
                std::vector<uint8_t> code(writer.getPostfix().begin(), writer.getPostfix().end());
                Record(s, 0x0006, FormulaCell(f.row, 0, cell->getNumber(), code));
            }
        });
    EXPECT_FALSE(writer.hadUnsupportedFeature());
    // The engine's add-ins are called through the names the file had, none added.
    for (int i = 0; i < writer.getSupBookCount(); ++i) {
        if (writer.getSupBook(i).addIn) {
            ASSERT_NE(writer.getSupBook(i).entry, nullptr);
            EXPECT_EQ(writer.getSupBook(i).entry->getExternNameCount(), 5);
        }
    }
    const std::string folder = ScratchFolder() + "/links";
    vorn::tools::run_command("rm -rf " + folder + " && mkdir -p " + folder);
    biff_testing::WriteFile(folder + "/source.xls", source);
    biff_testing::WriteFile(folder + "/written.xls", written);
    EXPECT_EQ(
        biff_testing::RunJudge("extern_judge.py " + folder + " " + folder + "/source.xls " + folder + "/written.xls"),
        "");

    // And we read our own file as the source.
    LoadedBook again(written);
    ASSERT_GT(again.loaded, 0);
    again.book.recalc();
    xlsCalCalcEngine* againEngine = xlsCalCalcEngine::startFor(&again.book);
    for (const Formula& f : formulas) {
        const xlsCell* cell = again.sheet()->getCell(f.row, 0);
        ASSERT_TRUE(cell != nullptr && cell->isFormula()) << f.text;
        EXPECT_EQ(
            Utf8(againEngine->unparse(dynamic_cast<const xlsFormula*>(cell->getFormula()), again.sheet(), f.row, 0)),
            f.text);
        EXPECT_EQ(cell->getNumber(), f.value) << f.text;
    }
}

// A FORMAT whose index lies far past the formats a file has is not kept: every slot below
// it would become a format of its own.
TEST_F(Reader, FormatIndexesFarPastTheFormats)
{
    auto format = [](int index) {
        std::vector<uint8_t> data = Words({index, 2});
        data.insert(data.end(), {0, '0', '%'});
        return data;
    };
    LoadedBook book(Workbook(
        [&](std::vector<uint8_t>& s) {
            Record(s, 0x041E, format(170));
            Record(s, 0x041E, format(60000));
        },
        kNothing));
    ASSERT_GT(book.fileType, 0);
    EXPECT_NE(book.book.getValueFormat(170), nullptr);
    EXPECT_LT(book.book.getValueFormats()->getSize(), 1000);
}
