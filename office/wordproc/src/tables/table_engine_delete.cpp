// Deleting the marked rows or columns (or the caret cell's), and when that would leave
// nothing, the whole table with its anchor.
#include <algorithm>
#include <vector>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/caret.h"
#include "wordproc/char_pos.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "table_engine_ops.h"
#include "wordproc/tables/table_undo_records.h"

namespace {

// A cell partly in the band: neither inside it nor over its whole extent (a cell over it
// shrinks with it).
bool Crosses(int32_t from, int32_t to, int32_t bandFrom, int32_t bandTo)
{
    const bool overlaps = from < bandTo && to > bandFrom;
    const bool inside = from >= bandFrom && to <= bandTo;
    const bool over = from <= bandFrom && to >= bandTo;
    return overlaps && !inside && !over;
}

// Whether the text frame lies in one of the pieces, or in a table standing in their cells.
bool InsidePieces(const CFrame* frame, const std::vector<CBTable*>& pieces)
{
    for (int depth = 0; frame != nullptr && frame->m_pCell != nullptr && depth < 64; ++depth) {
        const CBTable* table = table_ops::CellOf(frame)->getTable();
        if (table == nullptr || table->m_pFrame == nullptr) {
            return false;
        }
        if (std::find(pieces.begin(), pieces.end(), table) != pieces.end()) {
            return true;
        }
        const CLine* anchor = table->m_pFrame->m_pAnchorLine;
        frame = anchor != nullptr ? anchor->getFrame() : nullptr;
    }
    return false;
}

}  // namespace

bool CTableEngine::markedBand(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    bool any = false;
    BRect band;
    for (uint32_t i = 0; i < markFrameSets.size(); ++i) {
        const CFrameSet* set = markFrameSets.at(i);
        for (const CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
            CBCell* cell = table_ops::CellOf(e->frame);
            const CBTable* piece = cell != nullptr ? cell->getTable() : nullptr;
            if (piece == nullptr || piece->m_pFrame == nullptr) {
                continue;
            }
            const int32_t x0 = cell->left() - piece->m_pFrame->m_rcFrame.left;
            const int32_t y0 = getChainTopOfCell(cell);
            table_ops::Widen(band, any, BRect(x0, y0, x0 + table_ops::WidthOf(cell), y0 + getChainHeightOfCell(cell)));
        }
    }
    if (any) {
        left = band.left, top = band.top, right = band.right, bottom = band.bottom;
    }
    return any;
}

int CTableEngine::bandDeletability(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangle) const
{
    bool rows = true;
    bool columns = rectangle;
    CBTable* first = getFirstTable(curTable);
    int n = 0;
    for (CBTable* piece = first; piece != nullptr && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        if (piece->m_pFrame == nullptr) {
            continue;
        }
        table_ops::ForEachCell(piece, [&](CBCell* cell) {
            FennikThreadYield(Tqcontext);  // a long walk: the other fibers go on meanwhile
            if (cell->m_nSplitIndex == CBCell::kMiddlePart || cell->m_nSplitIndex == CBCell::kLastPart) {
                return;  // its first part stands for it
            }
            const int32_t x0 = cell->left() - piece->m_pFrame->m_rcFrame.left;
            const int32_t x1 = x0 + table_ops::WidthOf(cell);
            const int32_t y0 = getChainTopOfCell(cell);
            const int32_t y1 = y0 + getChainHeightOfCell(cell);
            if (Crosses(y0, y1, top, bottom)) {
                rows = false;
            }
            if (Crosses(x0, x1, left, right)) {
                columns = false;
            }
        });
    }
    if (rows && columns) {
        return kDeleteRowsOrColumns;
    }
    return rows ? kDeleteRowsOnly : columns ? kDeleteColumnsOnly : kDeleteNothing;
}

bool CTableEngine::chainHasSplitPart(const CCellList* except) const
{
    bool found = false;
    CBTable* first = getFirstTable(curTable);
    int n = 0;
    for (CBTable* piece = first; piece != nullptr && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            if (row == except) {
                continue;
            }
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                found = found || cell->isSplitCell();
            }
        }
    }
    return found;
}

