// Frames made apart from the document joined into one group frame: a drawing's group is
// built from its members once they are all read.
#include <memory>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

CFrame* CFrameSet::makeGroupFrame(FennikDoc* doc)
{
    CFrame* first = getFirstFrame();
    if (doc == nullptr || first == nullptr || first->m_pPage == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CFrame> group(new CFrame());
    if (group == nullptr) {
        return nullptr;
    }
    group->m_nType = CFrame::kGroup;
    group->m_pContent = group->newElementByType(CFrame::kGroup);
    CFrameList* members = group->getChildList();
    if (members == nullptr || doc->assignFrameId(group.get()) == 0) {
        return nullptr;
    }
    group->m_nOrgID = group->m_nID;
    group->m_nPageNum = first->m_pPage->m_nPageNum;
    group->setPage(first->m_pPage, 0);
    while (CElement* e = getFirst()) {
        unlink(e);
        members->insertAtTail(e->frame);
        delete e;
    }
    members->getFrameListRect(group->m_rcFrame);
    members->setPage(group->m_pPage, 7);
    return group.release();
}

CFrame* CFrameSet::doGroup(FennikDoc* doc, int32_t zOrder, const BPoint& shift)
{
    CPage* page = getFirstFrame() != nullptr ? getFirstFrame()->m_pPage : nullptr;
    if (doc == nullptr || page == nullptr) {
        return nullptr;
    }
    CFrame* group = makeGroupFrame(doc);
    if (group == nullptr) {
        return nullptr;
    }
    // Placed where it ends, so that it is anchored in the text it stands over.
    group->m_rcFrame.Move(shift.x, shift.y);
    doc->cmdEngine.moveGroupFrame(page, group, shift.x, shift.y);
    doc->cmdEngine.setPositionOfFrame(page, group, 0, 2, zOrder);
    return group;
}
