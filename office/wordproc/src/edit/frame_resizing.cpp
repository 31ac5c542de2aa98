// Frames given a new rectangle: groups carry their children along in proportion, text
// frames lay their lines out again in the new size.
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/text_proc.h"

namespace {

bool IsResizedTextFrame(int type) { return type == 2 || type == 3 || (type >= 18 && type <= 20); }

// One edge mapped from the old extent to the new, in single precision and truncated.
int32_t MapEdge(int32_t edge, int32_t oldStart, int32_t oldExtent, int32_t newStart, int32_t newExtent)
{
    const float factor = oldExtent != 0 ? static_cast<float>(newExtent) / static_cast<float>(oldExtent) : 1.0F;
    return newStart + static_cast<int32_t>(static_cast<float>(edge - oldStart) * factor);
}

}  // namespace

void CTextProc::resizeFrame(FennikDoc* doc, CPage* page, CFrame* frame, BRect& rect)
{
    if (frame == nullptr || (rect.right == rect.left && rect.bottom == rect.top)) {
        return;
    }
    switch (frame->m_nType) {
        case CFrame::kGroup: resizeGroup(doc, page, frame, rect); return;
        // A table keeps its size until the table layout can fit it; a cell's text follows
        // its cell.
        case CFrame::kTable:
        case CFrame::kCell: return;
        default: break;
    }
    frame->m_rcFrame = rect;
    if (IsResizedTextFrame(frame->m_nType)) {
        arrangeOneFrame(doc, frame);
    }
}

void CTextProc::resizeGroup(FennikDoc* doc, CPage* page, CFrame* frame, BRect& rect)
{
    if (frame == nullptr) {
        return;
    }
    const BRect old = frame->m_rcFrame;
    frame->m_rcFrame = rect;
    CFrameList* children = frame->getChildList();
    for (CFrame* child = children != nullptr ? children->getFirst() : nullptr; child != nullptr;
         child = children->getNext(child)) {
        const BRect& c = child->m_rcFrame;
        const int32_t oldWidth = old.right - old.left;
        const int32_t oldHeight = old.bottom - old.top;
        const int32_t newWidth = rect.right - rect.left;
        const int32_t newHeight = rect.bottom - rect.top;
        BRect mapped(MapEdge(c.left, old.left, oldWidth, rect.left, newWidth),
                     MapEdge(c.top, old.top, oldHeight, rect.top, newHeight),
                     MapEdge(c.right, old.left, oldWidth, rect.left, newWidth),
                     MapEdge(c.bottom, old.top, oldHeight, rect.top, newHeight));
        resizeFrame(doc, page, child, mapped);
    }
}
