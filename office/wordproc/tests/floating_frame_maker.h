// A floating frame made as a read document has it, for the tests that move, turn, resize and
// delete frames.
#pragma once

#include "wordproc/drawing/draw_line.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace wordproc_testing {

// A frame of the kind on the page with a document id, among the group's members or in the
// document's list, its offsets made. A group gets its member list, a line a stroke across
// the rectangle; `otherDrawing` (frame) gives any other kind its drawing.
template <typename OtherDrawing>
CFrame* NewFloatingFrame(FennikDoc* doc, int type, CPage* page, const BRect& rect, CFrame* group,
                         OtherDrawing otherDrawing)
{
    auto* frame = new CFrame();
    frame->m_nType = static_cast<uint8_t>(type);
    frame->m_rcFrame = rect;
    frame->m_pPage = page;
    EXPECT_NE(doc->assignFrameId(frame), 0u);
    if (type == CFrame::kGroup) {
        frame->m_pContent = frame->newElementByType(CFrame::kGroup);
    } else if (type == CFrame::kLine) {
        auto* line = new CDrawLine();
        line->setCoordinate(BPoint(0, 0), BPoint(rect.GetWidth(), rect.GetHeight()));
        frame->setDrawObj(line);
    } else {
        otherDrawing(frame);
    }
    if (group != nullptr) {
        group->getChildList()->insertAtTail(frame);
    } else {
        doc->frameList.insertAtTail(frame);
    }
    frame->recalcOrgDistOfFrame();
    return frame;
}

}  // namespace wordproc_testing
