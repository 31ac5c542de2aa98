// The format painter: the formats of one range kept, then painted onto the next range the
// user selects on every selected sheet.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"

void xlsSSController::startFormatPaint()
{
    xlsSelection* selection = Selection();
    if (selection == nullptr || selection->getRangeCount() != 1) {
        xlsLocal::showExceptionMessage(kNeedsOneRange);
        return;
    }
    m_formatSource = std::make_unique<xlsTRange>(selection->getRange(0));
}

bool xlsSSController::TooManyEmptyPositions(const xlsTRange& target, const std::vector<xlsSheet*>& sheets) const
{
    int64_t positions = int64_t{target.getNrRows()} * target.getNrCols() * static_cast<int64_t>(sheets.size());
    if (positions <= kClickPositions) {
        return false;
    }
    // Only the rows and cells a sheet holds are walked, never the range's every position.
    int64_t cells = 0;
    for (const xlsSheet* sheet : sheets) {
        int lastRow = std::min(target.getRow2(), sheet->getSize() - 1);
        for (int row = target.getRow1(); row <= lastRow; ++row) {
            const xlsRow* cellsOfRow = sheet->getRow(row);
            int lastCol = cellsOfRow != nullptr ? std::min(target.getCol2(), cellsOfRow->getSize() - 1) : -1;
            for (int col = target.getCol1(); col <= lastCol; ++col) {
                cells += cellsOfRow->getCell(col) != nullptr ? 1 : 0;
            }
        }
    }
    return positions - cells > kClickEmptyPositions;
}

void xlsSSController::doFormatPaint(bool fromClick)
{
    if (m_formatSource == nullptr) {
        return;
    }
    std::unique_ptr<xlsTRange> source = std::move(m_formatSource);
    xlsSelection* selection = Selection();
    if (selection == nullptr || selection->getRangeCount() != 1) {
        xlsLocal::showExceptionMessage(kNeedsOneRange);
        return;
    }
    const xlsTRange target = selection->getRange(0);
    if (target.IsIntersect(*source)) {
        return;
    }
    std::vector<xlsSheet*> sheets = getSelectedSheets();
    // Locked cells of a protected sheet keep their formats: the paint stops before any sheet
    // changes rather than painting the sheets that allow it.
    constexpr int kLockedCells = 5;
    for (const xlsSheet* sheet : sheets) {
        if (sheet->isProtected() &&
            sheet->checkLocked(target.getRow1(), target.getCol1(), target.getRow2(), target.getCol2(), kLockedCells)) {
            return;
        }
    }
    if (fromClick && TooManyEmptyPositions(target, sheets)) {
        return;
    }
    copyRange(target, *source, kCopyFormats);
}
