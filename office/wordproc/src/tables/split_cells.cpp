// The parts of cells cut within one table joined again, and the cell frames sorted for a
// move at a given height.
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

bool ContinuesBelow(const CBCell* cell)
{
    return cell->m_pFrame != nullptr &&
           (cell->m_nSplitIndex == CBCell::kFirstPart || cell->m_nSplitIndex == CBCell::kMiddlePart);
}

// The next part of `upper` in the rows below its own.
CBCell* LowerPartOf(const CBCell* upper)
{
    const CCellList* below = upper->m_pRow->getNext();
    return below != nullptr ? below->getSplitCell(upper->originId(), nullptr, nullptr) : nullptr;
}

}  // namespace

int CBTable::mergeSplitCellsOfOneTable(FennikDoc* doc)
{
    if (doc == nullptr) {
        return 0;
    }
    int joined = 0;
    for (CCellList* row = m_pFirstRow; row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            for (CBCell* lower = ContinuesBelow(cell) ? LowerPartOf(cell) : nullptr; lower != nullptr;
                 lower = ContinuesBelow(cell) ? LowerPartOf(cell) : nullptr) {
                if (cell->mergeSplitCell(lower) == 0) {
                    break;
                }
                CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
                CCellList* lowerRow = lower->m_pRow;
                lowerRow->removeCell(lower);
                doc->tableEngine.movePointersToPart(lower, cell);
                delete lower;
                if (lowerRow->getFirstCell() == nullptr) {
                    unLinkCellList(lowerRow);
                    delete lowerRow;
                }
                ++joined;
            }
        }
    }
    // A joined first row may hold text laid out for no room yet: it takes its height.
    CCellList* first = m_pFirstRow;
    for (CBCell* cell = first != nullptr ? first->getFirstCell() : nullptr; cell != nullptr; cell = cell->m_pNext) {
        const CLine* last = cell->m_pFrame != nullptr ? cell->m_pFrame->getLastLine() : nullptr;
        if (last != nullptr && last->isOverFrame() &&
            (cell->m_nSplitIndex == CBCell::kWhole || cell->m_nSplitIndex == CBCell::kLastPart)) {
            CTableProc::resizeCellFrame(doc, cell);
        }
    }
    return joined;
}

int CBTable::setFrameSetChangePos(CFrameSet* upper, CFrameSet* lower, int32_t y, const CCellList* first,
                                  const CCellList* end) const
{
    if (upper == nullptr || lower == nullptr) {
        return 0;
    }
    for (const CCellList* row = first != nullptr ? first : m_pFirstRow; row != end; row = row->getNext()) {
        FennikThreadYield(Tqcontext);
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            FennikThreadYield(Tqcontext);
            CFrame* frame = cell->m_pFrame;
            if (frame == nullptr) {
                continue;
            }
            const BRect& r = frame->m_rcFrame;
            CFrameSet* set = nullptr;
            if ((r.top == y && r.bottom == y) || (r.top < y && r.bottom >= y)) {
                set = upper;
            } else if (r.top >= y) {
                set = lower;
            }
            if (set != nullptr && set->insertAtTail(frame) == 0) {
                return 0;
            }
        }
    }
    return 1;
}
