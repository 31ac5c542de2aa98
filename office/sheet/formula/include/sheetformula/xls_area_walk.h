// The walk every function over an area shares: only the cells that exist, row by row,
// clipped to the sheet's used rows and columns, so a whole column costs its filled cells
// and nothing is allocated.
#pragma once

#include <algorithm>

#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_trange.h"

// Every existing cell of `area` on `sheet` in row-major order, each formula cell the
// running recalculation has not reached calculated before it is visited (an area made at
// run time reaches cells the chain put later). The visitor takes (row, col, cell) and
// answers false to stop the walk; the answer is false then.
template <typename Visit>
bool xlsEachCell(xlsEvaluator* evaluator, xlsSheet* sheet, const xlsTRange& area, Visit visit)
{
    int lastRow = std::min(area.getRow2(), sheet->getSize() - 1);
    for (int row = area.getRow1(); row <= lastRow; ++row) {
        xlsRow* cells = sheet->getRow(row);
        if (cells == nullptr) {
            continue;
        }
        int lastCol = std::min(area.getCol2(), cells->getSize() - 1);
        for (int col = area.getCol1(); col <= lastCol; ++col) {
            if (xlsCell* cell = evaluator->Reached(cells->getCell(col)); cell != nullptr && !visit(row, col, cell)) {
                return false;
            }
        }
    }
    return true;
}
