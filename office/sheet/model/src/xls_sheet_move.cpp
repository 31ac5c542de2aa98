// Block shifts (inserting, deleting and dragging rows, columns and cells) and clearing.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// Visits first to last, from the far end when the shift goes that way, so that nothing is
// overwritten before it moves.
template <class Visit>
void AwayFromTheShift(int first, int last, int delta, Visit visit)
{
    if (delta > 0) {
        for (int i = last; i >= first; --i) {
            visit(i);
        }
    } else {
        for (int i = first; i <= last; ++i) {
            visit(i);
        }
    }
}

}  // namespace

void xlsSheet::MoveRowCells(int row, int firstCol, int lastCol, int rowDelta, int colDelta)
{
    int destination = row + rowDelta;
    xlsRow* source = getRow(row);
    if (destination < 0 || destination > kLastRow) {
        if (source != nullptr) {
            source->clear(firstCol, lastCol - firstCol + 1);
            source->shrink();
        }
        return;
    }
    auto forEachCol = [&](auto visit) { AwayFromTheShift(firstCol, lastCol, colDelta, visit); };
    if (source == nullptr || source->getSize() <= firstCol) {
        if (xlsRow* target = getRow(destination)) {
            forEachCol([&](int col) { target->clear(col + colDelta); });
            target->shrink();
        }
        return;
    }
    xlsRow* target = initRow(destination);
    if (target == nullptr) {
        return;
    }
    // Slots for every cell first: a cell set past the row's slots would be dropped.
    const int lastTo = std::min(source->getSize() - 1 + colDelta, kLastCol);
    target->growCells(lastTo, false);
    if (target->getSize() <= lastTo) {
        return;
    }
    forEachCol([&](int col) {
        int to = col + colDelta;
        xlsCell* cell = source->getCell(col);
        if (cell != nullptr) {
            source->xlsArray::setObject(col, nullptr);
        }
        if (to < 0 || to > kLastCol) {
            delete cell;
            return;
        }
        target->clear(to);
        target->setCell(to, cell);
    });
    source->shrink();
    target->shrink();
}

