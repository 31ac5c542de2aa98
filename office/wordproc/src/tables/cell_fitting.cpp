// Cells fitted to their text: a cell grows until its text fits and shrinks as far as its row
// lets it, moving the row line and the rows below; a table in a cell refits that cell too.
#include <algorithm>
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/expand_cell.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// Tables nest in cells only so deep; deeper chains are cut rather than followed forever.
constexpr int kDeepestNesting = 32;
// A guard only: each pass fits cells starting on a lower line than the pass before.
constexpr int kMostLentPasses = 4096;

// What the parts before a last part took, and the height the first of them asks for all.
int32_t HeightAskedOfTheRest(FennikDoc* doc, CBCell* lastPart, int32_t needed)
{
    int32_t earlier = 0;
    CBCell* part = lastPart;
    for (int guard = 0; guard < 1024 && part != nullptr && part->m_nSplitIndex != CBCell::kFirstPart; ++guard) {
        part = CTableProc::getPrevSplitCell(doc, part);
        if (part != nullptr && part->m_pFrame != nullptr) {
            earlier += part->height();
        }
    }
    if (part == nullptr || part->m_nSplitIndex != CBCell::kFirstPart) {
        return needed;
    }
    const int32_t shortfall = part->m_nHeight - (earlier + needed);
    return shortfall > 0 ? needed + shortfall : needed;
}

// The cell whose text anchors the table, or null for a table in body text or floating.
CBCell* EnclosingCell(CBTable* table)
{
    CFrame* tableFrame = table != nullptr ? table->m_pFrame : nullptr;
    const CLine* anchor = tableFrame != nullptr ? tableFrame->m_pAnchorLine : nullptr;
    const CFrame* holder = anchor != nullptr ? anchor->getFrame() : nullptr;
    return holder != nullptr && holder->m_nType == CFrame::kCell ? static_cast<CBCell*>(holder->m_pCell) : nullptr;
}

// The cells reaching across the line at `y` from a row above it, but `cell`: a line moved
// down stretches them with it.
std::vector<CBCell*> CellsSpanning(const CCellList* first, const CCellList* end, const CBCell* cell, int32_t y)
{
    std::vector<CBCell*> spanning;
    for (const CCellList* row = first; row != end && row->getMostTopPos() < y; row = row->getNext()) {
        for (CBCell* other = row->getFirstCell(); other != nullptr; other = other->m_pNext) {
            const CFrame* frame = other->m_pFrame;
            if (other != cell && frame != nullptr && frame->m_rcFrame.top < y && frame->m_rcFrame.bottom > y) {
                spanning.push_back(other);
            }
        }
    }
    return spanning;
}

// `lent` takes the cells below a line the fit moved up among the cells ending on it: they
// grew by what this cell gave up; and the cells reaching across a line the fit moved down:
// they grew with it, though their text may not need it.
int FitOneCell(FennikDoc* doc, CBCell* cell, std::vector<CBCell*>& lent, bool laidOut = false)
{
    CBTable* table = cell->getTable();
    if (table == nullptr || !table->isCellUnlocked(cell)) {
        return 0;
    }
    CExpandCell expander(cell);
    if (expander.m_pCellFrame == nullptr || expander.setCellUnit() == 0) {
        return 0;
    }
    CFrame* frame = expander.m_pCellFrame;
    const int32_t current = cell->height();
    int32_t needed =
        CTableProc::stretchCellTextFrameHgt(doc, frame->m_pPage, expander.m_pTableFrame, frame, true, laidOut);
    if (needed <= 0) {
        return 0;
    }
    if (cell->m_nSplitIndex == CBCell::kLastPart && cell->m_nHeight > 0 &&
        (cell->m_flags & CBCell::kSplitHeight) != 0) {
        needed = HeightAskedOfTheRest(doc, cell, needed);
    }
    int32_t distance = 0;
    int32_t spare = 0;
    if (needed < current) {
        const int32_t wanted = current - needed;
        const int32_t available = expander.getAvailableDeflateYSize(true, spare);
        const int32_t shrink = std::max(std::min(available, wanted), 0);
        distance = -shrink;
        // What the spanning cells hold back, the cells ending on the line give among
        // themselves, never past this cell's text.
        spare = std::min(std::max(spare - shrink, 0), wanted - shrink);
    } else if (needed > current) {
        distance = needed - current;
    }
    if (distance != 0 || spare > 0) {
        // In a table of bands a cell reaches across a line only inside its band; in a plain
        // row none does.
        std::vector<CBCell*> stretched;
        if (distance > 0 && !expander.inPlainRow()) {
            stretched =
                CellsSpanning(expander.firstRowReached(), expander.endRowReached(), cell, frame->m_rcFrame.bottom);
        }
        const int changed = expander.resetYPosition(frame->m_rcFrame.bottom, distance, false, 0, spare);
        if (expander.m_bShortOfMemory) {
            doc->tableEngine.unfittedCell = cell;  // the next settling fits it
        }
        if (changed != 0 && spare > 0) {
            lent.insert(lent.end(), expander.m_startingCells.begin(), expander.m_startingCells.end());
        }
        if (changed != 0) {
            lent.insert(lent.end(), stretched.begin(), stretched.end());
        }
        return changed;
    }
    if (frame->isVertical()) {
        CTextProc::arrangeOneFrame(doc, frame);
    } else if (frame->verticalAlign() != 0) {
        CTextProc::arrangeLinePos(doc, frame, 1);
    }
    return 0;
}

// A row under a spanning cell that a row above gave height to is fitted at once, handing
// what it does not need on down: what a spanning cell leaves over ends in the last row it
// spans, whichever order its rows were fitted in, and a layout does not depend on the ones
// before it.
void FitLentRows(FennikDoc* doc, std::vector<CBCell*>& lent)
{
    for (int pass = 0; !lent.empty() && pass < kMostLentPasses; ++pass) {
        std::vector<CBCell*> grown;
        grown.swap(lent);
        for (CBCell* cell : grown) {
            FitOneCell(doc, cell, lent);
        }
    }
    lent.clear();
}

}  // namespace

int CTableProc::resizeCellFrame(FennikDoc* doc, CBCell* cell, bool laidOut)
{
    if (doc == nullptr || cell == nullptr) {
        return 0;
    }
    std::vector<CBCell*> lent;
    int changed = 0;
    for (int depth = 0; cell != nullptr && depth < kDeepestNesting; ++depth) {
        changed |= FitOneCell(doc, cell, lent, laidOut && depth == 0);
        FitLentRows(doc, lent);
        cell = EnclosingCell(cell->getTable());
    }
    return changed;
}

void CTableProc::deplateBtmCellFrame(CBTable* table)
{
    CCellList* bottomRow = table != nullptr ? table->getLastCellList() : nullptr;
    for (CBCell* cell = bottomRow != nullptr ? bottomRow->getFirstCell() : nullptr; cell != nullptr;
         cell = cell->m_pNext) {
        if (cell->m_pFrame == nullptr || cell->m_pFrame->getLastLine() == nullptr) {
            continue;
        }
        CExpandCell expander(cell);
        if (expander.m_pDoc == nullptr) {
            continue;
        }
        int32_t spare = 0;
        const int32_t distance = expander.getdeflateRowHeight(spare);
        if (distance < 0 || spare > 0) {
            expander.resetYPosition(cell->m_pFrame->m_rcFrame.bottom, distance, false, 0, spare);
        }
    }
}
