#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// A frame moved in place (no offset) changes page in mode 7.
constexpr int kPageChangeInPlace = 7;

void Offset(BRect& rect, int32_t dx, int32_t dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

}  // namespace

void CTableProc::readjustCellPos(FennikDoc* doc, CPage* page, CBCell* first, int32_t dx, int32_t dy, bool moveText)
{
    for (CBCell* cell = first; cell != nullptr; cell = cell->m_pNext) {
        CFrame* frame = cell->m_pFrame;
        if (frame == nullptr) {
            continue;
        }
        Offset(frame->m_rcFrame, dx, dy);
        if (page != nullptr && frame->m_pPage != page) {
            frame->setPage(page, dx == 0 && dy == 0 ? kPageChangeInPlace : 0);
        }
        if (moveText) {
            CTextProc::moveDataInTextFrame(doc, page, frame, dx, dy);
        }
    }
}

void CTableProc::readjustCellListsPos(FennikDoc* doc, CPage* page, CCellList* first, int32_t dx, int32_t dy)
{
    for (CCellList* row = first; row != nullptr; row = row->getNext()) {
        readjustCellPos(doc, page, row->getFirstCell(), dx, dy, true);
    }
}

void CTableProc::readjustCellFrames(FennikDoc* doc, CPage* page, CFrame* tableFrame, int32_t dx, int32_t dy)
{
    if (tableFrame == nullptr || tableFrame->m_nType != CFrame::kTable || tableFrame->m_pContent == nullptr) {
        return;
    }
    readjustCellListsPos(doc, page, static_cast<CBTable*>(tableFrame->m_pContent)->getFirstCellList(), dx, dy);
    tableFrame->setPage(page, 0);
}

int CCmdEngine::moveTableFrame(CPage* page, CFrame* frame, int32_t dx, int32_t dy)
{
    if (frame == nullptr || frame->m_nType != CFrame::kTable || frame->m_pContent == nullptr) {
        return 0;
    }
    frame->m_rcFrame.Move(dx, dy);
    CTableProc::readjustCellFrames(frame->getDocument(), page != nullptr ? page : frame->m_pPage, frame, dx, dy);
    return 1;
}
