// Growing and shrinking one cell: its bottom line moves, with every cell that meets it, and
// the cells below follow, so that a row boundary changes in one pass over the table.
#include "wordproc/tables/expand_cell.h"

#include <algorithm>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/row_shifts.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// The least a row stands: the margins of its tallest-edged cell, its text aside.
int32_t LeastRowHeight(const CCellList& row)
{
    int32_t least = 0;
    for (const CBCell* cell = row.getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        if (cell->m_pFrame != nullptr) {
            least = std::max(least, cell->m_pFrame->m_rcInner.top + cell->m_pFrame->m_rcInner.bottom);
        }
    }
    return least;
}

// Layout mode in which a free table may run past its paper.
constexpr int32_t kEndlessLayoutMode = 3;

bool IsLaidOut(const CLine* line) { return line != nullptr && !line->isDirty() && !line->isOverFrame(); }

}  // namespace

CExpandCell::CExpandCell(CBCell* cell) { setData(cell); }

int CExpandCell::setData(CBCell* cell)
{
    m_pCell = cell;
    m_pCellFrame = cell != nullptr ? cell->m_pFrame : nullptr;
    m_pTable = cell != nullptr ? cell->getTable() : nullptr;
    m_pTableFrame = m_pTable != nullptr ? m_pTable->m_pFrame : nullptr;
    m_pDoc = m_pCellFrame != nullptr ? m_pCellFrame->getDocument() : nullptr;
    if (m_pDoc == nullptr && m_pTableFrame != nullptr) {
        m_pDoc = m_pTableFrame->getDocument();
    }
    m_nRow = -1;
    m_nCol = -1;
    m_endingCells.clear();
    m_startingCells.clear();
    m_pShifts = m_pDoc != nullptr ? CRowShiftScope::of(m_pDoc, m_pTable) : nullptr;
    return m_pCellFrame != nullptr && m_pTableFrame != nullptr && m_pDoc != nullptr ? 1 : 0;
}

int CExpandCell::setCellUnit()
{
    if (m_pTable == nullptr || m_pCell == nullptr) {
        return 0;
    }
    if (m_pShifts != nullptr) {
        const int r = m_pShifts->indexOf(m_pCell->m_pRow);
        const int c = r >= 0 ? m_pCell->m_pRow->getColOrderOfCell(m_pCell) : -1;
        if (c < 0 || m_pCell->m_pRow->getCellOfCol(c) != m_pCell) {
            return 0;
        }
        m_pShifts->prepareFit(r);
        m_nRow = r;
        m_nCol = c;
        return 1;
    }
    int r = 0;
    for (const CCellList* row = m_pTable->getFirstCellList(); row != nullptr; row = row->getNext(), ++r) {
        const int c = row->getColOrderOfCell(m_pCell);
        if (row == m_pCell->m_pRow && c >= 0 && row->getCellOfCol(c) == m_pCell) {
            m_nRow = r;
            m_nCol = c;
            return 1;
        }
    }
    return 0;
}

CCellList* CExpandCell::firstRowReached() const
{
    if (m_pShifts != nullptr && m_nRow >= 0) {
        return m_pShifts->band(m_nRow).first;
    }
    return m_pTable != nullptr ? m_pTable->getFirstCellList() : nullptr;
}

CCellList* CExpandCell::endRowReached() const
{
    return m_pShifts != nullptr && m_nRow >= 0 ? m_pShifts->band(m_nRow).end : nullptr;
}

bool CExpandCell::inPlainRow() const { return m_pShifts != nullptr && m_nRow >= 0 && m_pShifts->isPlainRow(m_nRow); }

int32_t CExpandCell::getInflateRowsHeight()
{
    if (m_pCellFrame == nullptr || m_pTableFrame == nullptr) {
        return -1;
    }
    const int32_t needed =
        CTableProc::stretchCellTextFrameHgt(m_pDoc, m_pCellFrame->m_pPage, m_pTableFrame, m_pCellFrame, true);
    int32_t growth = needed - m_pCellFrame->edgeHeight();
    if (growth <= 0) {
        return -1;
    }
    const CPage* page = m_pTableFrame->m_pPage;
    if (CTableProc::getTableType(m_pTable) == 1 && m_pDoc->cmdEngine.pageMode != kEndlessLayoutMode &&
        page != nullptr) {
        growth = std::min(growth, page->m_paper.m_nHeight - m_pTableFrame->m_rcFrame.bottom);
    }
    return growth > 0 ? growth : -1;
}

