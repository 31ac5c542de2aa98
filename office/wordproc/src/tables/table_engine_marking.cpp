// Cell marking: which cells a marking holds, kept as one frame set per marked row, built
// from its ends, from whole rows or columns, the whole table, or a recorded marking.
#include <algorithm>
#include <memory>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace {

// A cell the band takes: it overlaps the band across and its top lies within it.
bool BandTakes(const CBCell* cell, const BRect& band)
{
    return cell->left() < band.right && cell->right() > band.left && cell->top() >= band.top &&
           cell->top() < band.bottom;
}

}  // namespace

void CTableEngine::orderByDocument(CBCell*& first, CBCell*& second) const
{
    if (!isBeforeInDocument(first, second)) {
        std::swap(first, second);
    }
}

bool CTableEngine::markRectFromEnds()
{
    CBCell* first = markStartCell;
    CBCell* second = markEndCell != nullptr ? markEndCell : markStartCell;
    if (first == nullptr || first->getTableFrame() == nullptr || second->getTableFrame() == nullptr) {
        return false;
    }
    orderByDocument(first, second);
    const BRect a = cellRectInTable(first);
    const BRect b = cellRectInTable(second);
    markFirstTable = first->getTable();
    markLastTable = second->getTable();
    if (markFirstTable == markLastTable) {
        markRect = BRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                         std::max(a.bottom, b.bottom));
    } else {
        markRect = BRect(std::min(a.left, b.left), a.top, std::max(a.right, b.right), b.bottom);
    }
    return true;
}

bool CTableEngine::appendToRowSet(BVector<CFrameSet>& sets, CFrameSet*& rowSet, CFrame* frame)
{
    if (rowSet == nullptr) {
        // Owned here until the sets hold it: the engine's stop may come in the Add.
        std::unique_ptr<CFrameSet> set(new CFrameSet());
        if (set == nullptr || sets.Add(set.get()) == 0) {
            return false;
        }
        rowSet = set.release();
    }
    return rowSet->insertAtTail(frame) != 0;
}

int CTableEngine::insertCellsToFrameSetArray(BVector<CFrameSet>* sets, int kind)
{
    BVector<CFrameSet>& out = sets != nullptr ? *sets : markFrameSets;
    removeAllMarkingFrameSets(&out);
    const bool asStands = kind == kMarkColumn || kind == kMarkRow || kind == kMarkWholeTable;
    if ((!asStands && !markRectFromEnds()) || markFirstTable == nullptr || markLastTable == nullptr) {
        return 0;
    }
    bool complete = true;
    CBTable* piece = markFirstTable;
    for (int n = 0; piece != nullptr && complete && n < kMaxPieces; ++n) {
        const CFrame* tableFrame = piece->m_pFrame;
        if (tableFrame == nullptr) {
            break;
        }
        const bool first = piece == markFirstTable;
        const bool last = piece == markLastTable;
        const BRect& at = tableFrame->m_rcFrame;
        const BRect band(at.left + markRect.left, at.top + (first ? markRect.top : 0), at.left + markRect.right,
                         at.top + (last ? markRect.bottom : pieceHeight(piece)));
        for (CCellList* row = piece->getFirstCellList(); row != nullptr && complete; row = row->getNext()) {
            CFrameSet* rowSet = nullptr;
            for (CBCell* cell = row->getFirstCell(); cell != nullptr && complete; cell = cell->m_pNext) {
                if (cell->m_pFrame != nullptr && (kind == kMarkWholeTable || BandTakes(cell, band))) {
                    complete = appendToRowSet(out, rowSet, cell->m_pFrame);
                }
            }
        }
        piece = last ? nullptr : getNextTable(piece);
    }
    if (!complete) {
        // A short heap leaves no half marking behind.
        removeAllMarkingFrameSets(&out);
    }
    if (&out == &markFrameSets) {
        cellMarkState = out.size() > 0 ? 1 : 0;
    }
    return static_cast<int>(out.size());
}

