// A frame replaced in place by a copy of itself (the undo of an attribute change).
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

void CFrame::switchFrameInfo(CFrame* copy)
{
    if (copy == nullptr || copy == this) {
        return;
    }
    if (m_pFrameList != nullptr) {
        m_pFrameList->insertAfter(this, copy);
        m_pFrameList->unLink(this);
    }
    copy->m_pAnchorLine = m_pAnchorLine;
    copy->m_nAnchorPos = m_nAnchorPos;
    copy->m_pPage = m_pPage;
    // The id stays given while either frame holds it; the one in the document returns it.
    copy->m_bOwnsId = m_bOwnsId;
    m_bOwnsId = false;
    // Out of the document this frame stands in no line.
    m_pAnchorLine = nullptr;
}
