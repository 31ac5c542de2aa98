// Typed entry and shifts of a sheet with the formula engine running: formulas typed into
// cells, their formats, and references that follow inserted rows. LibreOffice judges both:
// the same entries imported from a tab-separated file, and the sheet with the rows already
// in place recalculated.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_value_format.h"
#include "tools_common/run_command.h"

namespace {

using formula_testing::CellOf;
using formula_testing::FormulaBook;
using SheetEntry = base_testing::EngineBase;

constexpr int kPercentXfFormat = 9;  // "0%"

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> parts;
    std::istringstream split(line);
    for (std::string part; std::getline(split, part, '\t');) {
        parts.push_back(part);
    }
    return parts;
}

// LibreOffice's output for the inputs (entry_judge.py's files, each judged in the same
// start), one line split at tabs a row.
std::vector<std::vector<std::string>> Judge(const std::string& mode, const std::vector<std::string>& inputs,
                                            const char* name)
{
    const std::string scratch = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    EXPECT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(scratch)).exit_code, 0);
    std::string command = std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_FORMULA_TESTS_DIR + "/entry_judge.py " + mode +
                          " " + scratch + "/work";
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string path = scratch + "/input" + std::to_string(i) + ".txt";
        std::ofstream(path) << inputs[i];
        command += " " + path;
    }
    auto judged = vorn::tools::run_command(command);
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(scratch));
    EXPECT_EQ(judged.exit_code, 0) << judged.out;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(judged.out);
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(Fields(line));
    }
    return rows;
}

int PercentFormat(xlsBook* book)
{
    auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
    xf->setValueFormatIndex(kPercentXfFormat);
    xf->setNumberUsed(true);
    return book->newFormat(xf);
}

// The kind of a format as the judge names it.
std::string Category(const xlsValueFormat* format)
{
    if (format == nullptr) {
        return "general";
    }
    if (format->getType() == xlsSingleFormat::kPercent) {
        return "percent";
    }
    if (format->isDate() && format->isTime()) {
        return "datetime";
    }
    return format->isDate() ? "date" : format->isTime() ? "time" : "general";
}

TEST_F(SheetEntry, TypedEntriesAgreeWithLibreOfficesImport)
{
    struct Entry {
        const char* typed;
        bool intoPercentCell;
        // What LibreOffice is given for the same value: a percent cell takes "5" as 5%.
        const char* judged;
    } entries[] = {
        {"5", true, "5%"},
        {"5%", false, "5%"},
        {"-7%", false, "-7%"},
        {"12.5", false, "12.5"},
        {"'123", false, "'123"},
        {"2024-03-05", false, "2024-03-05"},
        {"2000-02-29", false, "2000-02-29"},
        {"1900-03-01", false, "1900-03-01"},
        {"2024-1-2", false, "2024-1-2"},
        {"13:45", false, "13:45"},
        {"23:59:59", false, "23:59:59"},
        {"-0.5", false, "-0.5"},
        {"2024-03-05 13:45", false, "2024-03-05 13:45"},
        {"TRUE", false, "TRUE"},
        {"hello world", false, "hello world"},
        {"1e3", false, "1e3"},
        {"=SUM(A1:A4)", false, "=SUM(A1:A4)"},
        {"=A4*2+A13", false, "=A4*2+A13"},
        {"=IF(A10,\"yes\",\"no\")", false, "=IF(A10,\"yes\",\"no\")"},
    };
    FormulaBook b;
    std::string input;
    int row = 0;
    for (const Entry& e : entries) {
        if (e.intoPercentCell) {
            b.sheet->initCell(row, 0)->setFormat(PercentFormat(b.book.get()));
        }
        ASSERT_EQ(b.sheet->enter(nullptr, row, 0, BString(e.typed)), 1) << e.typed;
        input += std::string(e.judged) + "\n";
        ++row;
    }
    b.Recalc();
    auto judged = Judge("typed", {input}, "typed_entries");
    ASSERT_EQ(judged.size(), std::size(entries));
    for (const auto& line : judged) {
        ASSERT_GE(line.size(), 4u);
        int r = std::stoi(line[0]);
        SCOPED_TRACE(std::string("typed ") + entries[r].typed);
        const xlsCell* cell = b.sheet->getCell(r, 0);
        ASSERT_NE(cell, nullptr);
        const std::string& kind = line[1];
        if (kind == "n") {
            ASSERT_TRUE(cell->isNumber());
            double expected = std::strtod(line[2].c_str(), nullptr);
            EXPECT_NEAR(cell->getNumber(), expected, 1e-9 * std::max(1.0, std::fabs(expected)));
        } else if (kind == "s") {
            ASSERT_TRUE(cell->isText());
            EXPECT_EQ(Utf8(cell->isFormula() ? b.sheet->getText(r, 0) : b.sheet->getEntry(r, 0)), line[2]);
        } else {
            ASSERT_EQ(kind, "b");
            EXPECT_TRUE(cell->isLogical());
            EXPECT_EQ(cell->getLogical(), line[2] == "TRUE");
        }
        std::string formula = line.size() > 4 ? line[4] : "";
        EXPECT_EQ(cell->isFormula(), !formula.empty());
        if (!formula.empty()) {
            EXPECT_EQ("=" + Utf8(b.sheet->getFormula(r, 0, 0)), formula);
            EXPECT_EQ(Utf8(b.sheet->getEntry(r, 0)), formula);
        }
        // A number typed with a percent, date or time takes that kind of format, as there.
        if (!cell->isFormula()) {
            EXPECT_EQ(Category(b.book->getValueFormat(cell)), line[3]);
        }
    }
    EXPECT_TRUE(b.book->getFormat(b.sheet->getCell(4, 0))->isPrefix());
    EXPECT_EQ(Utf8(b.sheet->getEntry(4, 0)), "'123");
}

