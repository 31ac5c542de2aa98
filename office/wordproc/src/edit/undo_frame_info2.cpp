// Entries of frames out of the document: each owns its frame until it gives it back.
#include "wordproc/undo_frame_info2.h"

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace {

// The frame listed before it in its ring, 0 when it is the first.
int32_t PreviousFrameId(FennikDoc* doc, CFrame* frame)
{
    CFrameList& list =
        doc->masterFrameList.getFrame(frame->anchorId()) == frame ? doc->masterFrameList : doc->frameList;
    const CFrame* before = list.getPrev(frame);
    return before != nullptr ? before->m_nID : 0;
}

}  // namespace

CUndoFrameInfo2::~CUndoFrameInfo2() { delete savedFrame; }

void CUndoFrameInfo2::hold(CFrame* frame)
{
    if (frame != savedFrame) {
        delete savedFrame;
        savedFrame = frame;
    }
}

CFrame* CUndoFrameInfo2::release()
{
    CFrame* frame = savedFrame;
    savedFrame = nullptr;
    return frame;
}

int FillFrameInfo2(CUndoFrameInfo2& entry, FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr || frame->m_pPage == nullptr) {
        return 0;
    }
    entry.previousFrameId = PreviousFrameId(doc, frame);
    entry.pageNum = frame->m_pPage->m_nPageNum;
    entry.frameId = frame->m_nID;
    return 1;
}
