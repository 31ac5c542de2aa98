// The tables of a line whose cells have not been laid out since they changed.
#include <vector>

#include "piece_rows.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

int CTableProc::checkTableHeightOfLine(FennikDoc* doc, CLine* line)
{
    if (doc == nullptr || line == nullptr || line->getCharNum() == 0) {
        return 0;
    }
    std::vector<CBCell*> queued;
    for (int i = 0; i < line->getCharNum(); ++i) {
        const CCharSet* entry = line->getCharSet(i);
        CFrame* frame = entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
        if (frame == nullptr || frame->m_nType != CFrame::kTable) {
            continue;
        }
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        if (table == nullptr) {
            return 0;
        }
        if ((table->m_nFlags & CBTable::kLockedTable) != 0) {
            continue;
        }
        for (CCellList* row = table->getLastCellList(); row != nullptr; row = row->getPrev()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                CLine* last = cell->m_pFrame != nullptr ? cell->m_pFrame->getLastLine() : nullptr;
                if (!cell->isLocked() && last != nullptr && !table_pieces::IsPlaced(last)) {
                    queued.push_back(cell);
                }
            }
        }
    }
    if (queued.empty()) {
        return 0;
    }
    // The engine fits them to their texts, each moving its row line and the rows below.
    CTableEngine& engine = doc->tableEngine;
    engine.arrangeCells.RemoveAll();
    for (CBCell* cell : queued) {
        engine.arrangeCells.Add(cell);
    }
    engine.adjustVerticalRedrawTable(0, 1);
    return 1;
}