TEST_F(SheetEntry, FormulaEntriesCompileOrLeaveTheCell)
{
    FormulaBook b;
    ASSERT_EQ(b.sheet->enter(nullptr, 0, 0, BString("7")), 1);
    b.sheet->getCell(0, 0)->setFormat(PercentFormat(b.book.get()));
    int percent = b.sheet->getCell(0, 0)->getFormat();
    // Not compilable: refused, the old content and format stay.
    EXPECT_EQ(b.sheet->enter(nullptr, 0, 0, BString("=1+")), 0);
    EXPECT_FALSE(b.sheet->getCell(0, 0)->isFormula());
    EXPECT_EQ(b.sheet->getNumber(0, 0, false), 7);
    EXPECT_EQ(b.sheet->IsValidFormula(0, 0, BString("1+"), false), 0);
    EXPECT_EQ(b.sheet->IsValidFormula(0, 0, BString("1+2"), false), 1);
    EXPECT_FALSE(b.sheet->getCell(0, 0)->isFormula());
    // A formula keeps the cell's format and is calculated at once.
    EXPECT_EQ(b.sheet->enter(nullptr, 0, 0, BString("=1/4")), 1);
    EXPECT_TRUE(b.sheet->getCell(0, 0)->isFormula());
    EXPECT_EQ(b.sheet->getCell(0, 0)->getFormat(), percent);
    EXPECT_EQ(b.sheet->getNumber(0, 0, true), 0.25);
    EXPECT_EQ(b.sheet->getType(0, 0), -1);
    EXPECT_EQ(Utf8(b.sheet->getEntry(0, 0)), "=1/4");
    // A formula that does not compile over a formula leaves it, still calculated from its cells.
    ASSERT_EQ(b.sheet->enter(nullptr, 0, 2, BString("3")), 1);
    ASSERT_EQ(b.sheet->enter(nullptr, 0, 1, BString("=C1*2")), 1);
    EXPECT_EQ(b.sheet->enter(nullptr, 0, 1, BString("=C1)*2")), 0);
    EXPECT_TRUE(b.sheet->getCell(0, 1)->isFormula());
    EXPECT_EQ(Utf8(b.sheet->getEntry(0, 1)), "=C1*2");
    // Typed again identically, refused again, the cell as the first refusal left it.
    EXPECT_EQ(b.sheet->enter(nullptr, 0, 1, BString("=C1)*2")), 0);
    EXPECT_EQ(Utf8(b.sheet->getEntry(0, 1)), "=C1*2");
    ASSERT_EQ(b.sheet->enter(nullptr, 0, 2, BString("4")), 1);
    EXPECT_EQ(b.sheet->getNumber(0, 1, true), 8);
    // A cell keeping the text of a formula that failed: the same text entered is refused and
    // the cell keeps it; a formula that compiles replaces it.
    ASSERT_EQ(b.sheet->enter(nullptr, 1, 1, BString("5")), 1);
    b.sheet->getCell(1, 1)->setFormulaErr(BString("SUM("));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(b.sheet->enter(nullptr, 1, 1, BString("=SUM(")), 0);
        EXPECT_EQ(Utf8(b.sheet->getEntry(1, 1)), "=SUM(");
    }
    ASSERT_EQ(b.sheet->enter(nullptr, 1, 1, BString("=C1+1")), 1);
    EXPECT_EQ(Utf8(b.sheet->getEntry(1, 1)), "=C1+1");
    // Text typed over a formula replaces it.
    EXPECT_EQ(b.sheet->enter(nullptr, 0, 0, BString("plain")), 1);
    EXPECT_EQ(b.sheet->getType(0, 0), 2);

    // NOW and TODAY give a General cell a date format; another format stays.
    struct Case {
        const char* typed;
        const char* code;
    } cases[] = {{"=NOW()", "yyyy-mm-dd h:mm"}, {"=TODAY()", "yyyy-mm-dd"}, {"=NOW()+1", nullptr}, {"=1", nullptr}};
    int r = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(b.sheet->enter(nullptr, r, 0, BString(c.typed)), 1);
        const xlsValueFormat* format = b.book->getValueFormat(b.sheet->getCell(r, 0));
        xlsCharBuffer code;
        format->unparse(nullptr, 0, &code);
        if (c.code != nullptr) {
            EXPECT_EQ(Utf8(code.toString()), c.code);
        } else {
            EXPECT_EQ(format->getType(), 0);
        }
        ++r;
    }
    b.sheet->getCell(3, 0)->setFormat(PercentFormat(b.book.get()));
    ASSERT_EQ(b.sheet->enter(nullptr, 3, 0, BString("=TODAY()")), 1);
    EXPECT_EQ(b.book->getValueFormat(b.sheet->getCell(3, 0))->getType(), xlsSingleFormat::kPercent);

    // A Text-formatted cell keeps "=" as text.
    auto* xf = static_cast<xlsSSFormat*>(b.book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
    xf->setValueFormatIndex(49);  // "@"
    xf->setNumberUsed(true);
    b.sheet->initCell(10, 0)->setFormat(b.book->newFormat(xf));
    ASSERT_EQ(b.sheet->enter(nullptr, 10, 0, BString("=1+2")), 1);
    EXPECT_EQ(b.sheet->getType(10, 0), 2);
    ASSERT_EQ(b.sheet->enter(nullptr, 10, 0, BString("42")), 1);
    EXPECT_EQ(b.sheet->getType(10, 0), 2);
}

