// The paste of a copied or cut block: formulas, values and formats chosen by the paste type,
// a smaller source tiled over the destination, merged ranges carried, whole rows' and
// columns' runs and header texts, and the check that the paste fits.
#include <algorithm>
#include <memory>

#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// The reference fix-up of a cut: drawing anchors stay, an array formula's first cell is left
// to the cells' own copy.
constexpr int kCutFixupFlags = 6;

bool HoldsNothing(const xlsCell* cell)
{
    return !cell->isValue() && !cell->isFormula() && cell->getFormat() == xlsCell::kDefaultFormat;
}

}  // namespace

void xlsSheet::WidenDestination(xlsTRange& dst, const xlsTRange& src, bool expandSingle)
{
    if (!expandSingle || !dst.isSingleCell()) {
        return;
    }
    dst.set(dst.getRow1(), dst.getCol1(), std::min(dst.getRow1() + src.getNrRows() - 1, kLastRow),
            std::min(dst.getCol1() + src.getNrCols() - 1, kLastCol));
}

int xlsSheet::PasteRowLimit(const xlsSheet* source, const xlsTRange& dst, const xlsTRange& src) const
{
    const int rows = dst.getNrRows();
    if (rows != src.getNrRows()) {
        return rows;
    }
    // Rows past the last existing row of both sheets hold nothing on either side.
    const int mine = getSize() - dst.getRow1();
    const int theirs = source->getSize() - src.getRow1();
    return std::max(0, std::min(rows, std::max(mine, theirs)));
}

int xlsSheet::copyRange(int dstFirstRow, int dstFirstCol, int dstLastRow, int dstLastCol, xlsSheet* source,
                        int srcFirstRow, int srcFirstCol, int srcLastRow, int srcLastCol, int type)
{
    m_lastCopyDestination.set(dstFirstRow, dstFirstCol, dstLastRow, dstLastCol);
    m_lastCopySource.set(srcFirstRow, srcFirstCol, srcLastRow, srcLastCol);
    xlsTRange dst = m_lastCopyDestination;
    return copyRange(dst, source, m_lastCopySource, nullptr, 0, false, type, nullptr);
}

int xlsSheet::copyRange(xlsTRange& dst, xlsSheet* source, const xlsTRange& src, xlsSheet* cutSource, int lockCheck,
                        bool expandSingle, int type, xlsCalcFixupListener* listener)
{
    if (source == nullptr || dst.isInvalid() || src.isInvalid() || (type & kPasteAll) == 0) {
        return 0;
    }
    if ((type & kPasteFormulas) != 0) {
        type |= kPasteValues;
    }
    const xlsTRange from = src;  // src may be one of the remembered ranges
    WidenDestination(dst, from, expandSingle);
    m_lastCopySource = from;
    m_lastCopyDestination = dst;
    if (checkLocked(dst.getRow1(), dst.getCol1(), dst.getRow2(), dst.getCol2(), lockCheck)) {
        return 0;
    }
    std::unique_ptr<xlsSSCopyInfo> info(m_book != nullptr ? m_book->prepareForCopy(this, source)
                                                          : new xlsSSCopyInfo(this, source));
    invalidateOrder();
    const NullRefusalWatch refusals;
    const int rows = PasteRowLimit(source, dst, from);
    for (int i = 0; i < rows; ++i) {
        PasteRow(i, source, dst, from, type, info.get());
        if (xlsRow* cells = getRow(dst.getRow1() + i)) {
            cells->shrink();
        }
    }
    xlsArray::shrink();
    PasteRowColumnRuns(source, dst, from, type);
    // Cells cut short keep the references where they are: the caller puts the block back.
    if (refusals.refused()) {
        info.reset();
        invalidateOrder();
        invalidateRecalc();
        return kCutShort;
    }
    xlsCalcEngine* engine = m_book != nullptr ? m_book->getCalcEngine() : nullptr;
    if (cutSource != nullptr && engine != nullptr && (type & kPasteValues) != 0) {
        const xlsCalcEngine::FixupBlock moved{cutSource->getBook(), cutSource->getIndex(), from.getRow1(),
                                              from.getCol1(),       cutSource->getIndex(), from.getRow2(),
                                              from.getCol2()};
        const xlsCalcEngine::FixupBlock target{m_book,  m_index,       dst.getRow1(), dst.getCol1(),
                                               m_index, dst.getRow2(), dst.getCol2()};
        engine->fixup(moved, target, kCutFixupFlags, listener);
    }
    info.reset();
    invalidateOrder();
    invalidateRecalc();
    return 1;
}