int CTableEngine::canDeleteCell()
{
    if (curTable == nullptr) {
        return kDeleteNothing;
    }
    const int type = getMarkingType();
    if (type == kColumnsMarked || type == kRowsMarked) {
        return kDeleteRowsOrColumns;
    }
    if (type == kTableMarked) {
        return kDeleteWholeTable;
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (type == kCellsMarked) {
        if (!markedBand(left, top, right, bottom)) {
            return kDeleteNothing;
        }
        return bandDeletability(left, top, right, bottom, isMarkingRectangle() != 0);
    }
    CBCell* cell = getCellOfCaret();
    if (cell == nullptr || cell->getTable() == nullptr || cell->isSplitCell() ||
        cell->getTable()->m_pFrame == nullptr) {
        return kDeleteNothing;
    }
    const int32_t width = table_ops::WidthOf(cell->getTable()->m_pFrame);
    const int rowCount = getRowNum(curTable);
    if (table_ops::WidthOf(cell) == width) {
        return rowCount > 1 ? kDeleteRowsOnly : kDeleteNothing;
    }
    if (rowCount == 1) {
        return kDeleteColumnsOnly;
    }
    left = cell->left() - cell->getTable()->m_pFrame->m_rcFrame.left;
    right = left + table_ops::WidthOf(cell);
    top = getChainTopOfCell(cell);
    bottom = top + getChainHeightOfCell(cell);
    int answer = bandDeletability(left, top, right, bottom, true);
    bool rows = answer == kDeleteRowsOrColumns || answer == kDeleteRowsOnly;
    bool columns = answer == kDeleteRowsOrColumns || answer == kDeleteColumnsOnly;
    bool rowHasPart = false;
    for (CBCell* c = cell->m_pRow->getFirstCell(); c != nullptr; c = c->m_pNext) {
        rowHasPart = rowHasPart || c->isSplitCell();
    }
    rows = rows && !rowHasPart;
    columns = columns && !chainHasSplitPart(cell->m_pRow);
    if (rows && columns) {
        return kDeleteRowsOrColumns;
    }
    return rows ? kDeleteRowsOnly : columns ? kDeleteColumnsOnly : kDeleteNothing;
}

int CTableEngine::deleteCell(int columns)
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr || curTable == nullptr) {
        return 0;
    }
    const int allowed = canDeleteCell();
    const bool permitted = allowed == kDeleteRowsOrColumns || allowed == kDeleteWholeTable ||
                           (columns != 0 ? allowed == kDeleteColumnsOnly : allowed == kDeleteRowsOnly);
    if (!permitted) {
        return 0;
    }
    joinPiecesForCommand();
    const bool wasMarked = cellMarkState != 0;
    if (cellMarkState == 0 && markOneCell(getCellOfCaret()) == 0) {
        return 0;
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    CBTable* table = curTable;
    if (!markedBand(left, top, right, bottom) || table->m_pFrame == nullptr) {
        return 0;
    }
    const BRect frame = table->m_pFrame->m_rcFrame;
    const bool whole = columns != 0 ? left == 0 && right >= table_ops::WidthOf(frame)
                                    : top == 0 && bottom >= table_ops::HeightOf(frame);
    if (whole || allowed == kDeleteWholeTable) {
        return deleteAllMarkingTable();
    }
    CUndoEraseCell* record = table_ops::BeginDeleteCellsUndo(doc, columns, wasMarked);
    arrangeCells.clear();
    CBCell* caretCell = columns != 0 ? deleteVertCells(record) : deleteHoriCellList(record);
    forgetMarking();
    adjustVerticalRedrawTable(1, 0);  // spanning cells shrunk by the band, narrowed columns
    finishStructuralChange(table);
    if (caretCell != nullptr) {
        caretGotoCell(caretCell);
    }
    table_ops::EndStructureUndo(doc, kUndoDeleteCells, record);
    updateResizeHandle(table);
    return 1;
}