// Answers each refused entry with the next answer, editing the text on a retry.
struct Answering : xlsBookListener {
    std::vector<int16_t> answers;
    std::vector<std::string> heard;
    int16_t validationFailed(xlsSheet*, int, int, int16_t, xlsCharBuffer* entered, xlsCharBuffer*) override
    {
        heard.push_back(Utf8(entered->toString()));
        int16_t answer = answers.empty() ? 0 : answers.front();
        if (!answers.empty()) {
            answers.erase(answers.begin());
        }
        if (answer == 3) {
            entered->init(BString("7"));
        }
        return answer;
    }
};

TEST_F(SheetEntry, AValidationRuleRefusesOrTheListenerDecides)
{
    FormulaBook b;
    xlsCellFormat rule(b.sheet, 0, 0, 0, 0);
    rule.setDef();
    ASSERT_TRUE(rule.setValidationRule(b.book.get(), BString("A1>0"), 0, 0));
    rule.setCellFormats(b.sheet, 0, 0, 1, 0);
    EXPECT_TRUE(b.sheet->getCell(0, 0)->hasValidationRule(b.sheet));
    Answering listener;
    b.book->addBookListener(&listener);

    struct Case {
        const char* typed;
        std::vector<int16_t> answers;
        double stored;
        size_t heard;
    } cases[] = {
        {"5", {}, 5, 0},       // accepted by the rule
        {"-1", {1}, 5, 1},     // refused: the old cell stays
        {"-2", {0}, 5, 1},     // refused, any other answer: the same
        {"-3", {2}, -3, 1},    // accepted anyway
        {"-4", {3, 1}, 7, 1},  // retried with the edited text, which passes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        listener.answers = c.answers;
        listener.heard.clear();
        EXPECT_EQ(b.sheet->enter(nullptr, 0, 0, BString(c.typed)), 1);
        EXPECT_EQ(b.sheet->getNumber(0, 0, false), c.stored);
        EXPECT_EQ(listener.heard.size(), c.heard);
        EXPECT_TRUE(b.sheet->getCell(0, 0)->hasValidationRule(b.sheet));
    }
    // A formula cannot be typed where the rule has one; a refused entry into the blank cell
    // the rule's format made at A2 leaves it blank.
    EXPECT_EQ(b.sheet->enter(nullptr, 0, 0, BString("=2")), 0);
    listener.answers = {1};
    EXPECT_EQ(b.sheet->enter(nullptr, 1, 0, BString("-9")), 1);
    EXPECT_FALSE(b.sheet->isValue(1, 0));
    b.book->removeBookListener(&listener);
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// A sheet with the entries it holds ("=..." a formula, else a number or a text) and the
// book-wide names, each with its formula.
struct JudgedSheet {
    xlsSheet* sheet;
    Entries after;
    Entries names;
};

// Each sheet holds each entry as typed, and shows the value LibreOffice calculates for that
// cell of a sheet made of the entries (and of the names) alone; one LibreOffice start judges
// them all.
void ExpectTheSheetsLibreOfficeComputes(const std::vector<JudgedSheet>& sheets, const char* name)
{
    std::vector<std::string> inputs;
    for (const JudgedSheet& judged : sheets) {
        std::string input;
        for (const auto& [defined, formula] : judged.names) {
            input += "name:" + defined + "\t" + formula + "\n";
        }
        for (const auto& [cell, entry] : judged.after) {
            char* end = nullptr;
            double x = std::strtod(entry.c_str(), &end);
            char hex[40];
            std::snprintf(hex, sizeof hex, "%a", x);
            input += cell + "\t" +
                     (entry[0] == '=' ? entry
                      : *end == 0     ? std::string("n:") + hex
                                      : "t:" + entry) +
                     "\n";
        }
        inputs.push_back(input);
    }
    std::vector<std::map<std::string, std::string>> libreoffice(sheets.size());
    std::vector<size_t> counts(sheets.size());
    for (const auto& line : Judge("grid", inputs, name)) {
        ASSERT_GE(line.size(), 2u);
        const size_t index = std::stoul(line[0]);
        ASSERT_LT(index, sheets.size());
        libreoffice[index][line[1]] = line.size() > 2 ? line[2] : "";
        ++counts[index];
    }
    for (size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "sheet " << i);
        const JudgedSheet& judged = sheets[i];
        ASSERT_EQ(counts[i], judged.after.size());
        for (const auto& [defined, formula] : judged.names) {
            EXPECT_EQ(Utf8(judged.sheet->getBook()->getDefinedName(BString(defined.c_str()), 0, 0, 0)), formula)
                << defined;
        }
        for (const auto& [cell, entry] : judged.after) {
            SCOPED_TRACE(cell);
            int r, c;
            CellOf(cell, &r, &c);
            EXPECT_EQ(Utf8(judged.sheet->getEntry(r, c)), entry);
            EXPECT_EQ(Utf8(judged.sheet->getFormattedText(r, c)), libreoffice[i][cell]);
        }
    }
}

