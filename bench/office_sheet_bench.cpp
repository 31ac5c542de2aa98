// Full recalculation of a 100,000-cell book beside Gnumeric, in one run: 10,000 rows of six
// numbers and four formulas (arithmetic, IF, CHOOSE, and a running sum chained down its
// column), entered from the cell table and recalculated by the engine, best of three; the
// same cells written as XLSX without cached values and recalculated by `ssconvert --recalc`,
// less its load (the same cells with every formula replaced by a number).
// Goal: the engine's recalculation within half of ssconvert's. A second book times the
// worksheet functions over 10,000 rows (SUM, AVERAGE, SUMIF and SUMPRODUCT over the whole
// block, 100 cells each, and 1,000 exact VLOOKUPs), the same way; goal: no more than
// ssconvert's time. The open path: a binary workbook of 100,000 cells (60,000 numbers,
// 40,000 formulas of arithmetic, IF, SUM, AVERAGE and VLOOKUP, written by xlwt without
// cached values) read through the sheet frame and fully recalculated, best of three,
// beside `soffice --headless --convert-to csv` and `ssconvert --recalc` of the same file,
// every formula's value equal in all three; goal: at most half of LibreOffice's time and no
// more than ssconvert's. Prints the figures and the goal lines; exits 1 when a goal is missed
// or a value disagrees with a check made here, 2 when a peer cannot convert a book.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rt/testing/engine_floor.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"

namespace {

constexpr int kRows = 10000;

struct Entry {
    std::string cell;
    std::string text;
};

std::vector<Entry> Table()
{
    std::mt19937 random(154);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Entry> cells;
    for (int r = 1; r <= kRows; ++r) {
        const std::string n = std::to_string(r);
        for (const char* col : {"A", "B", "C", "D", "E", "F"}) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", unit(random));
            cells.push_back({col + n, text});
        }
        cells.push_back({"G" + n, "=A" + n + "+B" + n + "*C" + n});
        cells.push_back({"H" + n, "=IF(G" + n + ">D" + n + ",G" + n + "-E" + n + ",F" + n + ")"});
        cells.push_back({"I" + n, "=CHOOSE(1+(A" + n + ">0.5),H" + n + ",G" + n + "*2)"});
        cells.push_back({"J" + n, r == 1 ? "=I1" : "=J" + std::to_string(r - 1) + "+I" + n});
    }
    return cells;
}

// Keys 1 to 10,000 in A, numbers in B; the function cells in D, E, F, G (100 each) and
// 1,000 lookups in H.
std::vector<Entry> FunctionTable()
{
    std::mt19937 random(158);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Entry> cells;
    for (int r = 1; r <= kRows; ++r) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", unit(random));
        cells.push_back({"A" + std::to_string(r), std::to_string(r)});
        cells.push_back({"B" + std::to_string(r), text});
    }
    const std::string block = std::to_string(kRows);
    for (int r = 1; r <= 100; ++r) {
        const std::string n = std::to_string(r);
        cells.push_back({"D" + n, "=SUM(B1:B" + block + ")+" + n});
        cells.push_back({"E" + n, "=AVERAGE(B1:B" + block + ")+" + n});
        cells.push_back({"F" + n, "=SUMIF(B1:B" + block + ",\">0.5\")+" + n});
        cells.push_back({"G" + n, "=SUMPRODUCT(A1:A" + block + ",B1:B" + block + ")+" + n});
    }
    for (int r = 1; r <= 1000; ++r) {
        const std::string key = std::to_string((r * 7919) % kRows + 1);
        cells.push_back({"H" + std::to_string(r), "=VLOOKUP(" + key + ",A1:B" + block + ",2,FALSE)"});
    }
    return cells;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CellOf(const std::string& name, int* row, int* col)
{
    *col = name[0] - 'A';
    *row = std::stoi(name.substr(1)) - 1;
}