CBCell* CTableEngine::deleteHoriCellList(CUndoTableStructure* undo)
{
    FennikDoc* doc = getDocument();
    int32_t left = 0, bandTop = 0, right = 0, bandBottom = 0;
    CBTable* table = curTable;
    if (table == nullptr || table->m_pFrame == nullptr || !markedBand(left, bandTop, right, bandBottom)) {
        return nullptr;
    }
    forgetMarking();  // it names cells about to go
    const int32_t origin = table->m_pFrame->m_rcFrame.top;
    const int32_t top = bandTop + origin;
    const int32_t bottom = bandBottom + origin;
    const int32_t height = bottom - top;
    int firstDeletedRow = -1;
    int deletedRows = 0;
    int index = 0;
    CCellList* following = nullptr;
    std::vector<CBCell*> shrunk;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; ++index) {
        CCellList* next = row->getNext();
        const int32_t rowTop = row->getMostTopPos();
        if (rowTop >= bottom && following == nullptr) {
            following = row;
        }
        for (CBCell* cell = row->getFirstCell(); cell != nullptr;) {
            CBCell* nextCell = cell->m_pNext;
            if (cell->top() >= top && cell->bottom() <= bottom) {
                forgetCell(cell);
                releaseRemovedCell(cell, undo);  // goes with its row when it was the last
            } else if (cell->top() <= top && cell->bottom() >= bottom) {
                cell->setBottom(cell->bottom() - height);
                cell->m_nHeight = std::min(cell->m_nHeight, table_ops::HeightOf(cell));
                queueArrangeCell(cell);
                shrunk.push_back(cell);
            } else if (cell->top() >= bottom) {
                table_ops::MoveCell(doc, cell, 0, -height);
            }
            cell = nextCell;
        }
        if (rowTop >= top && rowTop < bottom) {
            firstDeletedRow = firstDeletedRow < 0 ? index : firstDeletedRow;
            ++deletedRows;
        }
        row = next;
    }
    // A row that now starts where a shrunk cell's row starts joins that row.
    for (CBCell* cell : shrunk) {
        CCellList* home = cell->m_pRow;
        if (home == nullptr) {
            continue;
        }
        for (CCellList* row = table->getFirstCellList(); row != nullptr;) {
            CCellList* next = row->getNext();
            if (row != home && row->getFirstCell() != nullptr && row->getMostTopPos() == home->getMostTopPos()) {
                if (following == row) {
                    following = home;
                }
                while (CBCell* moved = row->getFirstCell()) {
                    row->removeCell(moved);
                    CBCell* before = home->getFirstCell();
                    while (before != nullptr && before->left() < moved->left()) {
                        before = before->m_pNext;
                    }
                    if (before != nullptr) {
                        before->insertBefore(moved);
                    } else {
                        home->insertAtTail(moved);
                    }
                }
                table_ops::FreeRow(row);
            }
            row = next;
        }
    }
    table->m_pFrame->m_rcFrame.bottom -= height;
    if (firstDeletedRow >= 0 && firstDeletedRow < table->m_nHeadingRows) {
        const int end = firstDeletedRow + deletedRows;
        table->m_nHeadingRows = end <= table->m_nHeadingRows ? table->m_nHeadingRows - deletedRows : firstDeletedRow;
    }
    if (following != nullptr && following->getFirstCell() != nullptr) {
        return following->getFirstCell();
    }
    CCellList* last = table->getLastCellList();
    return last != nullptr ? last->getFirstCell() : nullptr;
}