// Deletes a block of cells as the editing action does: its cells cleared (whole rows
// deleted), the cells below it moved up or those to its right moved left over it, and the
// book's references re-pointed.
void DeleteCells(FormulaBook& b, xlsSheet* sheet, const xlsTRange& deleted, bool shiftUp)
{
    int r1 = deleted.getRow1(), c1 = deleted.getCol1(), r2 = deleted.getRow2(), c2 = deleted.getCol2();
    bool wholeRows = shiftUp && c1 == 0 && c2 == xlsSheet::kLastCol;
    sheet->clear(r1, c1, r2, c2, wholeRows, 0, 3, false);
    const xlsTRange block =
        shiftUp ? xlsTRange(r2 + 1, c1, xlsSheet::kLastRow, c2) : xlsTRange(r1, c2 + 1, r2, xlsSheet::kLastCol);
    int rowDelta = shiftUp ? r1 - r2 - 1 : 0;
    int colDelta = shiftUp ? 0 : c1 - c2 - 1;
    sheet->move(block.getRow1(), block.getCol1(), block.getRow2(), block.getCol2(), rowDelta, colDelta, false);
    b.engine->moveReferences(b.book.get(), sheet, block, rowDelta, colDelta);
}

// Inserts rows or columns as the editing action does: the block from the insertion point to
// the sheet's end moved by the deltas, and the book's references re-pointed.
void InsertCells(FormulaBook& b, const xlsTRange& block, int rowDelta, int colDelta)
{
    b.sheet->move(block.getRow1(), block.getCol1(), block.getRow2(), block.getCol2(), rowDelta, colDelta, true);
    b.engine->moveReferences(b.book.get(), b.sheet, block, rowDelta, colDelta);
}

// The sheet and cell of "Sheet2!B3" or of "B3" on the first sheet.
xlsSheet* Locate(FormulaBook& b, const std::string& at, int* row, int* col)
{
    size_t bang = at.find('!');
    CellOf(bang == std::string::npos ? at : at.substr(bang + 1), row, col);
    return bang == std::string::npos ? b.sheet : b.book->getSheet(1);
}

TEST_F(SheetEntry, DeletedCellsLeaveRefErrorsAndShrinkRanges)
{
    struct Case {
        const char* at;
        const char* formula;
        const char* movedTo;
        const char* after;
    };
    struct Deletion {
        const char* name;
        xlsTRange deleted;
        bool shiftUp;
        std::vector<Case> cases;
    } deletions[] = {
        {"rows 5 to 7",
         xlsTRange(4, 0, 6, xlsSheet::kLastCol),
         true,
         {
             {"E1", "=A2", "E1", "=A2"},                             // above
             {"E2", "=A5", "E2", "=#REF!"},                          // first deleted row
             {"E3", "=A7*2", "E3", "=#REF!*2"},                      // last one, fused with its operator
             {"E4", "=SQRT(A6)+1", "E4", "=SQRT(#REF!)+1"},          // fused with its call
             {"E20", "=A9", "E17", "=A6"},                           // below, both cells move
             {"E21", "=$A$9", "E18", "=$A$6"},                       // absolute
             {"E22", "=A$6+1", "E19", "=#REF!+1"},                   // mixed, inside
             {"E23", "=SUM(A1:A6)", "E20", "=SUM(A1:A4)"},           // range ends inside
             {"E24", "=SUM(A6:A10)", "E21", "=SUM(A5:A7)"},          // range starts inside
             {"E25", "=SUM(A5:A7)", "E22", "=SUM(#REF!)"},           // the whole deleted block
             {"E26", "=SUM(A3:A9)", "E23", "=SUM(A3:A6)"},           // spans it
             {"E27", "=SUM($A$6:$A$12)", "E24", "=SUM($A$5:$A$9)"},  // absolute, starts inside
             {"E28", "=SUM(A1:B6)+SUM(B5:A7)", "E25", "=SUM(A1:B4)+SUM(#REF!)"},
             {"Sheet2!A1", "=Sheet1!A6", "Sheet2!A1", "=#REF!"},       // other sheet, inside
             {"Sheet2!A2", "=Sheet1!A10", "Sheet2!A2", "=Sheet1!A7"},  // other sheet, below
             {"Sheet2!A3", "=A6", "Sheet2!A3", "=A6"},                 // the other sheet's own cell
             {"Sheet2!A4", "=SUM(Sheet1!A4:A8)", "Sheet2!A4", "=SUM(Sheet1!A4:A5)"},
         }},
        {"columns C and D",
         xlsTRange(0, 2, xlsSheet::kLastRow, 3),
         false,
         {
             {"A10", "=C1", "A10", "=#REF!"},
             {"B10", "=E1", "B10", "=C1"},
             {"A11", "=SUM(B1:E1)", "A11", "=SUM(B1:C1)"},
             {"A12", "=SUM(C1:D1)", "A12", "=SUM(#REF!)"},
             {"A13", "=SUM(D1:G1)", "A13", "=SUM(C1:E1)"},
             {"F10", "=$F$1-B1", "D10", "=$D$1-B1"},
             {"G10", "=F10", "E10", "=D10"},
         }},
        {"cells B5:B7, shifted up",
         xlsTRange(4, 1, 6, 1),
         true,
         {
             {"D1", "=B6", "D1", "=#REF!"},
             {"D2", "=SUM(A1:C10)", "D2", "=SUM(A1:C10)"},  // wider than the column: kept
             {"D3", "=SUM(B1:B10)", "D3", "=SUM(B1:B7)"},
             {"D4", "=B9+A9", "D4", "=B6+A9"},
         }},
    };
    for (const Deletion& d : deletions) {
        SCOPED_TRACE(d.name);
        FormulaBook b;
        b.book->setNumSheets(2);
        for (int i = 0; i < 15; ++i) {
            b.sheet->setNumber(i, 0, (i + 1) * 10);
            b.sheet->setNumber(i, 1, (i + 1) * 100);
            b.sheet->setNumber(0, i + 2, i + 3);
        }
        for (const Case& c : d.cases) {
            int row, col;
            xlsSheet* sheet = Locate(b, c.at, &row, &col);
            ASSERT_EQ(sheet->enter(nullptr, row, col, BString(c.formula)), 1) << c.at;
        }
        b.Recalc();
        DeleteCells(b, b.sheet, d.deleted, d.shiftUp);
        b.Recalc();
        for (const Case& c : d.cases) {
            SCOPED_TRACE(c.formula);
            int row, col;
            xlsSheet* sheet = Locate(b, c.movedTo, &row, &col);
            EXPECT_EQ(Utf8(sheet->getEntry(row, col)), c.after);
            bool refError = std::string(c.after).find("#REF!") != std::string::npos;
            EXPECT_EQ(Utf8(sheet->getFormattedText(row, col)) == "#REF!", refError);
        }
    }
}

