// What of the selected objects lies under the pen: a resize handle, a frame's border band,
// the text frame inside a group.
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace {

// The handles are found this far from the pen, pixels.
constexpr int32_t kHandleTolerancePixels = 50;

// The point a handle stands on: a corner, or the middle of a side.
BPoint HandlePoint(const BRect& r, int handle)
{
    const int32_t midX = (r.left + r.right) / 2;
    const int32_t midY = (r.top + r.bottom) / 2;
    switch (handle) {
        case 2: return BPoint(r.left, midY);
        case 3: return BPoint(r.right, midY);
        case 4: return BPoint(midX, r.top);
        case 5: return BPoint(midX, r.bottom);
        case 6: return BPoint(r.left, r.top);
        case 7: return BPoint(r.right, r.top);
        case 8: return BPoint(r.right, r.bottom);
        default: return BPoint(r.left, r.bottom);
    }
}

bool Within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

int CCmdEngine::detectControlPoint(CMouse& m)
{
    if (selFrames == nullptr || m.page == nullptr) {
        return -1;
    }
    const int32_t tolerance = distanceLogical2DocX(kHandleTolerancePixels);
    for (CElement* e = selFrames->getLast(); e != nullptr; e = selFrames->getPrev(e)) {
        CFrame* frame = e->frame;
        if (frame->m_pPage == nullptr) {
            continue;
        }
        BPoint at = m.pagePoint;
        int handle = frame->m_pPage == m.page ? frame->detectControl(at, tolerance) : -1;
        if (handle < 0 && frame->m_pPage != m.page) {
            at = m.point;
            logical2Page(frame->m_pPage, at);
            handle = frame->detectControl(at, tolerance);
        }
        if (handle < 2 || handle > 9) {
            continue;
        }
        m.frame = frame;
        m.page = frame->m_pPage;
        m.ctrlPoint = handle;
        m.pagePoint = HandlePoint(frame->m_rcFrame, handle);
        m.point = m.pagePoint;
        page2Logical(m.page, m.point);
        return handle;
    }
    return -1;
}

bool CCmdEngine::detectBorderLine(const CPage* page, const CFrame* frame, const BPoint& p) const
{
    if (page == nullptr || frame == nullptr) {
        return false;
    }
    const int32_t t = AppStatic().hitToleranceTwips;
    const BRect& r = frame->m_rcFrame;
    const BRect& inner = frame->m_rcInner;
    const bool acrossWidth = Within(p.x, r.left - t, r.right + t);
    const bool acrossHeight = Within(p.y, r.top - t, r.bottom + t);
    return (acrossWidth && Within(p.y, r.top - inner.top - t, r.top + t / 2)) ||
           (acrossWidth && Within(p.y, r.bottom - inner.bottom - t / 2, r.bottom + t)) ||
           (acrossHeight && Within(p.x, r.left - t, r.left + inner.left + t / 2)) ||
           (acrossHeight && Within(p.x, r.right - inner.right - t / 2, r.right + t));
}

CFrame* CCmdEngine::detectTextFrameInGroupFrameList(CPage* page, CFrameList* members, const BPoint& point)
{
    if (members == nullptr) {
        return nullptr;
    }
    for (CFrame* f = members->getLast(); f != nullptr; f = members->getPrev(f)) {
        CFrame* found = f->m_nType == CFrame::kGroup ? detectTextFrameInGroupFrameList(page, f->getChildList(), point)
                                                     : detectTextFrameInOneFrame(page, f, point, 0, 0);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}