void xlsSheet::PasteRow(int i, xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int type,
                        xlsCopyInfo* info)
{
    const int row = dst.getRow1() + i;
    const int srcRow = src.getRow1() + i % src.getNrRows();
    const xlsRow* mine = getRow(row);
    const xlsRow* theirs = source->getRow(srcRow);
    if (mine == nullptr && theirs == nullptr && getMergeCellSize() == 0 && source->getMergeCellSize() == 0) {
        return;
    }
    int cols = dst.getNrCols();
    if (cols == src.getNrCols()) {
        // The same limit across: columns past both rows' cells hold nothing.
        const int mineEnd = mine != nullptr ? mine->getSize() - dst.getCol1() : 0;
        const int theirsEnd = theirs != nullptr ? theirs->getSize() - src.getCol1() : 0;
        const bool merged = getMergeCellSize() > 0 || source->getMergeCellSize() > 0;
        if (!merged) {
            cols = std::max(0, std::min(cols, std::max(mineEnd, theirsEnd)));
        }
    }
    for (int j = 0; j < cols; ++j) {
        const int srcCol = src.getCol1() + j % src.getNrCols();
        if (!PasteCell(row, dst.getCol1() + j, source, srcRow, srcCol, type, info)) {
            return;
        }
    }
}

bool xlsSheet::PasteCell(int row, int col, xlsSheet* source, int srcRow, int srcCol, int type, xlsCopyInfo* info)
{
    const xlsMergedCells* from = source->getMergedCells(srcRow, srcCol);
    if (from != nullptr && from->getRow1() != srcRow) {
        return false;
    }
    if (from != nullptr && from->getCol1() != srcCol) {
        return true;
    }
    const xlsMergedCells* mine = getMergedCells(row, col);
    if (mine != nullptr && mine->getRow1() != row) {
        return false;
    }
    if (mine != nullptr && mine->getCol1() != col) {
        return true;
    }
    if (mine != nullptr && from == nullptr) {
        removeMergedCells(*mine);
    } else if (from != nullptr && mine == nullptr) {
        PasteMergedSource(row, col, from);
    }
    const xlsRow* theirs = source->getRow(srcRow);
    PasteCellContents(row, col, theirs != nullptr ? theirs->getCell(srcCol) : nullptr, type, info);
    return true;
}

void xlsSheet::PasteMergedSource(int row, int col, const xlsMergedCells* from)
{
    const xlsTRange area(row, col, std::min(row + from->getNrRows() - 1, kLastRow),
                         std::min(col + from->getNrCols() - 1, kLastCol));
    for (int k = m_merged.getSize() - 1; k >= 0; --k) {
        if (m_merged.getAt(k)->IsIntersect(area)) {
            m_merged.removeAt(k);
        }
    }
    addMergeCell(new xlsMergedCells(area));
    m_merged.setUnsorted();
    sortMergedCells();
    constexpr int kContentsOnly = 2;
    clearRange(row, col + 1, row, area.getCol2(), kContentsOnly);
    clearRange(row + 1, col, area.getRow2(), area.getCol2(), kContentsOnly);
}

void xlsSheet::PasteCellContents(int row, int col, const xlsCell* from, int type, xlsCopyInfo* info)
{
    const bool formulas = (type & kPasteFormulas) != 0;
    const bool values = (type & kPasteValues) != 0;
    const bool formats = (type & kPasteFormats) != 0;
    xlsRow* cells = getRow(row);
    xlsCell* old = cells != nullptr ? cells->getCell(col) : nullptr;
    const int oldXf = old != nullptr ? old->getFormat() : kDefaultXf;
    int newXf = oldXf;
    if (formats) {
        newXf = kDefaultXf;
        if (from != nullptr) {
            xlsCell mapped(this);
            mapped.copyFormat(from, info);
            newXf = mapped.getFormat();
        }
    }
    const bool wantFormula = formulas && from != nullptr && from->isFormula();
    const bool oldFormula = old != nullptr && old->isFormula();
    const bool wantedKindFormula = wantFormula || (!values && oldFormula);
    const bool update = wantFormula || oldFormula != wantedKindFormula || (formats && newXf != oldXf) ||
                        (values && from != nullptr && from->isValue());
    if (!update) {
        if (old == nullptr) {
            return;
        }
        if (from == nullptr && type == kPasteAll) {
            cells->clear(col);
            return;
        }
        if (from == nullptr && formats) {
            old->setFormat(kDefaultXf);
        }
        if (values) {
            old->setEmpty();
        }
        if (oldFormula && formulas && (old->isValue() || old->getFormat() != kDefaultXf)) {
            auto* plain = new xlsCell(this, old->getFormat());
            plain->copyValue(old);
            ReplaceCell(row, col, plain);
        } else if (HoldsNothing(old) || (oldFormula && formulas)) {
            cells->clear(col);
        }
        return;
    }
    if (old != nullptr && !wantedKindFormula && !oldFormula) {
        // An existing plain cell stays and takes what is pasted.
        old->setFormat(newXf);
        if (values) {
            if (from != nullptr) {
                old->copyValue(from);
            } else {
                old->setEmpty();
            }
        }
    } else if (wantFormula) {
        std::unique_ptr<xlsCell> made(static_cast<xlsCell*>(from->clone(info)));
        if (made == nullptr) {
            return;
        }
        made->setRC(row, col);
        made->setFormat(newXf);
        ReplaceCell(row, col, made.release());
        MovePastedFormula(from, row, col);
    } else if (wantedKindFormula) {
        // Formats only onto a formula cell: the cell keeps its formula.
        old->setFormat(newXf);
    } else {
        auto made = std::make_unique<xlsCell>(this, newXf);
        const xlsValue* value = values ? from : old;
        if (value != nullptr) {
            made->copyValue(value);
        }
        ReplaceCell(row, col, made.release());
    }
    cells = getRow(row);
    xlsCell* now = cells != nullptr ? cells->getCell(col) : nullptr;
    if (now != nullptr && HoldsNothing(now)) {
        cells->clear(col);
    }
}