// The engine's best of three full recalculations and the value of the cell at (row, col);
// the seconds the entry of the cell table took into `entered`.
double EngineRecalc(const std::vector<Entry>& cells, int checkRow, int checkCol, double* last, double* entered)
{
    auto book = std::make_unique<xlsBook>();
    book->init(true);
    book->setNumSheets(1);
    xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(book.get());
    xlsSheet* sheet = book->getSheet(0);
    // Bottom up, so the row table is sized once.
    const auto entry = std::chrono::steady_clock::now();
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        int row, col;
        CellOf(it->cell, &row, &col);
        if (it->text[0] == '=') {
            engine->setCellFormula(sheet, row, col, BString(it->text.c_str() + 1));
        } else {
            sheet->initCell(row, col)->setValue(std::strtod(it->text.c_str(), nullptr));
        }
    }
    *entered = Since(entry);
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        book->invalidateOrder();
        const auto start = std::chrono::steady_clock::now();
        engine->recalc(book.get(), false);
        best = std::min(best, Since(start));
    }
    *last = sheet->getCell(checkRow, checkCol)->getNumber();
    return best;
}

// The same sums computed here, in the order the formulas give them.
double Expected(const std::vector<Entry>& cells)
{
    double running = 0;
    for (size_t i = 0; i < cells.size(); i += 10) {
        double a = std::strtod(cells[i].text.c_str(), nullptr), b = std::strtod(cells[i + 1].text.c_str(), nullptr);
        double c = std::strtod(cells[i + 2].text.c_str(), nullptr), d = std::strtod(cells[i + 3].text.c_str(), nullptr);
        double e = std::strtod(cells[i + 4].text.c_str(), nullptr), f = std::strtod(cells[i + 5].text.c_str(), nullptr);
        double g = a + b * c;
        double h = g > d ? g - e : f;
        running += a > 0.5 ? g * 2 : h;
    }
    return running;
}

// The SUM of the function table's numbers, computed here.
double FunctionExpected(const std::vector<Entry>& cells)
{
    double sum = 0;
    for (int r = 0; r < kRows; ++r) {
        sum += std::strtod(cells[2 * r + 1].text.c_str(), nullptr);
    }
    return sum;
}

double Ssconvert(const std::string& book, const std::string& folder)
{
    const auto start = std::chrono::steady_clock::now();
    int status =
        vorn::tools::run_command("ssconvert --recalc " + book + " " + folder + "/out.csv >/dev/null 2>&1").exit_code;
    double seconds = Since(start);
    return status == 0 ? seconds : -1;
}

// Both books of a cell table written by openpyxl; false when it could not write them.
bool WriteBooks(const std::vector<Entry>& cells, const std::string& folder, const std::string& name)
{
    {
        std::ofstream rows(folder + "/" + name + ".tsv");
        for (const Entry& e : cells) {
            rows << e.cell << '\t' << e.text << '\n';
        }
    }
    const std::string writer = std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_BENCH_DIR + "/office_sheet_book.py " +
                               folder + "/" + name + ".tsv ";
    return vorn::tools::run_command(writer + folder + "/" + name + "-formulas.xlsx").exit_code == 0 &&
           vorn::tools::run_command(writer + folder + "/" + name + "-numbers.xlsx numbers").exit_code == 0;
}

// ssconvert's recalculation of a book: with formulas less without, best of two; -1 when it
// fails.
double SsconvertRecalc(const std::string& folder, const std::string& name, double* withFormulas, double* load)
{
    *withFormulas = *load = 1e9;
    for (int round = 0; round < 2; ++round) {
        *withFormulas = std::min(*withFormulas, Ssconvert(folder + "/" + name + "-formulas.xlsx", folder));
        *load = std::min(*load, Ssconvert(folder + "/" + name + "-numbers.xlsx", folder));
    }
    return *withFormulas < 0 || *load < 0 ? -1 : *withFormulas - *load;
}

constexpr int kOpenRows = 10000;
constexpr int kOpenFormulaCols = 4;
constexpr int kOpenFirstFormula = 6;

// The formulas' values by row, column G to J.
using FormulaValues = std::vector<std::vector<double>>;

