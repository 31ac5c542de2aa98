// The numeric series fill of auto-fill: a block copied onto one of the same size beside it,
// each number continuing the series its own kind (plain, date or time) forms along the fill.
#include <algorithm>
#include <memory>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// Value-format types of dates and times; any other type is a plain number.
constexpr int kDateFormat = 3;
constexpr int kTimeFormat = 4;
constexpr double kOneHour = 1.0 / 24.0;

}  // namespace

int xlsSheet::copyRangeWithNumericInc(xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int seriesExtent)
{
    return CopyRangeWithNumeric(source, dst, src, seriesExtent, true);
}

int xlsSheet::copyRangeWithNumericDec(xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int seriesExtent)
{
    return CopyRangeWithNumeric(source, dst, src, seriesExtent, false);
}

int xlsSheet::NumberKind(int row, int col)
{
    const int type = getValueFormatType(row, col);
    return type == kDateFormat || type == kTimeFormat ? type : 0;
}

int xlsSheet::CopyRangeWithNumeric(xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int seriesExtent,
                                   bool increasing)
{
    if (source == nullptr || dst.isInvalid() || src.isInvalid() || (source == this && dst.equals(src)) ||
        dst.getNrRows() != src.getNrRows() || dst.getNrCols() != src.getNrCols()) {
        return 0;
    }
    const bool down = src.getCol1() == dst.getCol1() && src.getCol2() == dst.getCol2();
    const int extent = std::max(seriesExtent, down ? src.getNrRows() : src.getNrCols());
    std::unique_ptr<xlsSSCopyInfo> info(m_book != nullptr ? m_book->prepareForCopy(this, source)
                                                          : new xlsSSCopyInfo(this, source));
    // Along the fill, cells written earlier are the ones the later ones continue from, so the
    // walk starts at the end the fill moves away from.
    const int rows = src.getNrRows();
    const int cols = src.getNrCols();
    for (int i = 0; i < rows; ++i) {
        const int r = increasing ? i : rows - 1 - i;
        for (int j = 0; j < cols; ++j) {
            const int c = increasing ? j : cols - 1 - j;
            FillNumericCell(source, src.getRow1() + r, src.getCol1() + c, dst.getRow1() + r, dst.getCol1() + c, down,
                            extent, increasing, info.get());
        }
    }
    for (int row = dst.getRow1(); row <= dst.getRow2(); ++row) {
        if (xlsRow* cells = getRow(row)) {
            cells->shrink();
        }
    }
    invalidateOrder();
    invalidateRecalc();
    return 1;
}

void xlsSheet::ReplaceCell(int row, int col, xlsCell* cell)
{
    std::unique_ptr<xlsCell> owned(cell);
    xlsRow* cells = owned != nullptr ? initRow(row) : getRow(row);
    if (cells == nullptr) {
        return;
    }
    cells->checkCell(col);
    if (col < cells->getSize()) {
        cells->clear(col);
        cells->setCell(col, owned.release());
    }
}

void xlsSheet::FillNumericCell(xlsSheet* source, int row, int col, int dstRow, int dstCol, bool down, int extent,
                               bool increasing, xlsCopyInfo* info)
{
    if (source == this && row == dstRow && col == dstCol) {
        return;
    }
    const xlsCell* from = source->getCell(row, col);
    if (from == nullptr) {
        ReplaceCell(dstRow, dstCol, nullptr);
        return;
    }
    std::unique_ptr<xlsCell> made(static_cast<xlsCell*>(from->clone(info)));
    if (made == nullptr) {
        return;
    }
    made->setRC(dstRow, dstCol);
    if (!from->isFormula() && from->isNumber()) {
        const int kind = source->NumberKind(row, col);
        double value = 0;
        if (extent == 1) {
            const double step = kind == kTimeFormat ? kOneHour : 1.0;
            value = increasing ? from->getNumber() + step : from->getNumber() - step;
        } else {
            value = SeriesValue(from, kind, row, col, dstRow, dstCol, down, extent, increasing);
        }
        made->setValue(value);
    }
    ReplaceCell(dstRow, dstCol, made.release());
    if (from->isFormula()) {
        MovePastedFormula(from, dstRow, dstCol);
    }
}

double xlsSheet::SeriesValue(const xlsCell* cell, int kind, int row, int col, int dstRow, int dstCol, bool down,
                             int extent, bool increasing)
{
    const int direction = increasing ? 1 : -1;
    const int start = down ? row : col;
    const int target = down ? dstRow : dstCol;
    auto numberAt = [&](int position, double* number) {
        const int r = down ? position : row;
        const int c = down ? col : position;
        const xlsCell* there = getCell(r, c);
        if (there == nullptr || !there->isNumber()) {
            return -1;
        }
        *number = there->getNumber();
        return NumberKind(r, c);
    };
    // The base: the last number of the cell's own kind from the cell up to the destination.
    double base = cell->getNumber();
    for (int p = start + direction; p != target; p += direction) {
        double number = 0;
        if (numberAt(p, &number) == kind) {
            base = number;
        }
    }
    // The step: from the first number among the positions the source goes on over.
    double step = kind == kTimeFormat ? kOneHour : 1.0;
    for (int k = 1; k < extent; ++k) {
        double number = 0;
        const int found = numberAt(start + direction * k, &number);
        if (found < 0) {
            continue;
        }
        if (found == kind) {
            step = increasing ? number - cell->getNumber() : cell->getNumber() - number;
        }
        break;
    }
    return increasing ? base + step : base - step;
}
