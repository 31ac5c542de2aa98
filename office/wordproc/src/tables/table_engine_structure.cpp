// What every structural command does before and after it changes a table: join the pieces
// of a cut table, mark the cells it made, lay the table out again.
#include <algorithm>
#include <vector>

#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "table_engine_ops.h"

namespace {

constexpr int32_t kUnplacedLine = -9999;

}  // namespace

void CTableEngine::joinPiecesForCommand()
{
    if (curTable == nullptr || curTable->m_pFrame == nullptr || curTable->m_pFrame->m_pAnchorLine == nullptr) {
        return;
    }
    CBTable* first = getFirstTable(curTable);
    if (first != nullptr && getNextTable(first) != nullptr) {
        mergeTableForEvent(first, nullptr);
    }
}

void CTableEngine::forgetMarking()
{
    FennikDoc* doc = getDocument();
    BRect screen;
    if (doc != nullptr && cellMarkState != 0 && getInvalidateRect(screen, &markFrameSets, 0) > 0) {
        doc->InvalidateRect(&screen);
    }
    dropMarkFrameSets();
    setCellMark(0);
}

void CTableEngine::markNewCells(const std::vector<CBCell*>& cells)
{
    dropMarkFrameSets();
    cellMarkState = 0;
    if (cells.empty()) {
        return;
    }
    CBTable* table = cells.front()->getTable();
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        CFrameSet* set = nullptr;
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (std::find(cells.begin(), cells.end(), cell) == cells.end()) {
                continue;
            }
            if (set == nullptr) {
                set = new CFrameSet();
                if (set == nullptr || markFrameSets.Add(set) == 0) {
                    delete set;
                    dropMarkFrameSets();
                    return;
                }
            }
            if (set->insertAtTail(cell->m_pFrame) == 0) {
                dropMarkFrameSets();
                return;
            }
        }
    }
    if (markFrameSets.count() == 0) {
        return;
    }
    curTable = table;
    markFirstTable = markLastTable = table;
    cellMarkState = 1;
    updateMarkingRectForMergeTable();
}

void CTableEngine::relayoutTable(CBTable* table)
{
    FennikDoc* doc = getDocument();
    CFrame* frame = table != nullptr ? table->m_pFrame : nullptr;
    if (doc == nullptr || frame == nullptr) {
        return;
    }
    CTextProc::invalidateFrame(doc, frame);
    CLine* anchor = frame->m_pAnchorLine;
    if (anchor != nullptr && anchor->getFrame() != nullptr) {
        anchor->setStatus(CLine::kDirty, 1);
        CTextProc::arrangeAndExpandFrame(doc, anchor, anchor, 0, 0);
    }
}

void CTableEngine::finishStructuralChange(CBTable* table)
{
    FennikDoc* doc = getDocument();
    if (table == nullptr) {
        return;
    }
    curTable = table;
    curTableId = table->m_nTableID;
    relayoutTable(table);
    updateLogicalRowColPos(1);
    if (doc != nullptr) {
        doc->setModifiedFlag(1);
    }
}

void CTableEngine::updateResizeHandle(CBTable* table)
{
    const CLine* anchor = table != nullptr && table->m_pFrame != nullptr ? table->m_pFrame->m_pAnchorLine : nullptr;
    if (anchor != nullptr && anchor->m_nBase == kUnplacedLine) {
        resetData();  // the table is not on a laid-out page: nothing of it is shown
    }
    SetGuiObjectPt();
}