int32_t CExpandCell::freeRoomOf(const CBCell* cell, bool respectSetHeights) const
{
    const CFrame* frame = cell->m_pFrame;
    if (frame == nullptr) {
        return 0;
    }
    int32_t content = CTextProc::getTextHeight(m_pDoc, frame, 0) + frame->m_rcInner.top + frame->m_rcInner.bottom;
    // A part that goes on in the next piece holds its set height together with the parts
    // after it: alone it keeps only its text, or a line it spans on this page would stay
    // where the cell's whole height put it when the rows below come back from that piece.
    const bool continues = cell->m_nSplitIndex == CBCell::kFirstPart || cell->m_nSplitIndex == CBCell::kMiddlePart;
    if (respectSetHeights && !continues && cell->m_nHeight > 0 && cell->m_nHeight <= frame->edgeHeight()) {
        content = std::max(content, cell->m_nHeight);
    }
    return std::max(frame->edgeHeight() - content, 0);
}

int32_t CExpandCell::getAvailableDeflateYSize(bool respectSetHeights, int32_t& sameBottom)
{
    sameBottom = 0;
    if (m_pCellFrame == nullptr || m_pTable == nullptr) {
        return 0;
    }
    const int32_t top = m_pCellFrame->m_rcFrame.top;
    const int32_t bottom = m_pCellFrame->m_rcFrame.bottom;
    int32_t own = freeRoomOf(m_pCell, respectSetHeights);
    // In a table of bands only the rows of the cell's own band meet or span its bottom line.
    const CCellList* firstRow = firstRowReached();
    const CCellList* endRow = endRowReached();
    const CCellList* lastInnerRow = nullptr;
    for (const CCellList* row = firstRow; row != endRow; row = row->getNext()) {
        const int32_t rowTop = row->getMostTopPos();
        if (rowTop > top && rowTop < bottom && (lastInnerRow == nullptr || rowTop > lastInnerRow->getMostTopPos())) {
            lastInnerRow = row;
        }
    }
    if (lastInnerRow != nullptr) {
        // The row starting last inside the span keeps at least its cells' margins: what their
        // text needs on the line they end on is held below, by the cells meeting or spanning it.
        const int32_t room = bottom - lastInnerRow->getMostTopPos();
        const int32_t least = LeastRowHeight(*lastInnerRow);
        own = room <= least ? 0 : std::min(own, room - least);
    }
    // The cells meeting exactly on the line may move it among themselves; a cell spanning
    // it holds the line for the whole table.
    int32_t available = own;
    int32_t same = own;
    for (const CCellList* row = firstRow; row != endRow; row = row->getNext()) {
        for (const CBCell* other = row->getFirstCell(); other != nullptr; other = other->m_pNext) {
            if (other == m_pCell || other->m_pFrame == nullptr) {
                continue;
            }
            const BRect& r = other->m_pFrame->m_rcFrame;
            if (r.top >= bottom || r.bottom < bottom) {
                continue;
            }
            const int32_t room = freeRoomOf(other, respectSetHeights);
            available = std::min(available, room);
            if (r.bottom == bottom) {
                same = std::min(same, room);
            }
        }
    }
    sameBottom = std::max(same, 0);
    return std::max(available, 0);
}

int32_t CExpandCell::getdeflateRowHeight(int32_t& sameBottom)
{
    int32_t same = 0;
    const int32_t available = getAvailableDeflateYSize(true, same);
    sameBottom = std::max(same - available, 0);
    return -available;
}

void CExpandCell::arrangeFrame(CFrame* frame, int32_t distance) { arrangeFrameOf(m_pDoc, frame, distance); }

namespace {

bool KeepsItsLines(const CFrame* frame)
{
    return !frame->isVertical() && IsLaidOut(frame->getFirstLine()) && IsLaidOut(frame->getLastLine());
}

}  // namespace

void CExpandCell::arrangeFrameOf(FennikDoc* doc, CFrame* frame, int32_t distance)
{
    if (frame == nullptr || doc == nullptr) {
        return;
    }
    if (KeepsItsLines(frame)) {
        if (frame->verticalAlign() != 0 && CTextProc::arrangeLinePos(doc, frame, 1) != 0) {
            doc->UpdateAllViews(frame);
        }
        if (distance != 0) {
            CTextProc::moveDataInTextFrame(doc, frame->m_pPage, frame, 0, distance);
        }
        return;
    }
    CTextProc::arrangeOnlyOneFrame(doc, frame);
}

void CExpandCell::translateContents(FennikDoc* doc, CFrame* frame, int32_t distance)
{
    if (frame != nullptr && doc != nullptr && distance != 0 && KeepsItsLines(frame)) {
        CTextProc::moveDataInTextFrame(doc, frame->m_pPage, frame, 0, distance);
    }
}

int CExpandCell::gatherPostChangeCells(int32_t y)
{
    m_endingCells.clear();
    m_startingCells.clear();
    if (m_pTable == nullptr) {
        return 0;
    }
    // In a table of bands the cells on the line stand in the cell's band and the next.
    for (CCellList* row = firstRowReached(); row != nullptr; row = row->getNext()) {
        FennikThreadYield(Tqcontext);
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            FennikThreadYield(Tqcontext);
            if (cell->m_pFrame == nullptr) {
                continue;
            }
            const BRect& r = cell->m_pFrame->m_rcFrame;
            if (r.top > y) {
                return 1;
            }
            if (r.bottom == y) {
                m_endingCells.push_back(cell);
            }
            if (r.top == y) {
                m_startingCells.push_back(cell);
            }
        }
    }
    return 1;
}