void xlsSheet::MovePastedFormula(const xlsCell* from, int row, int col)
{
    xlsCalcEngine* engine = m_book != nullptr ? m_book->getCalcEngine() : nullptr;
    if (engine == nullptr || from == nullptr || from->getRow() < 0) {
        return;
    }
    if (const xlsCalcFormula* moved = engine->pastedFormula(from, from->getRow(), from->getCol(), row, col)) {
        engine->swapCellFormula(this, row, col, moved);
    }
}

void xlsSheet::PasteRowColumnRuns(xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int type)
{
    const bool formats = (type & kPasteFormats) != 0;
    const bool values = (type & kPasteValues) != 0;
    const bool rows = src.isWholeRows() && dst.isWholeRows();
    const bool cols = src.isWholeCols() && dst.isWholeCols();
    xlsSSCopyInfo info(this, source);
    // The runs and header texts of whole rows (alongRows) or whole columns, repeated.
    auto copyLines = [&](bool alongRows) {
        const int first = alongRows ? dst.getRow1() : dst.getCol1();
        const int count = alongRows ? dst.getNrRows() : dst.getNrCols();
        const int from = alongRows ? src.getRow1() : src.getCol1();
        const int fromCount = alongRows ? src.getNrRows() : src.getNrCols();
        if (formats) {
            (alongRows ? m_rowInfo : m_colInfo)
                ->copyInfo(first, count, from, fromCount, alongRows ? source->getRowInfos() : source->getColInfos(),
                           &info);
        }
        if (values) {
            (alongRows ? m_rowNames : m_colNames)
                ->copyNames(first, first + count - 1, alongRows ? source->getRowNames() : source->getColNames(), from,
                            fromCount);
        }
    };
    if (rows) {
        copyLines(true);
    }
    if (cols) {
        copyLines(false);
    }
    if (rows && cols && values) {
        setTopLeftText(source->getTopLeftText());
    }
    if (rows || cols) {
        invalidateAll(false, true);
    }
}

int xlsSheet::checkCopyRange(xlsTRange& dst, const xlsSheet* source, const xlsTRange& src,
                             const xlsSheet* /*cutSource*/, bool expandSingle)
{
    if (source == nullptr || dst.isInvalid() || src.isInvalid()) {
        return kNoRoom;
    }
    if (!src.isSingleCell() &&
        (dst.getRow1() + src.getNrRows() - 1 > kLastRow || dst.getCol1() + src.getNrCols() - 1 > kLastCol)) {
        return kNoRoom;
    }
    const xlsTRange from = src;
    WidenDestination(dst, from, expandSingle);
    m_lastCopySource = from;
    m_lastCopyDestination = dst;
    const xlsMergedCells* whole = getMergedCells(dst.getRow1(), dst.getCol1());
    const xlsMergedCells* theirs = source->getMergedCells(from.getRow1(), from.getCol1());
    const bool sourceMerged = theirs != nullptr && theirs->equals(from);
    if (whole != nullptr && whole->equals(dst) && !sourceMerged &&
        (dst.getNrRows() % from.getNrRows() != 0 || dst.getNrCols() % from.getNrCols() != 0)) {
        return kMergedInTheWay;
    }
    // The rows the paste visits; a merged range met there must lie wholly inside.
    const int rows = PasteRowLimit(source, dst, from);
    if (rows == 0) {
        return 1;
    }
    const xlsTRange visited(dst.getRow1(), dst.getCol1(), dst.getRow1() + rows - 1, dst.getCol2());
    for (int k = 0; k < m_merged.getSize(); ++k) {
        const xlsMergedCells* merged = m_merged.getAt(k);
        if (merged->IsIntersect(visited) && !dst.contains(*merged)) {
            return kMergedInTheWay;
        }
    }
    return 1;
}
