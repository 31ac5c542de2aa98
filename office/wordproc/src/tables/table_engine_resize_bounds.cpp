// How far a resize may go: a column boundary keeps the cells on either side wide enough,
// a row grows only as far as its page or the frame its table stands in allows.
#include <algorithm>

#include "table_chain.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {}  // namespace

int CTableEngine::getResizeMostStartPos(CBCell* cell)
{
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return 0;
    }
    const int32_t boundary = cell->right();
    FennikDoc* doc = getDocument();
    CBTable* table = cell->getTable();
    if (resizeKeyMode == 0) {
        int32_t narrowest = table_chain::CellWidth(cell);
        table_chain::ForEachCell(doc, table, [&](CBCell* other, int32_t dx) {
            if (other->right() == boundary + dx) {
                narrowest = std::min(narrowest, table_chain::CellWidth(other));
            }
        });
        return boundary - narrowest + kLeastCellWidth;
    }
    int32_t room = table_chain::CellWidth(cell) - kLeastCellWidth;
    table_chain::ForEachCell(doc, table, [&](CBCell* other, int32_t dx) {
        if (other->left() <= boundary + dx && boundary + dx <= other->right()) {
            room = std::min(room, table_chain::CellWidth(other) - kLeastCellWidth);
        }
    });
    return boundary - room;
}

int CTableEngine::getResizeMostEndPos(CBCell* cell)
{
    CBTable* table = cell != nullptr ? cell->getTable() : nullptr;
    if (table == nullptr || table->m_pFrame == nullptr || cell->m_pFrame == nullptr) {
        return 0;
    }
    const int32_t boundary = cell->right();
    FennikDoc* doc = getDocument();
    if (resizeKeyMode == 0) {
        int32_t narrowest = table->m_pFrame->m_rcFrame.right - boundary;
        table_chain::ForEachCell(doc, table, [&](CBCell* other, int32_t dx) {
            if (other->left() == boundary + dx) {
                narrowest = std::min(narrowest, table_chain::CellWidth(other));
            }
        });
        return boundary + narrowest - kLeastCellWidth;
    }
    if (const CBCell* next = cell->m_pNext; next != nullptr && next->left() == boundary) {
        return next->right() - kLeastBlockNeighbour;
    }
    for (CCellList* row = cell->m_pRow != nullptr ? cell->m_pRow->getPrev() : nullptr; row != nullptr;
         row = row->getPrev()) {
        for (const CBCell* above = row->getFirstCell(); above != nullptr; above = above->m_pNext) {
            if (above->left() == boundary && above->m_pFrame != nullptr) {
                return above->right() - kLeastBlockNeighbour;
            }
        }
    }
    return boundary;
}

int CTableEngine::getCtrlCellXPos(int32_t tableRight, int32_t edge, int32_t distance) const
{
    const int32_t span = tableRight - resizeOrgPos;
    if (span == 0) {
        return 0;
    }
    const double share = static_cast<double>(tableRight - edge) / static_cast<double>(span);
    return static_cast<int>(share * distance);
}

int CTableEngine::getLimitedHeightDisp(FennikDoc* doc, CPage* page, CBCell* cell, int32_t distance)
{
    CFrame* tableFrame = cell != nullptr ? cell->getTableFrame() : nullptr;
    if (doc == nullptr || tableFrame == nullptr) {
        return 0;
    }
    if (CTableProc::getTableType(cell->getTable()) == 0) {
        CLine* anchor = tableFrame->m_pAnchorLine;
        if (anchor == nullptr) {
            int index = -1;
            anchor = CTableProc::getAnchorTableLine(1, tableFrame, index);
        }
        const CFrame* holder = anchor != nullptr ? anchor->getFrame() : nullptr;
        if (holder == nullptr) {
            return 0;
        }
        const int32_t spacing = CTextProc::getLineSpace(doc, anchor, false, false);
        return holder->height() >= cell->height() + spacing + distance ? 1 : 0;
    }
    const CPage* on = page != nullptr ? page : tableFrame->m_pPage;
    return on != nullptr && tableFrame->m_rcFrame.bottom + distance < on->m_paper.m_nHeight ? 1 : 0;
}

namespace {

// The height a frame gives a table piece: its text area.
int32_t RoomOf(const CFrame* frame)
{
    return frame != nullptr ? frame->height() - frame->m_rcInner.top - frame->m_rcInner.bottom : -1;
}

// The frame the text of `frame` goes on in: the next frame of a body page, or the first
// of the next page; for a cell, its next part, or (none yet, the cut makes it) the cell
// itself, a part being no taller than the cell it continues.
CFrame* ContinuingFrame(FennikDoc* doc, CFrame* frame)
{
    if (frame->m_nType == CFrame::kCell) {
        CBCell* part = CTableProc::getNextSplitCell(doc, static_cast<CBCell*>(frame->m_pCell));
        return part != nullptr && part->m_pFrame != nullptr ? part->m_pFrame : frame;
    }
    if (frame->m_nType != CFrame::kBasic) {
        return CTextProc::getNextFrame(frame);
    }
    CFrameList* list = frame->m_pFrameList;
    CFrame* next = list != nullptr ? list->getNext(frame) : nullptr;
    if (next != nullptr) {
        return next;
    }
    CPage* page = frame->m_pPage;
    CPage* following = page != nullptr ? doc->getEditingPage(page->m_nPageNum + 1) : nullptr;
    return following != nullptr && following->m_pBasicList != nullptr ? following->m_pBasicList->getFirst() : nullptr;
}

}  // namespace

int CTableEngine::getBaseAssignHgt(FennikDoc* doc, CBTable* table, int32_t& height, int32_t& nextHeight)
{
    CFrame* tableFrame = table != nullptr ? table->m_pFrame : nullptr;
    if (doc == nullptr || tableFrame == nullptr) {
        return 0;
    }
    if (tableFrame->m_pAnchorLine == nullptr) {
        CTextProc::setFrameAnchorPosition(doc, tableFrame);
    }
    CFrame* holder = tableFrame->m_pAnchorLine != nullptr ? tableFrame->m_pAnchorLine->getFrame() : nullptr;
    if (holder == nullptr) {
        return 0;
    }
    const int32_t heading = table->m_nHeadingRows > 0 ? CTableProc::getHeadingHeight(doc, table) : 0;
    height = RoomOf(holder);
    CFrame* next = ContinuingFrame(doc, holder);
    nextHeight = next != nullptr ? RoomOf(next) : -1;
    if (height < 0 || nextHeight < 0) {
        return 0;
    }
    height -= heading;
    nextHeight -= heading;
    return 1;
}
