// The re-fit queue: cells changed by a command are made as tall as their text, each moving
// its row line and the rows below, and the table is redrawn once at the end.
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/row_shifts.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "table_engine_ops.h"

namespace {

// Frames stand in frames only so deep; a longer walk is a broken chain.
constexpr int kDeepestEnclosing = 32;

bool RedrawsTables(const FennikDoc* doc) { return doc->cmdEngine.pageMode == 1 || doc->cmdEngine.pageMode == 3; }

}  // namespace

void CTableEngine::adjustVerticalRedrawTable(int redraw, int)
{
    FennikDoc* doc = getDocument();
    queueUnfittedCell();
    if (arrangeCells.count() == 0 || getCaret() == nullptr || doc == nullptr) {
        arrangeCells.RemoveAll();
        return;
    }
    CBTable* firstTable = nullptr;
    {
        const CRowShiftScope shifts(doc);
        for (uint32_t i = 0; i < arrangeCells.size(); ++i) {
            FennikThreadYield(Tqcontext);
            CBCell* cell = arrangeCells.at(i);
            CBTable* table = cell != nullptr ? cell->getTable() : nullptr;
            if (table == nullptr || cell->m_pFrame == nullptr) {
                continue;
            }
            firstTable = firstTable != nullptr ? firstTable : table;
            refitQueuedCell(doc, cell);
        }
    }
    arrangeCells.RemoveAll();
    if (redraw != 0 && firstTable != nullptr && RedrawsTables(doc) && noTableRedraw == 0) {
        CTableProc::redrawTable(doc, firstTable);
    }
}

void CTableEngine::queueUnfittedCell()
{
    // Looked for among the current table's cells by address only: a cell freed since is
    // never read, and one of another table waits until that table is current.
    bool found = false;
    CBTable* first = unfittedCell != nullptr && curTable != nullptr ? getFirstTable(curTable) : nullptr;
    int n = 0;
    for (CBTable* piece = first; piece != nullptr && !found && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        table_ops::ForEachCell(piece, [&](CBCell* cell) { found = found || cell == unfittedCell; });
    }
    if (found && (arrangeCells.findRef(unfittedCell) >= 0 || arrangeCells.Add(unfittedCell) != 0)) {
        unfittedCell = nullptr;
    }
}

void CTableEngine::refitQueuedCell(FennikDoc* doc, CBCell* cell)
{
    CBTable* table = cell != nullptr ? cell->getTable() : nullptr;
    if (doc == nullptr || table == nullptr || cell->m_pFrame == nullptr) {
        return;
    }
    if (table->isCellUnlocked(cell) && !cell->m_pFrame->isVertical()) {
        CTableProc::resizeCellFrame(doc, cell);
        return;
    }
    if (CRowShifts* shifts = CRowShiftScope::of(doc, table)) {
        shifts->prepareFit(shifts->indexOf(cell->m_pRow));  // laid out where it stands
    }
    CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
}

void CTableEngine::refreshOneCell(CBCell* cell, int redraw)
{
    if (cell == nullptr) {
        return;
    }
    arrangeCells.RemoveAll();
    if (arrangeCells.Add(cell) != 0) {
        adjustVerticalRedrawTable(redraw, 0);
    } else {
        unfittedCell = cell;  // refused its queue: its text has changed, its row not yet
    }
}

void CTableEngine::resizeParentFrame(FennikDoc* doc, CFrame* frame)
{
    for (int depth = 0; doc != nullptr && frame != nullptr && depth < kDeepestEnclosing; ++depth) {
        const CLine* anchor = frame->m_pAnchorLine;
        CFrame* holder = anchor != nullptr ? anchor->getFrame() : CTextProc::getAnchorParent(doc, frame);
        if (holder == nullptr) {
            return;
        }
        if (holder->m_nType == CFrame::kTextBox) {
            CTextProc::arrangeOneFrame(doc, holder);
            frame = holder;
        } else if (holder->m_nType == CFrame::kCell && holder->m_pCell != nullptr) {
            auto* cell = static_cast<CBCell*>(holder->m_pCell);
            refreshOneCell(cell, 0);
            frame = cell->getTableFrame();
        } else {
            return;
        }
    }
}

namespace {

void RemoveEmptyRows(CBTable* table)
{
    for (CCellList* row = table->getFirstCellList(); row != nullptr;) {
        CCellList* next = row->getNext();
        if (row->getFirstCell() == nullptr) {
            table->unLinkCellList(row);
            delete row;
        }
        row = next;
    }
}

}  // namespace

void CTableEngine::resizeTables()
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr) {
        return;
    }
    BVector<CFrame> tables;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (frame->m_nType == CFrame::kTable && frame->m_pContent != nullptr && !frame->isTableResized()) {
            frame->setTableResized();
            if (tables.Add(frame) == 0) {
                return;
            }
        }
    }
    for (uint32_t t = 0; t < tables.size(); ++t) {
        FennikThreadYield(Tqcontext);
        CFrame* frame = tables.at(t);
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        RemoveEmptyRows(table);
        arrangeCells.RemoveAll();
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->m_pFrame != nullptr) {
                    CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
                }
                if (arrangeCells.Add(cell) == 0) {
                    arrangeCells.RemoveAll();
                    return;
                }
            }
        }
        adjustVerticalRedrawTable(0, 0);
        if (CTableProc::getTableType(table) == 0) {
            resizeParentFrame(doc, frame);
        }
    }
}