TEST_F(SheetEntry, InsertedRowsCarryFormulasAndEqualLibreOfficesSheet)
{
    FormulaBook b;
    // Rows 1 to 15 (A1:A15) hold numbers, column B formulas pointing above, below and into
    // the rows that move.
    for (int row = 0; row < 15; ++row) {
        b.sheet->setNumber(row, 0, (row + 1) * 10);
    }
    struct Placed {
        const char* cell;
        const char* formula;
    } before[] = {
        {"B1", "=SUM(A1:A15)"}, {"B5", "=A12+A3"},       {"B12", "=A11*2"},
        {"B14", "=$A$14"},      {"C2", "=SUM(B11:B15)"}, {"D13", "=A$12-A10"},
    };
    for (const Placed& p : before) {
        int r, c;
        CellOf(p.cell, &r, &c);
        ASSERT_EQ(b.sheet->enter(nullptr, r, c, BString(p.formula)), 1) << p.cell;
    }
    b.sheet->setText(11, 2, BString("moved text"));
    b.sheet->addMergeCell(new xlsMergedCells(12, 4, 13, 5));
    b.sheet->sortMergedCells();
    auto* link = new xlsHyperLink;
    link->getRange().set(10, 2, 10, 2);
    b.sheet->appendHyperLink(link);
    auto* object = new xlsGRObject(b.sheet, xlsGRObject::kRectangle);
    object->getAnchor().set(11, 6, 14, 7);
    b.sheet->getObjList()->add(object);
    b.Recalc();

    // Three rows inserted before row 11 (index 10), as the editing action does it.
    InsertCells(b, xlsTRange(10, 0, xlsSheet::kLastRow, xlsSheet::kLastCol), 3, 0);
    b.Recalc();

    // The sheet as it reads with the rows already in place.
    Entries after;
    for (int row = 0; row < 18; ++row) {
        if (row >= 10 && row < 13) {
            continue;
        }
        int n = row < 10 ? row + 1 : row - 2;
        after.push_back({"A" + std::to_string(row + 1), std::to_string(n * 10)});
    }
    for (const auto& [cell, entry] : Entries{{"B1", "=SUM(A1:A18)"},
                                             {"B5", "=A15+A3"},
                                             {"B15", "=A14*2"},
                                             {"B17", "=$A$17"},
                                             {"C2", "=SUM(B14:B18)"},
                                             {"D16", "=A$15-A10"},
                                             {"C15", "moved text"}}) {
        after.push_back({cell, entry});
    }
    ExpectTheSheetsLibreOfficeComputes({{b.sheet, after, {}}}, "inserted_rows");
    for (int row = 10; row < 13; ++row) {
        EXPECT_EQ(b.sheet->IsEmpty(row, 1, row, 5), 1) << row;
    }
    ASSERT_NE(b.sheet->getMergedCells(15, 4), nullptr);
    EXPECT_EQ(b.sheet->getMergedCells(15, 4)->getRow2(), 16);
    EXPECT_NE(b.sheet->getHyperLink(xlsTRange(13, 2)), nullptr);
    EXPECT_EQ(b.sheet->getHyperLink(xlsTRange(10, 2)), nullptr);
    EXPECT_EQ(object->getAnchor().getRow1(), 14);
    EXPECT_EQ(object->getAnchor().getRow2(), 17);
}