// The book read through the frame, every sheet loaded and every formula recalculated: the
// best of three, and the values.
double FrameOpen(const std::string& path, FormulaValues* values)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        xlsFrame::staticInit();
        auto frame = std::make_unique<xlsFrame>();
        frame->FrameInit();
        int status = 1;
        if (frame->read(nullptr, path.c_str(), &status, false) == 0) {
            std::fprintf(stderr, "sheet bench: the frame cannot read %s (%d)\n", path.c_str(), status);
            return -1;
        }
        for (int s = 0; s < frame->GetSheetCount(); ++s) {
            frame->readPage(s, &status);
        }
        xlsBook* book = frame->book();
        book->invalidateOrder();
        xlsCalCalcEngine::startFor(book)->recalc(book, false);
        best = std::min(best, Since(start));
        values->assign(kOpenRows, std::vector<double>(kOpenFormulaCols, NAN));
        xlsSheet* sheet = book->getSheet(0);
        for (int r = 0; r < kOpenRows; ++r) {
            for (int c = 0; c < kOpenFormulaCols; ++c) {
                const xlsCell* cell = sheet->getCell(r, kOpenFirstFormula + c);
                (*values)[r][c] = cell != nullptr && cell->isNumber() ? cell->getNumber() : NAN;
            }
        }
        frame.reset();
        xlsFrame::staticDelete();
    }
    return best;
}

// The formula columns of a peer's CSV.
FormulaValues CsvValues(const std::string& path)
{
    FormulaValues values(kOpenRows, std::vector<double>(kOpenFormulaCols, NAN));
    std::ifstream in(path);
    std::string line;
    for (int r = 0; r < kOpenRows && std::getline(in, line); ++r) {
        std::istringstream fields(line);
        std::string field;
        for (int c = 0; std::getline(fields, field, ','); ++c) {
            if (c >= kOpenFirstFormula && c < kOpenFirstFormula + kOpenFormulaCols) {
                values[r][c - kOpenFirstFormula] = std::strtod(field.c_str(), nullptr);
            }
        }
    }
    return values;
}

// Cells whose values differ beyond the last digits a CSV keeps.
int Disagreements(const FormulaValues& ours, const FormulaValues& theirs)
{
    int differ = 0;
    for (int r = 0; r < kOpenRows; ++r) {
        for (int c = 0; c < kOpenFormulaCols; ++c) {
            const double a = ours[r][c], b = theirs[r][c];
            differ += !(std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), 1.0)) ? 1 : 0;
        }
    }
    return differ;
}

// A peer's conversion to CSV, best of two: its seconds, or -1 when it fails.
double PeerSeconds(const std::string& command)
{
    double best = 1e9;
    for (int round = 0; round < 2; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (vorn::tools::run_command(command + " >/dev/null 2>&1").exit_code != 0) {
            return -1;
        }
        best = std::min(best, Since(start));
    }
    return best;
}

// The open path beside LibreOffice and Gnumeric: whether its goals are met and the values
// agree; false also when a peer fails (`peerFailed` set).
bool OpenPath(const std::string& folder, bool* peerFailed)
{
    const std::string book = folder + "/open.xls";
    if (vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_BENCH_DIR + "/office_sheet_xls.py " +
                                 book)
            .exit_code != 0) {
        std::fprintf(stderr, "sheet bench: xlwt could not write the book\n");
        *peerFailed = true;
        return false;
    }
    FormulaValues ours;
    rt_testing::StartEngineFloor();
    const double frame = FrameOpen(book, &ours);
    rt_testing::StopEngineFloor();
    const double office = PeerSeconds("soffice -env:UserInstallation=file://" + folder +
                                      "/profile --headless --convert-to csv --outdir " + folder + " " + book);
    const double gnumeric = PeerSeconds("ssconvert --recalc " + book + " " + folder + "/gnumeric.csv");
    if (frame < 0 || office < 0 || gnumeric < 0) {
        *peerFailed = office < 0 || gnumeric < 0;
        return false;
    }
    const int officeDiffers = Disagreements(ours, CsvValues(folder + "/open.csv"));
    const int gnumericDiffers = Disagreements(ours, CsvValues(folder + "/gnumeric.csv"));
    std::printf("open path: %d cells of a binary workbook (60,000 numbers, 40,000 formulas)\n", kOpenRows * 10);
    std::printf("engine open and full recalculation: %.3f s\n", frame);
    std::printf("soffice --convert-to csv: %.3f s; ssconvert --recalc: %.3f s\n", office, gnumeric);
    std::printf("formula values differing: %d from LibreOffice's, %d from Gnumeric's (of %d)\n", officeDiffers,
                gnumericDiffers, kOpenRows * kOpenFormulaCols);
    const bool halfOfOffice = frame <= 0.5 * office;
    const bool withinGnumeric = frame <= gnumeric;
    std::printf("goal: open within 0.5 times LibreOffice's (%.2f times): %s\n", frame / office,
                halfOfOffice ? "met" : "missed");
    std::printf("goal: open within ssconvert's (%.2f times): %s\n", frame / gnumeric,
                withinGnumeric ? "met" : "missed");
    return officeDiffers == 0 && gnumericDiffers == 0 && halfOfOffice && withinGnumeric;
}

}  // namespace