void xlsSheet::move(int firstRow, int firstCol, int lastRow, int lastCol, int rowDelta, int colDelta, bool insert)
{
    firstRow = std::max(firstRow, 0);
    firstCol = std::max(firstCol, 0);
    lastRow = std::min(lastRow, kLastRow);
    lastCol = std::min(lastCol, kLastCol);
    if (firstRow > lastRow || firstCol > lastCol || (rowDelta == 0 && colDelta == 0)) {
        return;
    }
    bool wholeRows = firstCol == 0 && lastCol == kLastCol && rowDelta != 0;
    bool wholeCols = firstRow == 0 && lastRow == kLastRow && colDelta != 0;
    int lastExisting = std::min(lastRow, getSize() - 1);
    if (firstRow <= lastExisting) {
        growRows(std::clamp(lastExisting + rowDelta, 0, kLastRow));
    }
    auto moveRow = [&](int row) {
        if (wholeRows) {
            int to = row + rowDelta;
            if (to < 0 || to > kLastRow) {
                deleteRow(row);
            } else {
                xlsArray::move(to, row, 1);
            }
        } else if (rowDelta == 0) {
            MoveRowCells(row, firstCol, lastCol, 0, colDelta);
        } else {
            MoveRowCells(row, firstCol, lastCol, rowDelta, colDelta);
        }
    };
    AwayFromTheShift(firstRow, lastExisting, rowDelta, moveRow);
    xlsArray::shrink();

    // The runs and header texts of whole rows or columns follow them.
    auto shiftHeaders = [](xlsRCInfoList* runs, xlsArray* names, int first, int last, int delta) {
        int count = last - first + 1 - std::max(delta, 0);
        if (delta < 0) {
            count = last - first + 1;
        }
        runs->move(first + delta, first, count);
        int named = std::min(count, names->getSize() - first);
        if (named > 0) {
            names->move(std::max(first + delta, 0), first, named);
            names->shrink();
        }
    };
    if (wholeRows) {
        shiftHeaders(m_rowInfo.get(), m_rowNames.get(), firstRow, lastRow, rowDelta);
    }
    if (wholeCols) {
        shiftHeaders(m_colInfo.get(), m_colNames.get(), firstCol, lastCol, colDelta);
    }
    moveMergedCell(firstRow, firstCol, lastRow, lastCol, rowDelta, colDelta, insert, wholeRows, wholeCols);
    // Links follow over the whole block: one on a row past the last cell moves like the rows.
    moveHyperLink(xlsTRange(firstRow, firstCol, lastRow, lastCol), rowDelta, colDelta, insert);

    // Drawing objects anchored in the block keep their cells.
    xlsGRIterator objects(getObjList());
    for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next()) {
        xlsPosRange& anchor = object->getAnchor();
        bool colsInBlock = anchor.getCol1() >= firstCol && anchor.getCol2() <= lastCol;
        bool rowsInBlock = anchor.getRow1() >= firstRow && anchor.getRow2() <= lastRow;
        if (rowDelta != 0 && colsInBlock) {
            anchor.setRow1(xlsRCList::offset(anchor.getRow1(), firstRow, lastRow, rowDelta, kLastRow));
            anchor.setRow2(xlsRCList::offset(anchor.getRow2(), firstRow, lastRow, rowDelta, kLastRow));
        }
        if (colDelta != 0 && rowsInBlock) {
            anchor.setCol1(xlsRCList::offset(anchor.getCol1(), firstCol, lastCol, colDelta, kLastCol));
            anchor.setCol2(xlsRCList::offset(anchor.getCol2(), firstCol, lastCol, colDelta, kLastCol));
        }
    }

    // Inserted rows take the formats of the row above, inserted columns of the column to the left.
    if (insert && rowDelta > 0 && firstRow > 0) {
        int source = firstRow - 1;
        int last = std::min(firstRow + rowDelta - 1, kLastRow);
        if (wholeRows) {
            m_rowInfo->setFormat(firstRow, last, getRowInfo(source)->m_xf);
        }
        if (const xlsRow* above = getRow(source)) {
            for (int col = firstCol; col <= std::min(lastCol, above->getSize() - 1); ++col) {
                if (const xlsCell* cell = above->getCell(col)) {
                    createNewValueCells(firstRow, col, last, col, cell->getFormat());
                }
            }
        }
    } else if (insert && rowDelta == 0 && colDelta > 0 && firstCol > 0) {
        int source = firstCol - 1;
        int last = std::min(firstCol + colDelta - 1, kLastCol);
        if (wholeCols) {
            m_colInfo->setFormat(firstCol, last, getColInfo(source)->m_xf);
        }
        for (int row = firstRow; row <= std::min(lastRow, getSize() - 1); ++row) {
            if (const xlsCell* cell = getCell(row, source)) {
                createNewValueCells(row, firstCol, row, last, cell->getFormat());
            }
        }
    }

    for (int s = 0; s < m_book->getSheetCount(); ++s) {
        if (xlsSheet* sheet = m_book->getSheet(s)) {
            sheet->getRowInfos()->update();
            sheet->getColInfos()->update();
        }
    }
    m_book->cleanupAfterError();
    if (wholeRows || wholeCols) {
        invalidateAll(true, true);
    } else {
        m_book->notifyInvalidateObjects(this, true, false);
        updateRows(firstRow, lastRow, false, true);
        updateRows(std::clamp(firstRow + rowDelta, 0, kLastRow), std::clamp(lastRow + rowDelta, 0, kLastRow), false,
                   true);
    }
    invalidateOrder();
}

bool xlsSheet::checkLocked(int firstRow, int firstCol, int lastRow, int lastCol, int flags) const
{
    return ((flags & 1) != 0 && m_protected && HoldsLockedFormat(firstRow, firstCol, lastRow, lastCol)) ||
           ((flags & 2) != 0 && CutsArrayFormula(firstRow, firstCol, lastRow, lastCol));
}

bool xlsSheet::HoldsLockedFormat(int firstRow, int firstCol, int lastRow, int lastCol) const
{
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, getSize() - 1); ++row) {
        const xlsRow* cells = getRow(row);
        for (int col = std::max(firstCol, 0); cells != nullptr && col <= std::min(lastCol, cells->getSize() - 1);
             ++col) {
            const xlsCell* cell = cells->getCell(col);
            const xlsSSFormat* xf = cell != nullptr ? m_book->getFormat(cell) : nullptr;
            if (xf != nullptr && xf->isLocked()) {
                return true;
            }
        }
    }
    for (const xlsRCInfoItem* run = m_colInfo->getHead(); run != nullptr; run = run->m_next) {
        const xlsSSFormat* xf = m_book->getFormat(run->m_xf);
        if (run->m_last >= firstCol && run->m_first <= lastCol && xf != nullptr && xf->isLocked()) {
            return true;
        }
    }
    for (const xlsRCInfoItem* run = m_rowInfo->getHead(); run != nullptr; run = run->m_next) {
        const xlsSSFormat* xf = m_book->getFormat(run->m_xf);
        if (run->m_last >= firstRow && run->m_first <= lastRow && xf != nullptr && xf->isLocked()) {
            return true;
        }
    }
    return false;
}