TEST_F(SheetEntry, DeletedRowsLeaveRefErrorsAndEqualLibreOfficesSheet)
{
    FormulaBook b;
    for (int row = 0; row < 15; ++row) {
        b.sheet->setNumber(row, 0, (row + 1) * 10);
    }
    // Rows 5 to 7 go; formulas point above, into and below them, some through a jump.
    const Entries before = {
        {"B1", "=SUM(A1:A15)"},    {"B2", "=A6*2"},           {"B3", "=SUM(A5:A7)"},  {"B4", "=A9+A3"},
        {"B12", "=A11*2"},         {"C2", "=SUM(A4:A8)"},     {"D13", "=A$12-A10"},   {"B14", "=$A$14"},
        {"C3", "=IF(A1>0,A6,A2)"}, {"C4", "=IF(A1<0,A6,A2)"}, {"F1", "=ISERROR(A5)"}, {"F2", "=B12+1"},
        {"C12", "moved text"},
    };
    for (const auto& [cell, entry] : before) {
        int r, c;
        CellOf(cell, &r, &c);
        ASSERT_EQ(b.sheet->enter(nullptr, r, c, BString(entry.c_str())), 1) << cell;
    }
    b.Recalc();
    DeleteCells(b, b.sheet, xlsTRange(4, 0, 6, xlsSheet::kLastCol), true);

    b.Recalc();

    Entries after;
    for (int row = 0; row < 12; ++row) {
        int n = row < 4 ? row + 1 : row + 4;
        after.push_back({"A" + std::to_string(row + 1), std::to_string(n * 10)});
    }
    for (const auto& entry : Entries{{"B1", "=SUM(A1:A12)"},
                                     {"B2", "=#REF!*2"},
                                     {"B3", "=SUM(#REF!)"},
                                     {"B4", "=A6+A3"},
                                     {"B9", "=A8*2"},
                                     {"C2", "=SUM(A4:A5)"},
                                     {"D10", "=A$9-A7"},
                                     {"B11", "=$A$11"},
                                     {"C3", "=IF(A1>0,#REF!,A2)"},
                                     {"C4", "=IF(A1<0,#REF!,A2)"},
                                     {"F1", "=ISERROR(#REF!)"},
                                     {"F2", "=B9+1"},
                                     {"C9", "moved text"}}) {
        after.push_back(entry);
    }
    ExpectTheSheetsLibreOfficeComputes({{b.sheet, after, {}}}, "deleted_rows");
    EXPECT_EQ(b.sheet->IsEmpty(12, 0, 15, 5), 1);
}

// Names, print areas included, point where their cells went after rows are inserted or
// deleted, and #REF! where all their cells are gone; cells summing them show what LibreOffice
// computes for the sheet with the rows and names already in place.
TEST_F(SheetEntry, DefinedNamesFollowShiftedRowsAsLibreOfficesSheet)
{
    const struct Shape {
        const char* name;
        const char* before;
        const char* inserted;  // three rows before row 11
        const char* deleted;   // rows 5 to 7
    } shapes[] = {
        {"Above", "$A$2", "$A$2", "$A$2"},
        {"Gone", "$A$6", "$A$6", "#REF!"},
        {"Below", "$A$12", "$A$15", "$A$9"},
        {"Whole", "$A$1:$A$15", "$A$1:$A$18", "$A$1:$A$12"},
        {"Inside", "$A$5:$A$7", "$A$5:$A$7", "#REF!"},
        {"Tail", "$A$6:$A$9", "$A$6:$A$9", "$A$5:$A$6"},
        {"Head", "$A$3:$A$5", "$A$3:$A$5", "$A$3:$A$4"},
        {"Before", "$A$9:$A$10", "$A$9:$A$10", "$A$6:$A$7"},
        {"Across", "$A$10:$A$11", "$A$10:$A$14", "$A$7:$A$8"},
        {"Sums", "$A$12*2+$A$3", "$A$15*2+$A$3", "$A$9*2+$A$3"},
        {"Wide", "$A$8:$B$12", "$A$8:$B$15", "$A$5:$B$9"},
    };
    const struct Shift {
        const char* fixture;
        xlsTRange cleared;  // empty when nothing goes
        xlsTRange block;
        int rowDelta;
        const char* printArea;  // the first sheet's
    } shifts[] = {
        {"inserted_names", xlsTRange(), xlsTRange(10, 0, xlsSheet::kLastRow, xlsSheet::kLastCol), 3, "B2:D15"},
        {"deleted_names", xlsTRange(4, 0, 6, xlsSheet::kLastCol),
         xlsTRange(7, 0, xlsSheet::kLastRow, xlsSheet::kLastCol), -3, "B2:D9"},
    };
    // Both shifted books judged in one LibreOffice start, after the loop.
    std::vector<std::unique_ptr<FormulaBook>> books;
    std::vector<JudgedSheet> judged;
    for (const Shift& shift : shifts) {
        SCOPED_TRACE(shift.fixture);
        books.push_back(std::make_unique<FormulaBook>());
        FormulaBook& b = *books.back();
        b.book->setNumSheets(2);
        b.sheet = b.book->getSheet(0);
        for (int row = 0; row < 15; ++row) {
            b.sheet->setNumber(row, 0, (row + 1) * 10);
            b.sheet->setNumber(row, 1, row + 1);
        }
        // The names' users sit in row 1, which no shift moves.
        Entries after, names;
        for (size_t i = 0; i < std::size(shapes); ++i) {
            const std::string user = std::string(1, static_cast<char>('D' + i)) + "1";
            const std::string sum = std::string("=SUM(") + shapes[i].name + ")";
            ASSERT_EQ(b.book->setDefinedName(0, 0, BString(shapes[i].name), BString(shapes[i].before), 0), 1);
            ASSERT_EQ(b.sheet->enter(nullptr, 0, static_cast<int>(3 + i), BString(sum.c_str())), 1);
            after.push_back({user, sum});
            names.push_back({shapes[i].name, shift.rowDelta > 0 ? shapes[i].inserted : shapes[i].deleted});
        }
        // Each sheet's print area names its own cells: only the first sheet's moves.
        b.book->setPrintArea(0, BString("$B$2:$D$12"));
        b.book->setPrintArea(1, BString("$B$2:$D$12"));
        b.book->getSheet(1)->setNumber(20, 0, 1);
        b.Recalc();

        if (shift.rowDelta < 0) {
            DeleteCells(b, b.sheet, shift.cleared, true);
        } else {
            InsertCells(b, shift.block, shift.rowDelta, 0);
        }
        b.Recalc();

        // The numbers as they read with the rows already in place.
        for (int row = 0; row < 18; ++row) {
            int from = shift.rowDelta > 0 ? (row < 10 ? row : row >= 13 ? row - 3 : -1) : (row < 4 ? row : row + 3);
            if (from >= 0 && from < 15) {
                after.push_back({"A" + std::to_string(row + 1), std::to_string((from + 1) * 10)});
                after.push_back({"B" + std::to_string(row + 1), std::to_string(from + 1)});
            }
        }
        judged.push_back({b.sheet, after, names});

        xlsBRegion region;
        b.sheet->getPrintRegion(region);
        EXPECT_EQ(Utf8(region.toString()), shift.printArea);
        b.book->getSheet(1)->getPrintRegion(region);
        EXPECT_EQ(Utf8(region.toString()), "B2:D12");
    }
    ExpectTheSheetsLibreOfficeComputes(judged, "shifted_names");
}