void CExpandCell::updateTableBottom()
{
    if (m_pShifts != nullptr && m_pTableFrame != nullptr) {
        m_pTableFrame->m_rcFrame.bottom = m_pShifts->lastRowBottom();
        return;
    }
    const CCellList* last = m_pTable != nullptr ? m_pTable->getLastCellList() : nullptr;
    const CBCell* first = last != nullptr ? last->getFirstCell() : nullptr;
    if (first != nullptr && first->m_pFrame != nullptr && m_pTableFrame != nullptr) {
        m_pTableFrame->m_rcFrame.bottom = first->m_pFrame->m_rcFrame.bottom;
    }
}

void CExpandCell::growFrame(CFrame* frame, int32_t distance, int32_t holder, int32_t requested)
{
    const int32_t before = frame->edgeHeight();
    frame->m_rcFrame.bottom += distance;
    arrangeFrame(frame, 0);
    auto* cell = static_cast<CBCell*>(frame->m_pCell);
    if (holder >= 0 && cell != nullptr) {
        int32_t set = before + requested;
        if (holder > 0 && set > holder) {
            set %= holder;
        }
        cell->m_nHeight = std::max(set, 0);
    }
}

namespace {

// The height a set height wraps within: the frame holding the table's anchor line.
int32_t HolderHeight(const CFrame* tableFrame)
{
    const CLine* anchor = tableFrame != nullptr ? tableFrame->m_pAnchorLine : nullptr;
    const CFrame* holder = anchor != nullptr ? anchor->getFrame() : nullptr;
    return holder != nullptr ? holder->height() : 0;
}

}  // namespace

int CExpandCell::changeCellYPosition(int32_t distance, bool setHeights, int32_t requested)
{
    if (m_pTable == nullptr || m_pCellFrame == nullptr) {
        return 0;
    }
    const bool banded = m_pShifts != nullptr && m_nRow >= 0;
    if (inPlainRow()) {
        return changeBandHeight(distance, setHeights, requested);
    }
    CFrameSet growing;
    CFrameSet moving;
    if (m_pTable->setFrameSetChangePos(&growing, &moving, m_pCellFrame->m_rcFrame.bottom, firstRowReached(),
                                       endRowReached()) == 0) {
        m_bShortOfMemory = true;
        return 0;
    }
    const int32_t holder = HolderHeight(m_pTableFrame);
    for (CElement* e = growing.getFirst(); e != nullptr; e = growing.getNext(e)) {
        growFrame(e->frame, distance, setHeights ? holder : -1, requested);
    }
    for (CElement* e = moving.getFirst(); e != nullptr; e = moving.getNext(e)) {
        CFrame* frame = e->frame;
        ++m_pDoc->tableEngine.movedRowFrames;
        frame->m_rcFrame.top += distance;
        frame->m_rcFrame.bottom += distance;
        arrangeFrame(frame, distance);
    }
    growing.removeAll(0);
    moving.removeAll(0);
    if (banded) {
        m_pShifts->shiftRowsBelow(m_nRow, distance);
    }
    updateTableBottom();
    return 1;
}

int CExpandCell::changeBandHeight(int32_t distance, bool setHeights, int32_t requested)
{
    const int32_t holder = HolderHeight(m_pTableFrame);
    for (CBCell* cell = m_pCell->m_pRow->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        growFrame(cell->m_pFrame, distance, setHeights ? holder : -1, requested);
    }
    m_pShifts->shiftRowsBelow(m_nRow, distance);
    updateTableBottom();
    return 1;
}

int CExpandCell::changeCellSameYPosition(int32_t distance)
{
    if (distance == 0) {
        return 0;
    }
    for (CBCell* cell : m_endingCells) {
        cell->m_pFrame->m_rcFrame.bottom += distance;
        arrangeFrame(cell->m_pFrame, 0);
    }
    for (CBCell* cell : m_startingCells) {
        cell->m_pFrame->m_rcFrame.top += distance;
        arrangeFrame(cell->m_pFrame, distance);
    }
    updateTableBottom();
    return 1;
}

int CExpandCell::resetYPosition(int32_t y, int32_t distance, bool setHeights, int32_t requested, int32_t sameBottom)
{
    if (gatherPostChangeCells(y) == 0) {
        return 0;
    }
    int changed = 0;
    if (distance != 0 || setHeights) {
        changed = changeCellYPosition(distance, setHeights, requested);
        if (changed == 0) {
            return 0;  // nothing moved: the cells meeting on the line stay where they meet
        }
    }
    if (sameBottom > 0) {
        // The gathered cells stand where the distance took them; they meet again higher up.
        changed |= changeCellSameYPosition(-sameBottom);
    }
    return changed;
}
