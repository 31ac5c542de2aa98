// Tables standing in cells that a break crosses: found level by level, the break carried
// into each nested frame.
#include <vector>

#include "piece_rows.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

CBTable* NestedTableOf(CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

// The line of the cell that spans the break, walking its lines' bottoms from the top.
CLine* LineAcross(CFrame* cellFrame, int32_t brk)
{
    for (CLine* line = cellFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        if (table_pieces::IsPlaced(line) && cellFrame->m_rcFrame.top + table_pieces::LineBottom(line) > brk) {
            return line;
        }
    }
    return nullptr;
}

void CollectLevel(FennikDoc* doc, std::vector<std::vector<CBTable*>>& levels, CBTable* table, int32_t brk)
{
    std::vector<CBCell*>* cells = CTableProc::getSplitCellArray(table, brk, false);
    if (cells == nullptr) {
        return;
    }
    int32_t moved = brk;
    const int32_t least = table->getTableRect().top + table->getMinAssignHeight();
    std::vector<CBTable*> level;
    if (brk >= least && table->readjustSplitAvailHgt(doc, moved, least, false, true) >= 0 && moved >= least) {
        for (CBCell* cell : *cells) {
            CLine* line = LineAcross(cell->m_pFrame, brk);
            for (int i = 0; line != nullptr && i < line->getCharNum(); ++i) {
                const CCharSet* entry = line->getCharSet(i);
                CBTable* nested = entry->isAnchorLink() ? NestedTableOf(entry->getFrame(doc)) : nullptr;
                if (nested == nullptr) {
                    continue;
                }
                if (!CTableProc::isValidTable(doc, nested)) {
                    // Its frame goes with the anchor, and the engine lets go of it.
                    CTableProc::removeOneTableLink(doc, line, i--, nested, nullptr, false);
                    line->setStatus(CLine::kDirty, 1);
                    continue;
                }
                level.push_back(nested);
            }
        }
    }
    delete cells;
    if (level.empty()) {
        return;
    }
    levels.push_back(level);
    for (CBTable* nested : level) {
        CollectLevel(doc, levels, nested, brk);
    }
}

}  // namespace

int CTableProc::getSplitNestTable(FennikDoc* doc, std::vector<std::vector<CBTable*>>& levels, CBTable* table,
                                  int32_t brk)
{
    if (doc == nullptr || table == nullptr) {
        return 0;
    }
    const size_t before = levels.size();
    CollectLevel(doc, levels, table, brk);
    return static_cast<int>(levels.size() - before);
}

int CTableProc::getNestSplitPos(FennikDoc* doc, CFrame* tableFrame, CFrame* cellFrame, int32_t& brk)
{
    if (doc == nullptr || tableFrame == nullptr || cellFrame == nullptr) {
        return 0;
    }
    brk -= cellFrame->m_rcInner.bottom + tableFrame->m_rcDist.bottom;
    return 1;
}