// Every cell of an array formula holds it, so a block that cuts one holds one of its cells.
bool xlsSheet::CutsArrayFormula(int firstRow, int firstCol, int lastRow, int lastCol) const
{
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, getSize() - 1); ++row) {
        const xlsRow* cells = getRow(row);
        for (int col = std::max(firstCol, 0); cells != nullptr && col <= std::min(lastCol, cells->getSize() - 1);
             ++col) {
            const xlsCell* cell = cells->getCell(col);
            int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
            if (cell != nullptr && cell->getArrayRange(&row1, &col1, &row2, &col2) &&
                (row1 < firstRow || col1 < firstCol || row2 > lastRow || col2 > lastCol)) {
                return true;
            }
        }
    }
    return false;
}

void xlsSheet::createNewValueCells(int firstRow, int firstCol, int lastRow, int lastCol, int xf)
{
    firstRow = std::max(firstRow, 0);
    firstCol = std::max(firstCol, 0);
    lastRow = std::min(lastRow, kLastRow);
    lastCol = std::min(lastCol, kLastCol);
    for (int row = firstRow; row <= lastRow; ++row) {
        xlsRow* cells = initRow(row);
        if (cells == nullptr) {
            return;
        }
        cells->growCells(lastCol, false);
        for (int col = firstCol; col <= std::min(lastCol, cells->getSize() - 1); ++col) {
            if (cells->getCell(col) == nullptr) {
                cells->setCell(col, new xlsCell(this, xf));
            }
        }
    }
}

void xlsSheet::createNewValueCells(int firstRow, int firstCol, int lastRow, int lastCol, int rowXf, int colXf)
{
    createNewValueCells(firstRow, firstCol, lastRow, lastCol, combineFormats(rowXf, colXf, xlsBook::getNullCopyInfo()));
}

void xlsSheet::ClearRowContents(xlsRow* row, int firstCol, int lastCol, int type)
{
    lastCol = std::min(lastCol, row->getSize() - 1);
    if (type == 3) {
        row->clear(firstCol, lastCol - firstCol + 1);
        row->shrink();
        return;
    }
    for (int col = firstCol; col <= lastCol; ++col) {
        xlsCell* cell = row->getCell(col);
        if (cell == nullptr) {
            continue;
        }
        if (type == 1) {
            cell->setFormat(kDefaultXf);
        } else if (cell->getFormat() == kDefaultXf) {
            row->clear(col);
        } else if (cell->isFormula()) {
            int xf = cell->getFormat();
            row->clear(col);
            row->setCell(col, new xlsCell(this, xf));
        } else {
            cell->clearValue();
        }
    }
    row->shrink();
}

void xlsSheet::clear(int firstRow, int firstCol, int lastRow, int lastCol, bool deleteRows, int lockCheck, int type,
                     bool keepDefaults)
{
    firstRow = std::max(firstRow, 0);
    firstCol = std::max(firstCol, 0);
    lastRow = std::min(lastRow, kLastRow);
    lastCol = std::min(lastCol, kLastCol);
    if (firstRow > lastRow || firstCol > lastCol) {
        return;
    }
    checkLocked(firstRow, firstCol, lastRow, lastCol, lockCheck);
    bool formats = type == 1 || type == 3;
    bool allRows = firstRow == 0 && lastRow == kLastRow;
    bool allCols = firstCol == 0 && lastCol == kLastCol;
    if (formats && allRows) {
        m_colInfo->setFormat(firstCol, lastCol, kDefaultXf);
    }
    if (formats && allCols) {
        m_rowInfo->setFormat(firstRow, lastRow, kDefaultXf);
    }
    for (int row = firstRow; row <= std::min(lastRow, getSize() - 1); ++row) {
        if (deleteRows) {
            deleteRow(row);
        } else if (xlsRow* cells = getRow(row)) {
            ClearRowContents(cells, firstCol, lastCol, type);
        }
    }
    if (keepDefaults && formats) {
        if (!allCols) {
            for (const xlsRCInfoItem* run = m_rowInfo->getHead(); run != nullptr; run = run->m_next) {
                if (run->m_xf != kDefaultXf && run->m_last >= firstRow && run->m_first <= lastRow) {
                    createNewValueCells(std::max(run->m_first, firstRow), firstCol, std::min(run->m_last, lastRow),
                                        lastCol, kDefaultXf);
                }
            }
        }
        if (!allRows) {
            for (const xlsRCInfoItem* run = m_colInfo->getHead(); run != nullptr; run = run->m_next) {
                if (run->m_xf != kDefaultXf && run->m_last >= firstCol && run->m_first <= lastCol) {
                    createNewValueCells(firstRow, std::max(run->m_first, firstCol), lastRow,
                                        std::min(run->m_last, lastCol), kDefaultXf);
                }
            }
        }
    }
    xlsArray::shrink();
    invalidateOrder();
    updateRows(firstRow, std::min(lastRow, std::max(getSize() - 1, firstRow)), false, true);
}
