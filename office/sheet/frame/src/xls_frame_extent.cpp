// The extent the painter pages a sheet by: its used rows and columns, text that runs on into
// the empty columns on its right, and the drawing objects anchored in it.
#include <algorithm>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetframe/xls_frame.h"
#include "sheetframe/xls_kdw_write.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sizer.h"

namespace {

constexpr int kMostPageRows = 1048575;
constexpr int kMostPageCols = 16383;
constexpr int kRowsPerYield = 3;
constexpr int kMeasuredZoom = 100;

// The scan of a long sheet shows progress and lets the other fibers run.
void AdvanceScanProgress()
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressDone = std::min(status.progressDone + 1, std::max(status.progressTotal, 0));
    FennikThreadYield(Tqcontext);
}

// The column after the last one the text of (row, col) covers, its font measured by the
// layout; the text runs on over the columns to its right until it ends. Only text runs on,
// as the cell painter draws it: a number stays in its cell, so it is not formatted here.
int ColumnsCovered(xlsBook* book, xlsSheet* sheet, xlsTextLayout* layout, int row, int col)
{
    const xlsCell* cell = sheet->getCell(row, col);
    if (layout == nullptr || cell == nullptr || !cell->isText()) {
        return col + 1;
    }
    const BString text = sheet->getFormattedText(row, col);
    if (text.isEmpty()) {
        return col + 1;
    }
    int height = 0, descent = 0, ascent = 0;
    layout->setFont(book->getFont(book->getFormat(cell)), kMeasuredZoom, &height, &descent, &ascent);
    int64_t left = layout->getTextWidth(text);
    int next = col;
    while (left > 0 && next < kMostPageCols) {
        left -= xlsKDWWrite::getSize(sheet, next, false, false);
        ++next;
    }
    return std::max(next, col + 1);
}

// A drawn object: charts from one pixel on; other shapes too, until shape bodies bring
// their own rule for thin ones.
bool IsDrawn(xlsSheet* sheet, const xlsGRObject* object)
{
    const BRect box = xlsKDWWrite::getImageRect(sheet, object);
    return box.right - box.left >= 1 && box.bottom - box.top >= 1;
}

}  // namespace

int xlsFrame::checkMaxRC(Painter* painter, int& rows, int& cols)
{
    xlsBook* opened = book();
    xlsSheet* current = sheet();
    if (opened == nullptr || painter == nullptr || current == nullptr) {
        return 0;
    }
    const bool rowsKnown = current->getRecordedRows() > 0;
    const bool colsKnown = current->getRecordedCols() > 0;
    rows = rowsKnown ? current->getRecordedRows() : current->getSize();
    cols = colsKnown ? current->getRecordedCols() : 0;
    if (!rowsKnown && !colsKnown) {
        xlsTextLayout* layout = opened->getTextLayout(nullptr);
        for (int row = rows - 1, scanned = 0; row >= 0; --row, ++scanned) {
            if (scanned % kRowsPerYield == kRowsPerYield - 1) {
                AdvanceScanProgress();
            }
            const int last = current->getLastColForRow(row);
            if (last >= 0) {
                cols = std::max({cols, last + 1, ColumnsCovered(opened, current, layout, row, last)});
            }
        }
        if (layout != nullptr) {
            layout->release();
        }
    }
    // Objects count wherever they start: the recorded extent covers the cells only, and a
    // chart placed below or beside them would otherwise be cut off the page.
    if (xlsGRObjList* list = current->getObjList()) {
        xlsGRIterator objects(list);
        for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next()) {
            const xlsPosRange& anchor = object->getAnchor();
            if (IsDrawn(current, object)) {
                rows = std::max(rows, anchor.getRow2() + 1);
                cols = std::max(cols, anchor.getCol2() + 1);
            }
        }
    }
    rows = std::min(rows, kMostPageRows - 1) + 1;
    cols = std::min(cols, kMostPageCols - 1) + 1;
    return 1;
}
