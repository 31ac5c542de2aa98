// The frame commands' targets walked: marked cells, selected frames, a table's cells.
#pragma once

#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace format_edits {

template <class Visit>
void ForEachLineOf(CFrame* frame, Visit visit)
{
    if (frame == nullptr || !frame->isTextFrame()) {
        return;
    }
    for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        visit(l);
    }
}

template <class Visit>
bool ForEachTableCell(CFrame* tableFrame, Visit visit)
{
    const auto* table = static_cast<const CBTable*>(tableFrame->m_pContent);
    for (const CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && !visit(cell->m_pFrame)) {
                return false;
            }
        }
    }
    return true;
}

template <class Visit>
bool ForEachTarget(const CCmdEngine& engine, bool tableCells, Visit visit)
{
    const CTableEngine* tables = engine.getTableEngine();
    if (tables != nullptr && tables->hasCellMarking()) {
        for (uint32_t i = 0; i < tables->markFrameSets.size(); ++i) {
            const CFrameSet* set = tables->markFrameSets.at(i);
            for (CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
                if (e->frame != nullptr && !visit(e->frame)) {
                    return false;
                }
            }
        }
        return true;
    }
    const CFrameSet* set = engine.selFrames;
    for (CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
        CFrame* frame = e->frame;
        if (frame == nullptr) {
            continue;
        }
        if (tableCells && frame->m_nType == CFrame::kTable) {
            if (!ForEachTableCell(frame, visit)) {
                return false;
            }
        } else if (!visit(frame)) {
            return false;
        }
    }
    return true;
}

}  // namespace format_edits
