// Find by columns beside find by rows, in one run, over the sheet that once made the column
// walk step through every row of every column: A1:A1048576 filled and one cell at XFD1.
// Each walk looks for a text no cell holds, from A1 round to A1, best of three. Goal: the
// column walk within twice the row walk's time. An argument gives fewer rows. Prints the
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

}  // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : xlsSheet::kLastRow + 1;
    if (rows < 1 || rows > xlsSheet::kLastRow + 1) {
        std::fprintf(stderr, "usage: office_sheet_find_bench [ROWS from 1 to %d]\n", xlsSheet::kLastRow + 1);
        return 2;
    }
    rt_testing::StartEngineFloor();
    int status = 0;
    {
        auto book = std::make_unique<xlsBook>();
        book->init(true);
        book->setNumSheets(1);
        xlsSheet* sheet = book->getSheet(0);
        // Bottom up, so the row table is sized once.
        for (int row = rows - 1; row >= 0; --row) {
            sheet->initCell(row, 0)->setValue(row + 1.0);
        }
        sheet->initCell(0, xlsSheet::kLastCol)->setValue(1.0);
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
            status = 1;
        } else if (!met) {
            status = 1;
        }
    }
    rt_testing::StopEngineFloor();
    return status;
}