int CTableEngine::markOneCell(CBCell* cell)
{
    if (cell == nullptr) {
        cell = markStartCell != nullptr ? markStartCell : getCellOfCaret();
    }
    if (cell == nullptr || cell->m_pFrame == nullptr || cell->getTableFrame() == nullptr) {
        return 0;
    }
    CCaret* caret = getCaret();
    if (cellMarkState != 0) {
        clearOldCellMarking(nullptr);
    } else if (caret != nullptr && (caret->status == CCaret::kCaret || caret->status == CCaret::kSelection)) {
        setCaretOnTable();
    }
    dropMarkFrameSets();
    CFrameSet* rowSet = nullptr;
    if (!appendToRowSet(markFrameSets, rowSet, cell->m_pFrame)) {
        dropMarkFrameSets();
        cellMarkState = 0;
        return 0;
    }
    markStartCell = markEndCell = cell;
    markFirstTable = markLastTable = curTable = cell->getTable();
    curTableId = curTable->m_nTableID;
    markRect = cellRectInTable(cell);
    cellMarkState = 1;
    createCellRegion(viewDC(), 0);
    return 1;
}

bool CTableEngine::beginMarkingFrom(CBCell* start, CBCell* end)
{
    if (start == nullptr || start->getTableFrame() == nullptr || (end != nullptr && end->getTableFrame() == nullptr)) {
        return false;
    }
    if (cellMarkState != 0) {
        clearOldCellMarking(nullptr);
    }
    markStartCell = start;
    markEndCell = end != nullptr ? end : start;
    curTable = start->getTable();
    curTableId = curTable->m_nTableID;
    return true;
}

int CTableEngine::showWholeMarking(int kind)
{
    if (insertCellsToFrameSetArray(&markFrameSets, kind) == 0) {
        return 0;
    }
    updateMarkingRectForMergeTable();
    createCellRegion(viewDC(), 0);
    return 1;
}

int CTableEngine::markHorizontalCells(CBCell* start, CBCell* end)
{
    if (!beginMarkingFrom(start, end)) {
        return 0;
    }
    makeMarkHorizontalCellsInfo();
    markRect.left = 0;
    return showWholeMarking(kMarkRow);
}

int CTableEngine::markVerticalCells(CBCell* start, CBCell* end)
{
    if (!beginMarkingFrom(start, end)) {
        return 0;
    }
    makeMarkVerticalCellsInfo();
    return showWholeMarking(kMarkColumn);
}

int CTableEngine::markAllCell()
{
    // While cells are marked the caret is off the table: its place is the marking's start.
    CBCell* caretCell = cellMarkState != 0 && markStartCell != nullptr ? markStartCell : getCellOfCaret();
    if (curTable == nullptr || caretCell == nullptr || caretCell->getTable() == nullptr ||
        caretCell->getTable()->m_nTableID != curTable->m_nTableID) {
        return 0;
    }
    if (cellMarkState != 0) {
        clearOldCellMarking(nullptr);
    }
    setCaretOnTable();
    markFirstTable = getFirstTable(curTable);
    markLastTable = getLastTable(curTable);
    if (markFirstTable == nullptr || markLastTable == nullptr || markLastTable->m_pFrame == nullptr) {
        return 0;
    }
    markRect = BRect(0, 0, pieceWidth(markLastTable), pieceHeight(markLastTable));
    markStartCell = markEndCell = markFirstTable->getFirstCell();
    return showWholeMarking(kMarkWholeTable);
}

void CTableEngine::widenMarkRect(const CBCell* cell)
{
    const BRect r = cellRectInTable(cell);
    markRect.left = std::min(markRect.left, r.left);
    markRect.right = std::max(markRect.right, r.right);
    if (cell->getTable() == markFirstTable) {
        markRect.top = std::min(markRect.top, r.top);
    }
    if (cell->getTable() == markLastTable) {
        markRect.bottom = std::max(markRect.bottom, r.bottom);
    }
}

int CTableEngine::updateMarkingRectForMergeTable()
{
    std::vector<CBCell*> cells;
    for (uint32_t i = 0; i < markFrameSets.size(); ++i) {
        const CFrameSet* set = markFrameSets.at(i);
        for (CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
            if (e->frame != nullptr && e->frame->m_pCell != nullptr) {
                cells.push_back(static_cast<CBCell*>(e->frame->m_pCell));
            }
        }
    }
    if (cells.empty()) {
        return 0;
    }
    markStartCell = cells.front();
    markEndCell = cells.back();
    markFirstTable = markStartCell->getTable();
    markLastTable = markEndCell->getTable();
    markRect = cellRectInTable(markStartCell);
    if (markFirstTable != markLastTable) {
        // The bottom is the last piece's: it is set by that piece's cells.
        markRect.bottom = cellRectInTable(markEndCell).bottom;
    }
    for (const CBCell* cell : cells) {
        widenMarkRect(cell);
    }
    return 1;
}