CBCell* CTableEngine::deleteVertCells(CUndoTableStructure* undo)
{
    FennikDoc* doc = getDocument();
    int32_t bandLeft = 0, top = 0, bandRight = 0, bottom = 0;
    CBTable* table = curTable;
    if (table == nullptr || table->m_pFrame == nullptr || !markedBand(bandLeft, top, bandRight, bottom)) {
        return nullptr;
    }
    forgetMarking();  // it names cells about to go
    const int32_t width = bandRight - bandLeft;
    CBTable* first = getFirstTable(table);
    int n = 0;
    for (CBTable* piece = first; piece != nullptr && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        const int32_t left = bandLeft + piece->m_pFrame->m_rcFrame.left;
        const int32_t right = bandRight + piece->m_pFrame->m_rcFrame.left;
        for (CCellList* row = piece->getFirstCellList(); row != nullptr;) {
            CCellList* next = row->getNext();
            for (CBCell* cell = row->getFirstCell(); cell != nullptr;) {
                CBCell* nextCell = cell->m_pNext;
                if (cell->left() >= left && cell->right() <= right) {
                    forgetCell(cell);
                    releaseRemovedCell(cell, undo);
                } else if (cell->left() <= left && cell->right() >= right) {
                    cell->setRight(cell->right() - width);
                } else if (cell->left() >= right) {
                    table_ops::MoveCell(doc, cell, -width, 0);
                }
                cell = nextCell;
            }
            row = next;
        }
        piece->m_pFrame->m_rcFrame.right -= width;
    }
    addAllToArrangeCells(table);
    // The caret goes to the first cell that now starts where the band was.
    CBCell* target = nullptr;
    n = 0;
    for (CBTable* piece = first; piece != nullptr && target == nullptr && n < kMaxPieces;
         piece = getNextTable(piece), ++n) {
        const int32_t at = bandLeft + piece->m_pFrame->m_rcFrame.left;
        table_ops::ForEachCell(piece, [&](CBCell* cell) {
            if (target == nullptr && cell->left() == at && cell->m_nSplitIndex != CBCell::kMiddlePart &&
                cell->m_nSplitIndex != CBCell::kLastPart) {
                target = cell;
            }
        });
    }
    if (target == nullptr && first->getFirstCellList() != nullptr) {
        target = first->getFirstCellList()->getLastCell();
    }
    return target;
}

void CTableEngine::releaseRemovedCell(CBCell* cell, CUndoTableStructure* undo)
{
    // The undo record owns the cell from here; without one nothing refers to it.
    if (undo != nullptr) {
        undo->keepCell(cell);
    } else {
        table_ops::FreeCell(cell);
    }
}

int CTableEngine::deleteAllMarkingTable()
{
    FennikDoc* doc = getDocument();
    CBTable* first = curTable != nullptr ? getFirstTable(curTable) : nullptr;
    if (doc == nullptr || first == nullptr || first->m_pFrame == nullptr) {
        return 0;
    }
    std::vector<CBTable*> pieces;
    for (CBTable* piece = first; piece != nullptr && pieces.size() < static_cast<size_t>(kMaxPieces);
         piece = getNextTable(piece)) {
        pieces.push_back(piece);
    }
    table_ops::ForgetHistoryOfDeletedTable(doc);
    forgetMarking();
    resetData();
    moveCaretOutOf(pieces);
    if (first->m_pFrame->m_pAnchorLine == nullptr) {
        return deleteFreeTable(first->m_pFrame);
    }
    // Clearing text leaves anchored frames listed, so each piece's anchor and frame go here.
    for (CBTable* piece : pieces) {
        CTextProc::invalidateFrame(doc, piece->m_pFrame);
        removePieceFrame(piece);
    }
    doc->setModifiedFlag(1);
    return 1;
}

void CTableEngine::moveCaretOutOf(const std::vector<CBTable*>& pieces)
{
    // The text the caret stands in goes with the table: it goes where the table stood.
    CCaret* caret = getCaret();
    if (caret == nullptr || !InsidePieces(caret->frame, pieces)) {
        return;
    }
    CFrame* tableFrame = pieces.front()->m_pFrame;
    const int at = table_ops::AnchorIndexOf(tableFrame);
    if (at < 0) {
        caret->update(nullptr, 0, CCaret::kNone, 0, 0);
        return;
    }
    caret->update(tableFrame->m_pAnchorLine, at, CCaret::kCaret, 0, 0);
}

int CTableEngine::deleteFreeTable(CFrame* tableFrame)
{
    FennikDoc* doc = getDocument();
    CFrameList* list = tableFrame->m_pFrameList;
    if (list == nullptr) {
        return 0;
    }
    CTextProc::invalidateFrame(doc, tableFrame);
    list->remove(tableFrame);
    doc->setModifiedFlag(1);
    return 1;
}