// A name whose references are relative names cells from whichever cell uses it, so a shift
// leaves those parts as they are; a print area wholly deleted leaves the used cells printed.
TEST_F(SheetEntry, RelativeNamesStayAndADeletedPrintAreaGoes)
{
    FormulaBook b;
    for (int row = 0; row < 10; ++row) {
        b.sheet->setNumber(row, 0, row + 1);
    }
    ASSERT_EQ(b.book->setDefinedName(0, 0, BString("Left"), BString("A8"), 0), 1);
    ASSERT_EQ(b.book->setDefinedName(0, 0, BString("Mixed"), BString("$A8"), 0), 1);
    ASSERT_EQ(b.book->setDefinedName(0, 0, BString("Pinned"), BString("$A$8"), 0), 1);
    b.book->setPrintArea(0, BString("$A$3:$B$4"));
    DeleteCells(b, b.sheet, xlsTRange(1, 0, 4, xlsSheet::kLastCol), true);
    const struct {
        const char* name;
        const char* after;
    } cases[] = {{"Left", "A8"}, {"Mixed", "$A8"}, {"Pinned", "$A$4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(b.book->getDefinedName(BString(c.name), 0, 0, 0)), c.after) << c.name;
    }
    xlsBRegion region;
    b.sheet->getPrintRegion(region);
    EXPECT_EQ(Utf8(region.toString()), "A1:A6");
}

// Columns deleted or inserted move names as rows do; a name on another sheet stays.
TEST_F(SheetEntry, DefinedNamesFollowShiftedColumns)
{
    const struct {
        const char* before;
        const char* deleted;   // columns C and D
        const char* inserted;  // two columns before C
    } cases[] = {
        {"$B$1", "$B$1", "$B$1"},
        {"$C$2", "#REF!", "$E$2"},
        {"$E$3", "$C$3", "$G$3"},
        {"$A$1:$F$1", "$A$1:$D$1", "$A$1:$H$1"},
        {"$C$1:$D$4", "#REF!", "$E$1:$F$4"},
        {"$D$1:$E$1", "$C$1:$C$1", "$F$1:$G$1"},
        {"Sheet2!$E$1", "Sheet2!$E$1", "Sheet2!$E$1"},
    };
    for (bool deleting : {true, false}) {
        SCOPED_TRACE(deleting ? "deleted" : "inserted");
        FormulaBook b;
        b.book->setNumSheets(2);
        b.sheet = b.book->getSheet(0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string name = "Name" + std::string(1, static_cast<char>('a' + i));
            ASSERT_EQ(b.book->setDefinedName(0, 0, BString(name.c_str()), BString(cases[i].before), 0), 1);
        }
        if (deleting) {
            DeleteCells(b, b.sheet, xlsTRange(0, 2, xlsSheet::kLastRow, 3), false);
        } else {
            InsertCells(b, xlsTRange(0, 2, xlsSheet::kLastRow, xlsSheet::kLastCol), 0, 2);
        }
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string name = "Name" + std::string(1, static_cast<char>('a' + i));
            EXPECT_EQ(Utf8(b.book->getDefinedName(BString(name.c_str()), 0, 0, 0)),
                      deleting ? cases[i].deleted : cases[i].inserted)
                << cases[i].before;
        }
    }
}