void CTableEngine::makeMarkVerticalCellsInfo()
{
    CBCell* second = markEndCell != nullptr ? markEndCell : markStartCell;
    if (markStartCell == nullptr || second == nullptr) {
        return;
    }
    markFirstTable = getFirstTable(markStartCell->getTable());
    markLastTable = getLastTable(markStartCell->getTable());
    const BRect a = cellRectInTable(markStartCell);
    const BRect b = cellRectInTable(second);
    const int32_t bottom = markLastTable != nullptr && markLastTable->m_pFrame != nullptr
                               ? pieceHeight(markLastTable)
                               : std::max(a.bottom, b.bottom);
    markRect = BRect(std::min(a.left, b.left), 0, std::max(a.right, b.right), bottom);
}

void CTableEngine::makeMarkHorizontalCellsInfo()
{
    CBCell* first = markStartCell;
    CBCell* second = markEndCell != nullptr ? markEndCell : markStartCell;
    if (first == nullptr || second == nullptr) {
        return;
    }
    orderByDocument(first, second);
    markFirstTable = first->getTable();
    markLastTable = second->getTable();
    const BRect a = cellRectInTable(first);
    const BRect b = cellRectInTable(second);
    markRect = BRect(std::min(a.left, b.left), a.top, std::max(a.right, b.right), b.bottom);
    if (markLastTable != nullptr && markLastTable->m_pFrame != nullptr) {
        markRect.right = pieceWidth(markLastTable);
    }
}

int CTableEngine::markCells(const CCellMarkingInfo* info)
{
    if (curTable == nullptr) {
        return 0;
    }
    if (info == nullptr || info->rows.size() == 0) {
        return 0;
    }
    CCaret* caret = getCaret();
    if (cellMarkState != 0) {
        clearOldCellMarking(nullptr);
    } else {
        takeCaretOff();
    }
    dropMarkFrameSets();
    markFirstTable = getFirstTable(curTable);
    markLastTable = getLastTable(curTable);
    CCellList* row = getCellListOfRow(curTable, info->entry(0)->row);
    CBCell* last = nullptr;
    bool complete = true;
    for (uint32_t i = 0; i < info->rows.size() && row != nullptr && complete; ++i) {
        if (i > 0) {
            for (int step = info->entry(i)->row - info->entry(i - 1)->row; step > 0 && row != nullptr; --step) {
                row = getNextCellList(row);
            }
        }
        CBCell* cell = row != nullptr ? row->getCellOfCol(info->entry(i)->firstCol) : nullptr;
        CFrameSet* rowSet = nullptr;
        for (int k = 0; k < info->entry(i)->cellCount && cell != nullptr && complete; ++k, cell = cell->m_pNext) {
            if (cell->m_pFrame == nullptr) {
                continue;
            }
            if (last == nullptr) {
                markStartCell = cell;
                markRect = cellRectInTable(cell);
            }
            complete = appendToRowSet(markFrameSets, rowSet, cell->m_pFrame);
            widenMarkRect(cell);
            last = cell;
        }
    }
    if (!complete || last == nullptr) {
        dropMarkFrameSets();
        cellMarkState = 0;
        return 0;
    }
    markEndCell = last;
    markFirstTable = markStartCell->getTable();
    markLastTable = last->getTable();
    cellMarkState = info->markState;
    if (cellMarkState == 1) {
        createCellRegion(viewDC(), 0);
        if (caret != nullptr) {
            caret->caretMode = kCaretMarkCells;
        }
    }
    return 1;
}

int CTableEngine::updateCellMarkingForMergeTable()
{
    if (cellMarkState == 0 || !isAnchoredPiece(curTable)) {
        return 0;
    }
    for (uint32_t i = markFrameSets.size(); i-- > 0;) {
        CFrameSet* set = markFrameSets.at(i);
        for (CElement* e = set->getFirst(); e != nullptr;) {
            CElement* next = set->getNext(e);
            const auto* cell = e->frame != nullptr ? static_cast<const CBCell*>(e->frame->m_pCell) : nullptr;
            if (cell != nullptr &&
                (cell->m_nSplitIndex == CBCell::kMiddlePart || cell->m_nSplitIndex == CBCell::kLastPart)) {
                set->unlink(e);
                delete e;
            }
            e = next;
        }
        if (set->getFirst() == nullptr) {
            delete set;
            markFrameSets.RemoveAt(static_cast<int>(i));
        }
    }
    return 1;
}
