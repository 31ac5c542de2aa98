// A range of cells copied onto another range, of this sheet or another one, repeated across
// a larger target: what undo snapshots, fills and the copy actions share.
#include <algorithm>
#include <memory>

#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// The source index a target index takes: the source repeated from the target's start.
int SourceIndex(int target, int targetFirst, int sourceFirst, int sourceCount)
{
    return sourceFirst + (target - targetFirst) % sourceCount;
}

}  // namespace

void xlsSheet::copyRange(const xlsTRange& target, const xlsSheet* source, const xlsTRange& sourceRange, int mode,
                         xlsCopyInfo* info)
{
    if (source == nullptr || (mode & (kCopyContents | kCopyFormats)) == 0 || target.isInvalid() ||
        sourceRange.isInvalid()) {
        return;
    }
    const int height = sourceRange.getRow2() - sourceRange.getRow1() + 1;
    // Without repetition the rows past both sheets' ends are empty on both sides.
    int lastRow = target.getRow2();
    if (target.getRow2() - target.getRow1() + 1 <= height) {
        const int sourceEnd = target.getRow1() + (source->getSize() - 1 - sourceRange.getRow1());
        lastRow = std::min(lastRow, std::max(getSize() - 1, sourceEnd));
    } else if (source->getSize() <= sourceRange.getRow1()) {
        lastRow = std::min(lastRow, getSize() - 1);
    }
    for (int r = target.getRow1(); r <= lastRow; ++r) {
        const int from = SourceIndex(r, target.getRow1(), sourceRange.getRow1(), height);
        const xlsRow* row = from < source->getSize() ? source->getRow(from) : nullptr;
        if (row == nullptr && (r >= getSize() || getRow(r) == nullptr)) {
            continue;
        }
        CopyRowCells(r, row, target, sourceRange, mode, info);
    }
    if ((mode & kCopyContents) != 0) {
        invalidateOrder();
        invalidateRecalc();
    }
}

void xlsSheet::CopyRowCells(int row, const xlsRow* from, const xlsTRange& target, const xlsTRange& sourceRange,
                            int mode, xlsCopyInfo* info)
{
    const int width = sourceRange.getCol2() - sourceRange.getCol1() + 1;
    xlsRow* mine = row < getSize() ? getRow(row) : nullptr;
    int lastCol = target.getCol2();
    const int fromSize = from != nullptr ? from->getSize() : 0;
    if (target.getCol2() - target.getCol1() + 1 <= width) {
        const int sourceEnd = target.getCol1() + (fromSize - 1 - sourceRange.getCol1());
        lastCol = std::min(lastCol, std::max(mine != nullptr ? mine->getSize() - 1 : -1, sourceEnd));
    } else if (fromSize <= sourceRange.getCol1()) {
        lastCol = std::min(lastCol, mine != nullptr ? mine->getSize() - 1 : -1);
    }
    const bool contents = (mode & kCopyContents) != 0;
    const bool formats = (mode & kCopyFormats) != 0;
    for (int c = target.getCol1(); c <= lastCol; ++c) {
        const int fromCol = SourceIndex(c, target.getCol1(), sourceRange.getCol1(), width);
        const xlsCell* cell = from != nullptr && fromCol < fromSize ? from->getCell(fromCol) : nullptr;
        xlsCell* old = mine != nullptr && c < mine->getSize() ? mine->getCell(c) : nullptr;
        if (cell == nullptr) {
            if (old != nullptr && contents && formats) {
                mine->clear(c);
            } else if (old != nullptr && contents) {
                old->setEmpty();
            }
            continue;
        }
        if (!contents) {
            if (xlsCell* made = old != nullptr ? old : initCell(row, c)) {
                made->copyFormat(cell, info);
            }
            continue;
        }
        mine = initRow(row);
        if (mine == nullptr) {
            return;
        }
        // The copy is owned until its slot takes it: a refused slot frees it.
        std::unique_ptr<xlsCell> made(static_cast<xlsCell*>(cell->clone(info)));
        if (made == nullptr) {
            return;
        }
        made->setRC(row, c);
        if (!formats) {
            made->setFormat(old != nullptr ? old->getFormat() : newFormat(row, c));
        }
        mine->checkCell(c);
        if (c < mine->getSize()) {
            mine->clear(c);
            mine->setCell(c, made.release());
        }
    }
}
