// Where a table may break across a page: a proposed break moved up until every cell it cuts
// can be cut there.
#include <algorithm>
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// The largest cell bottom in [lowest, brk]: the lowest row boundary above the break; where
// there is none, the first row runs across the break (`firstRow`) and its top is the
// boundary, so that its cells break inside their text as any other row's.
bool BoundaryAbove(const CBTable& table, int32_t brk, int32_t lowest, int32_t& boundary, bool& firstRow)
{
    firstRow = false;
    bool found = false;
    for (const CCellList* row = table.getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            const int32_t bottom = cell->bottom();
            if (cell->m_pFrame != nullptr && bottom >= lowest && bottom <= brk && (!found || bottom > boundary)) {
                boundary = bottom;
                found = true;
            }
        }
    }
    const CCellList* first = table.getFirstCellList();
    if (!found && first != nullptr && first->getFirstCell() != nullptr && first->getMostTopPos() <= brk) {
        boundary = first->getMostTopPos();
        found = firstRow = true;
    }
    return found;
}

// The cells running across the boundary, row by row, up to the first row starting at it.
std::vector<CBCell*> CellsAcross(const CBTable& table, int32_t boundary)
{
    std::vector<CBCell*> cells;
    for (const CCellList* row = table.getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && cell->top() <= boundary && boundary < cell->bottom()) {
                cells.push_back(cell);
            }
        }
        if (row->getFirstCell() != nullptr && row->getMostTopPos() >= boundary) {
            break;
        }
    }
    return cells;
}

// Bounded: parts that name each other would loop.
constexpr int kMostParts = 1000;

// Where the cell's text lets it break at or above `brk`: below its last line ending, with
// the cell's inset beneath it, above the break; at its top when even its first line crosses
// the break (nothing of it stays above), or at the break itself when the line crossing it
// holds a table of its own (which breaks there in turn): a piece of one, or in a first row
// (`firstRow`), which has no row above to stay behind, any table. False when no laid-out
// line crosses the break, `at` then where the cell's lines and its inset end, all of them
// staying above (its top when it has none).
// A cell an earlier layout cut goes on in its later parts: their lines count as laid out
// below this part's, so that the break does not depend on where that layout cut it.
bool TextBreakOf(FennikDoc* doc, CBCell& cell, int32_t brk, bool firstRow, int32_t& at)
{
    const int32_t top = cell.m_pFrame->m_rcFrame.top;
    int32_t end = top + cell.m_pFrame->m_rcInner.top;
    // The part above the break keeps the cell's inset below its last line: a line that
    // fits only without it is moved on with the lines after it, and the part left above,
    // without a line, stood as high as its insets.
    const int32_t inset = cell.m_pFrame->m_rcInner.bottom;
    bool anyLine = false;
    // The lines after one not laid out are not laid out either, in this part or later ones.
    bool laidOut = true;
    CBCell* part = &cell;
    for (int n = 0; laidOut && n < kMostParts && part != nullptr; ++n, part = CTableProc::getNextSplitCell(doc, part)) {
        const CFrame* frame = part->m_pFrame;
        // Where this part's lines stand against where they would stand after the lines so far.
        const int32_t shift = end - (frame->m_rcFrame.top + frame->m_rcInner.top);
        for (const CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            if (line->m_nBase == CLine::kOverFrame) {
                laidOut = false;
                break;
            }
            const int32_t lineEnd = frame->m_rcFrame.top + shift + line->m_nBase + line->m_nDescent +
                                    CTextProc::getLineSpace(doc, line, false, false);
            if (lineEnd + inset > brk) {
                const bool holdsTable =
                    line->getStatus(CLine::kTableAnchor) != 0 || (firstRow && line->getFirstTable() != nullptr);
                at = holdsTable ? brk : anyLine ? end + inset : top;
                return true;
            }
            anyLine = true;
            end = lineEnd;
        }
    }
    at = anyLine ? end + inset : top;
    return false;
}

// A cell whose height is a total over its parts breaks low enough for them to keep it.
int32_t KeepSplitHeight(FennikDoc* doc, CBCell& cell, int32_t at, int32_t brk)
{
    int32_t earlier = 0;
    int32_t target = cell.m_nHeight;
    CBCell* part = &cell;
    for (int guard = 0; guard < kMostParts && part->m_nSplitIndex > CBCell::kFirstPart; ++guard) {
        part = CTableProc::getPrevSplitCell(doc, part);
        if (part == nullptr) {
            break;
        }
        earlier += part->height();
        target = part->m_nHeight;
    }
    const int32_t missing = target - earlier - (at - cell.top());
    return missing > 0 ? std::min(at + missing, brk) : at;
}

// The cells above the break that span rows, fitted to their text first: a first layout
// leaves them as tall as the rows gave them before their text was laid out, and the row line
// the break looks for would lie lower than it does laid out again.
void FitSpanningCellsAbove(FennikDoc* doc, CBTable& table, int32_t brk)
{
    std::vector<CBCell*> spanning;
    for (CCellList* row = table.getFirstCellList(); row != nullptr; row = row->getNext()) {
        const CCellList* below = row->getNext();
        // Rows start in order down the table: none from the break on reaches above it.
        if (below == nullptr || below->getFirstCell() == nullptr || row->getMostTopPos() >= brk) {
            break;
        }
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && !cell->isLocked() && cell->m_nHeight == 0 &&
                cell->bottom() > below->getMostTopPos()) {
                spanning.push_back(cell);
            }
        }
    }
    for (CBCell* cell : spanning) {
        CTableProc::resizeCellFrame(doc, cell);
    }
}

}  // namespace

int CBTable::readjustSplitAvailHgt(FennikDoc* doc, int32_t& brk, int32_t lowest, bool, bool clampOnly)
{
    if (doc == nullptr || m_pFrame == nullptr || (clampOnly && brk >= m_pFrame->m_rcFrame.bottom)) {
        return 0;
    }
    if (!clampOnly) {
        FitSpanningCellsAbove(doc, *this, brk);
    }
    int32_t boundary = 0;
    bool firstRow = false;
    if (!BoundaryAbove(*this, brk, lowest, boundary, firstRow)) {
        return 0;
    }
    bool found = false;
    int32_t best = 0;
    // Where the text of the cells whose every line fits ends: a cut inside the row above it
    // would move on lines that fit, and whether such a cell's text stood whole or a layout
    // before had cut it already moved the cut. A row moving on whole takes them with it.
    int32_t keptWhole = 0;
    for (CBCell* cell : CellsAcross(*this, boundary)) {
        const bool splitHeight = (cell->m_flags & CBCell::kSplitHeight) != 0;
        // A row of a set height the break would cut short moves on whole; the first row has
        // nothing above it to stay behind, and is cut.
        if (!firstRow && cell->m_nHeight != 0 && !splitHeight && !doc->isWebLayout() &&
            cell->top() + cell->m_nHeight > brk) {
            brk = boundary;
            return 1;
        }
        int32_t at = 0;
        if (!TextBreakOf(doc, *cell, brk, firstRow, at)) {
            keptWhole = std::max(keptWhole, at);
            continue;
        }
        if (cell->m_nHeight != 0 && splitHeight) {
            at = KeepSplitHeight(doc, *cell, at, brk);
        }
        if (at == brk) {
            return 1;
        }
        best = found ? std::max(best, at) : at;
        found = true;
    }
    if (found) {
        const int32_t cut = best > boundary ? std::max(best, keptWhole) : best;
        brk = std::max(cut, lowest);
    }
    return found ? 1 : 0;
}
