// A rotation applied: the selected frames given the angle, a group's members turned about
// the group's centre, recorded first so that a refused record changes nothing.
#include <algorithm>

#include "frame_anchor_moves.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_records.h"

namespace {

BPoint RotationCentreOf(const BRect& r)
{
    return BPoint(static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2),
                  static_cast<int32_t>((static_cast<int64_t>(r.top) + r.bottom) / 2));
}

BPoint TurnedForRotation(int32_t angle, const BPoint& centre, const BPoint& p)
{
    BPoint out = p;
    CDrawUnit::rotatePoint(angle, centre.x, centre.y, p.x, p.y, out.x, out.y);
    return out;
}

}  // namespace

void CCmdEngine::rotateGroupFrame(CPage* page, CFrame* group, int32_t cx, int32_t cy, int32_t angle)
{
    CFrameList* members = group != nullptr ? group->getChildList() : nullptr;
    const BPoint about(cx, cy);
    for (CFrame* m = members != nullptr ? members->getFirst() : nullptr; m != nullptr; m = members->getNext(m)) {
        const int32_t own = m->GetRotation();
        const int32_t delta = angle - own;
        const BRect& r = m->m_rcFrame;
        const BPoint centre = RotationCentreOf(r);
        const BPoint moved = TurnedForRotation(delta, about, centre);
        // Each corner as drawn, turned with the group, then back into the member's own axes.
        auto place = [&](const BPoint& corner) {
            return TurnedForRotation(-angle, moved,
                                     TurnedForRotation(delta, about, TurnedForRotation(own, centre, corner)));
        };
        const BPoint a = place(BPoint(r.left, r.top));
        const BPoint b = place(BPoint(r.right, r.bottom));
        m->setCropRect(BRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)));
        m->SetRotation(angle);
        if (m->m_nType == CFrame::kGroup) {
            rotateGroupFrame(page, m, cx, cy, angle);
        }
    }
}

void CCmdEngine::rotateSelectedFrames(CPage* page, CFrameSet* selection, int32_t angle)
{
    if (selection == nullptr) {
        return;
    }
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        CFrame* f = e->frame;
        if (f->isPictureFrame()) {
            f->clearMetaScaleImageCache();
        }
        if (f->isTextFrame()) {
            f->m_flags[1] = static_cast<uint8_t>(f->m_flags[1] & ~0x20);
        }
        if (f->m_nType == CFrame::kGroup) {
            const BPoint centre = RotationCentreOf(f->m_rcFrame);
            f->SetRotation(angle);
            rotateGroupFrame(page, f, centre.x, centre.y, angle);
        } else if (f->m_nType != CFrame::kTable) {
            f->SetRotation(angle);
        }
        if (!f->isInline() && f->m_pAnchorLine != nullptr) {
            ReanchorFrame(f);
        }
        f->recalcOrgDistOfFrame();
    }
    if (document != nullptr) {
        document->setModifiedFlag(1);
    }
}

void CCmdEngine::rotateObject(CEditorPainter*, TqDC*, int, int, int, int recordUndo)
{
    CFrameSet* selection = selFrames;
    CFrame* first = selection != nullptr ? selection->getFirstFrame() : nullptr;
    CPage* page = first != nullptr ? first->m_pPage : nullptr;
    if (document == nullptr || page == nullptr) {
        return;
    }
    CUndoEngine* undo = getUndoEngine();
    const int continued = undo != nullptr ? undo->setContinueFlag(1) : 0;
    if (recordUndo != 0 && AppStatic().noUndo == 0 && undo != nullptr) {
        CUndoFrameRotate* record = undo->makeUndoRotatedFrames(selection, page, AppStatic().rotationBefore);
        if (record == nullptr || undo->storeUndoData(kUndoRotateFrames, record) == 0) {
            // Without its record the rotation is not made: nothing could take it back.
            delete record;
            undo->setContinueFlag(continued);
            return;
        }
    }
    rotateSelectedFrames(page, selection, AppStatic().rotationNow);
    if (first->isInline()) {
        CTextProc::resetAnchorPositionCache(document);
        CTextProc::updateParentOfAnchor(document, first, 0);
    } else {
        page->arrangeBasicFrame();
        invalidateView();
    }
    if (undo != nullptr) {
        undo->setContinueFlag(continued);
    }
    SetEditingContext(-1, -1, -1, -1, -1, 0);
}
