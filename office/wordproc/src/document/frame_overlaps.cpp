// Which frame of a list a frame overlaps next in stacking order, on its own page.
#include "wordproc/frame_list.h"

namespace {

bool Overlaps(const CFrame* a, const CFrame* b)
{
    const BRect& r = a->m_rcFrame;
    const BRect& s = b->m_rcFrame;
    return a->m_pPage == b->m_pPage && r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom;
}

}  // namespace

CFrame* CFrameSet::chkOverlapNextFrame(const CFrameList* list, const CFrame* frame) const
{
    if (list == nullptr || frame == nullptr) {
        return nullptr;
    }
    for (CFrame* f = list->getNext(frame); f != nullptr; f = list->getNext(f)) {
        if (Overlaps(frame, f)) {
            return f;
        }
    }
    return nullptr;
}

CFrame* CFrameSet::chkOverlapPrevFrame(const CFrameList* list, const CFrame* frame) const
{
    if (list == nullptr || frame == nullptr) {
        return nullptr;
    }
    for (CFrame* f = list->getPrev(frame); f != nullptr; f = list->getPrev(f)) {
        if (Overlaps(frame, f)) {
            return f;
        }
    }
    return nullptr;
}