// The print region comes from the sheet's own print area name when that names cells, else
// from the used cells.
TEST_F(SheetEntry, APrintAreaNameGivesThePrintRegion)
{
    const struct {
        int sheet;
        const char* area;  // null: no name
        const char* region;
    } cases[] = {
        {0, nullptr, "A1:C5"},
        {0, "$B$2:$D$4", "B2:D4"},
        {0, "$E$5", "E5"},
        {1, "Sheet2!$A$1:$B$2,Sheet2!$D$4", "A1:B2,D4"},
        {1, "Sheet2!$A$3:$A$1", "A1:A3"},
        {0, "1+2", "A1:C5"},             // no reference: the used cells
        {0, "$A$1:$B$2 $C$3", "A1:C5"},  // an empty intersection: the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area != nullptr ? c.area : "no name");
        FormulaBook b;
        b.book->setNumSheets(2);
        xlsSheet* sheet = b.book->getSheet(c.sheet);
        sheet->setNumber(4, 2, 1);  // C5
        if (c.area != nullptr) {
            b.book->setPrintArea(c.sheet, BString(c.area));
        }
        xlsBRegion region;
        sheet->getPrintRegion(region);
        EXPECT_EQ(Utf8(region.toString()), c.region);
        if (region.getNrRanges() > 0) {
            EXPECT_EQ(region.getSheet(), sheet);
        }
        // The other sheet's name is not this sheet's.
        b.book->getSheet(1 - c.sheet)->getPrintRegionFromName(region);
        EXPECT_EQ(region.getNrRanges(), 0);
    }
}

// What a user sees of the first sheet: each cell's entry, format and shown text, the merged
// ranges and the links.
std::string Picture(xlsSheet* sheet)
{
    std::string out;
    for (int r = 0; r < sheet->getSize(); ++r) {
        const xlsRow* cells = sheet->getRow(r);
        for (int c = 0; cells != nullptr && c < cells->getSize(); ++c) {
            if (cells->getCell(c) != nullptr) {
                out += std::to_string(r) + "," + std::to_string(c) + " " + Utf8(sheet->getEntry(r, c)) + " |" +
                       std::to_string(cells->getCell(c)->getFormat()) + "| " + Utf8(sheet->getFormattedText(r, c)) +
                       "\n";
            }
        }
    }
    auto corners = [](const xlsTRange& range) {
        return std::to_string(range.getRow1()) + "," + std::to_string(range.getCol1()) + ":" +
               std::to_string(range.getRow2()) + "," + std::to_string(range.getCol2()) + " ";
    };
    out += "merged ";
    for (int i = 0; i < sheet->getMergeCellSize(); ++i) {
        out += corners(*sheet->getMergedCells(i));
    }
    out += "links ";
    for (const xlsHyperLink* link : sheet->getHyperLinks()) {
        out += corners(link->getRange());
    }
    return out;
}

// A small sheet with numbers, a percent cell, formulas, a merged range and a link.
void FillForEntries(FormulaBook& b)
{
    for (int row = 0; row < 8; ++row) {
        b.sheet->setNumber(row, 0, row + 1);
    }
    ASSERT_EQ(b.sheet->enter(nullptr, 0, 1, BString("=SUM(A1:A8)")), 1);
    ASSERT_EQ(b.sheet->enter(nullptr, 6, 1, BString("=A3*2")), 1);
    ASSERT_EQ(b.sheet->enter(nullptr, 1, 2, BString("15%")), 1);
    b.sheet->setText(4, 2, BString("text"));
    b.sheet->addMergeCell(new xlsMergedCells(5, 3, 6, 4));
    b.sheet->sortMergedCells();
    auto* link = new xlsHyperLink;
    link->getRange().set(5, 2, 5, 2);
    b.sheet->appendHyperLink(link);
    b.Recalc();
}

// Typing the text into a cell; the text is made before any request is refused.
std::function<void(FormulaBook&)> Enter(int row, int col, const char* typed)
{
    return [row, col, text = BString(typed)](FormulaBook& b) { b.sheet->enter(nullptr, row, col, text); };
}

// Under a short heap an entry is done whole, or the sheet stays as it was; nothing leaks.
TEST_F(SheetEntry, AnEntryUnderAShortHeapIsWholeOrNone)
{
    const struct {
        const char* name;
        std::function<void(FormulaBook&)> edit;
    } edits[] = {
        {"a formula typed", Enter(3, 1, "=SUM(A1:A3)*A8")},
        {"a number over a formula", Enter(0, 1, "42")},
        {"a percent", Enter(1, 2, "7")},
        {"a date", Enter(2, 3, "3/14/2021")},
        {"a text over a number", Enter(2, 0, "'123")},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        std::string before, after;
        {
            FormulaBook b;
            FillForEntries(b);
            before = Picture(b.sheet);
            e.edit(b);
            b.Recalc();
            after = Picture(b.sheet);
        }
        ASSERT_NE(before, after);
        std::unique_ptr<FormulaBook> b;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            b = std::make_unique<FormulaBook>();
            FillForEntries(*b);
        };
        sweep.operation = [&] { e.edit(*b); };
        sweep.check = [&] {
            Tqcontext.fatalErrorPending = 0;
            b->Recalc();
            std::string now = Picture(b->sheet);
            ASSERT_TRUE(now == before || now == after) << now;
        };
        sweep.release = [&] { b.reset(); };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

}  // namespace