int main()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/sheet-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("sheet bench: scratch folder");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::vector<Entry> cells = Table();
    const std::vector<Entry> functions = FunctionTable();
    if (!WriteBooks(cells, folder, "chain") || !WriteBooks(functions, folder, "functions")) {
        std::fprintf(stderr, "sheet bench: openpyxl could not write the books\n");
        return 2;
    }
    rt_testing::StartEngineFloor();
    double last = 0, entered = 0, sum = 0, functionsEntered = 0;
    const double ours = EngineRecalc(cells, kRows - 1, 9, &last, &entered);
    const double oursFunctions = EngineRecalc(functions, 0, 3, &sum, &functionsEntered);
    rt_testing::StopEngineFloor();
    const double expected = Expected(cells);
    const double expectedSum = FunctionExpected(functions);
    double withFormulas, load, functionsWithFormulas, functionsLoad;
    const double theirs = SsconvertRecalc(folder, "chain", &withFormulas, &load);
    const double theirsFunctions = SsconvertRecalc(folder, "functions", &functionsWithFormulas, &functionsLoad);
    bool peerFailed = false;
    const bool openMet = OpenPath(folder, &peerFailed);
    std::system(("rm -rf " + folder).c_str());
    if (theirs < 0 || theirsFunctions < 0 || peerFailed) {
        std::fprintf(stderr, "sheet bench: ssconvert could not convert the books\n");
        return 2;
    }
    std::printf("cells: %d (60,000 numbers, 40,000 formulas)\n", kRows * 10);
    std::printf("engine entry of the cell table (parsing, formula cells): %.3f s\n", entered);
    std::printf("engine full recalculation: %.3f s (last running sum %.17g, expected %.17g)\n", ours, last, expected);
    std::printf("ssconvert --recalc: %.3f s with formulas, %.3f s without: %.3f s of recalculation\n", withFormulas,
                load, theirs);
    const bool right = std::fabs(last - expected) <= 1e-9 * std::fabs(expected);
    const bool met = theirs > 0 && ours <= 0.5 * theirs;
    std::printf("goal: full recalculation within 0.5 times ssconvert's (%.2f times): %s\n", ours / theirs,
                met ? "met" : "missed");
    std::printf("functions over %d rows: 100 each of SUM, AVERAGE, SUMIF, SUMPRODUCT, 1,000 VLOOKUP\n", kRows);
    std::printf("engine recalculation: %.3f s (SUM %.17g, expected %.17g)\n", oursFunctions, sum, expectedSum + 1);
    std::printf("ssconvert --recalc: %.3f s with formulas, %.3f s without: %.3f s of recalculation\n",
                functionsWithFormulas, functionsLoad, theirsFunctions);
    const bool functionsRight = std::fabs(sum - (expectedSum + 1)) <= 1e-9 * std::fabs(expectedSum + 1);
    const bool functionsMet = theirsFunctions > 0 && oursFunctions <= theirsFunctions;
    std::printf("goal: function recalculation within ssconvert's (%.2f times): %s\n", oursFunctions / theirsFunctions,
                functionsMet ? "met" : "missed");
    return right && met && functionsRight && functionsMet && openMet ? 0 : 1;
}
