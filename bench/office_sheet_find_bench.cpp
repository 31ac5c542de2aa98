// Find by columns beside find by rows, in one run, over the sheet that once made the column
// walk step through every row of every column: a long filled column A (262,144 rows, or the
// rows an argument gives, up to what the phone's heap holds) and one cell at XFD1. Each
// walk looks for a text no cell holds, from A1 round to A1, best of three. Goal: the column
// walk within twice the row walk's time. Prints the
// figures and the goal line; exits 1 when the goal is missed or a walk does not wrap.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "rt/testing/engine_floor.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// As many rows as the phone's heap holds with room to spare.
constexpr int kDefaultRows = 262144;

// The seconds of the best of three whole walks, and the positions the last one looked at.
double BestWalk(xlsSheet* sheet, int flags, int* visited, bool* wrapped)
{
    const xlsCharBuffer absent{BString("absent")};
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        xlsSelection selection;
        selection.setSelection(0, 0);
        xlsFindReplaceInfo info(sheet, &selection);
        info.initialize(sheet, &selection, true, nullptr, nullptr, nullptr);
        const auto start = std::chrono::steady_clock::now();
        const int found = info.find(absent, flags, true, false);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        *visited = info.getVisitedCount();
        *wrapped = found == 0 && info.isWrapped();
    }
    return best;
}

// A1:A{rows} and XFD1, bottom up so the row table is sized once; false when the heap refuses.
bool Fill(xlsSheet* sheet, int rows)
{
    for (int row = rows - 1; row >= 0; --row) {
        xlsCell* cell = sheet->initCell(row, 0);
        if (cell == nullptr) {
            return false;
        }
        cell->setValue(row + 1.0);
    }
    xlsCell* far = sheet->initCell(0, xlsSheet::kLastCol);
    if (far == nullptr) {
        return false;
    }
    far->setValue(1.0);
    return true;
}

// The two walks over the sheet of the given rows, printed: 0 with the goal met, 1 when it is
// missed or a walk does not wrap, 2 when the heap does not hold the sheet.
int Run(int rows)
{
    auto book = std::make_unique<xlsBook>();
    book->init(true);
    book->setNumSheets(1);
    xlsSheet* sheet = book->getSheet(0);
    if (!Fill(sheet, rows)) {
        std::fprintf(stderr, "office_sheet_find_bench: the heap does not hold %d rows; give fewer\n", rows);
        return 2;
    }
    int byRowsVisited = 0, byColumnsVisited = 0;
    bool byRowsWrapped = false, byColumnsWrapped = false;
    const double byRows = BestWalk(sheet, 0, &byRowsVisited, &byRowsWrapped);
    const double byColumns = BestWalk(sheet, xlsFindReplaceInfo::kByColumns, &byColumnsVisited, &byColumnsWrapped);
    std::printf("find over A1:A%d and XFD1, best of three whole walks:\n", rows);
    std::printf("  by rows     %9.3f s  %d positions looked at\n", byRows, byRowsVisited);
    std::printf("  by columns  %9.3f s  %d positions looked at\n", byColumns, byColumnsVisited);
    const bool met = byColumns <= 2 * byRows;
    std::printf("goal: by columns within twice by rows: %s (%.2fx)\n", met ? "met" : "MISSED",
                byRows > 0 ? byColumns / byRows : 0.0);
    if (!byRowsWrapped || !byColumnsWrapped) {
        std::fprintf(stderr, "office_sheet_find_bench: a walk found the absent text or did not wrap\n");
        return 1;
    }
    return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : kDefaultRows;
    if (rows < 1 || rows > xlsSheet::kLastRow + 1) {
        std::fprintf(stderr, "usage: office_sheet_find_bench [ROWS from 1 to %d]\n", xlsSheet::kLastRow + 1);
        return 2;
    }
    rt_testing::StartEngineFloor();
    const int status = Run(rows);
    rt_testing::StopEngineFloor();
    return status;
}
