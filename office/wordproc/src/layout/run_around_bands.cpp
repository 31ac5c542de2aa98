// Bands of a line around the floating objects text flows around: which objects a line
// meets, the overlap list they make, and the free intervals cut from the line's width.
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kSquareWrap = 1;

// An object that may push text: floating with a wrap type.
CFrame* WrappingObject(const FennikDoc* doc, const CCharSet* c)
{
    CFrame* f = c->isAnchorLink() ? doc->frameList.getFrame(c->code) : nullptr;
    return f != nullptr && !f->isInline() && f->wrapType() != 0 ? f : nullptr;
}

CFrame* FirstHeader(const CPage* page)
{
    CFrameList* special = page->m_pSpecialList;
    for (CFrame* f = special != nullptr ? special->getFirst() : nullptr; f != nullptr; f = special->getNext(f)) {
        if (f->m_nType == CFrame::kHeader) {
            return f;
        }
    }
    return nullptr;
}

bool MeetsVertically(const BRect& object, const BRect& line)
{
    return object.bottom > line.top && object.top < line.bottom;
}

// Every wrapping object anchored in the lines that come before or are `line`: in the page's
// body frames for a body line, else in the line's own frame. `visit` (object, its wrapped
// page rectangle, anchored in an earlier line) returns false to stop.
template <typename Visit>
void ForEachWrappingObject(const FennikDoc* doc, const CPage* page, CFrame* frame, CLine* line, Visit visit)
{
    auto walk = [&](CFrame* holder) {
        for (CLine* l = holder->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            if (l->getStatus(CLine::kAnchors) != 0) {
                for (int i = 0; i < l->getCharNum(); ++i) {
                    CFrame* object = WrappingObject(doc, l->getCharSet(i));
                    if (object == nullptr) {
                        continue;
                    }
                    BRect r = l->getPageRectOfParaAnchor(object, 1);
                    if (!r.IsEmpty() && !visit(object, r, l != line)) {
                        return false;
                    }
                }
            }
            if (l == line) {
                return false;
            }
        }
        return true;
    };
    if (frame->m_nType != CFrame::kBasic || page->m_pBasicList == nullptr) {
        walk(frame);
        return;
    }
    // In Word-compatible layout the objects of the page's first header push body text too.
    CFrame* header = doc->isWordLayout() ? FirstHeader(page) : nullptr;
    if (header != nullptr && !walk(header)) {
        return;
    }
    for (CFrame* b = page->m_pBasicList->getFirst(); b != nullptr && walk(b); b = page->m_pBasicList->getNext(b)) {
    }
}

// Most documents have no wrapping object: their lines need no walk over the lines before.
bool AnyWrappingObject(const FennikDoc* doc)
{
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        if (!f->isInline() && f->wrapType() != 0) {
            return true;
        }
    }
    return false;
}

void AddOverlap(CAppStatic& s, const BRect& r)
{
    if (s.overlapCount < CAppStatic::kMaxOverlaps) {
        s.overlaps[s.overlapCount++] = r;
    }
}

}  // namespace

int CTextProc::getOverlapRAAreaInBasic(FennikDoc*, CPage*, CFrame*, CLine*, const BRect&)
{
    // The page's own run-around list adds nothing beyond the anchored objects walked in
    // getOverlapRAAreaInFrame.
    return 0;
}

int CTextProc::getOverlapRAAreaInFrame(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line, const BRect& rect,
                                       int afterWrappingBreak)
{
    CAppStatic& s = AppStatic();
    int whole = 0;
    ForEachWrappingObject(doc, page, frame, line, [&](CFrame* object, const BRect& r, bool earlier) {
        if (object->wrapType() == kSquareWrap && afterWrappingBreak == 0) {
            if (MeetsVertically(r, rect) && r.right > rect.left && r.left < rect.right) {
                AddOverlap(s, r);
                const int32_t start = frame->m_rcFrame.left + line->m_nTopWork;
                if (earlier && r.left <= start && r.right < rect.right) {
                    line->m_nTopWork = r.right - frame->m_rcFrame.left;
                }
            }
            return true;
        }
        // Top and bottom: nothing may stand beside the object.
        if (MeetsVertically(r, rect)) {
            s.overlapCount = 0;
            AddOverlap(s, BRect(rect.left, r.top, rect.right, r.bottom));
            line->m_nTopWork = 0;
            whole = 1;
            return false;
        }
        return true;
    });
    return whole;
}

int CTextProc::makeRearrangeBand(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line, const BRect& rect,
                                 int afterWrappingBreak)
{
    CAppStatic& s = AppStatic();
    s.overlapCount = 0;
    const int32_t origin = frame->m_rcFrame.left;
    if (frame->m_nType != CFrame::kBasic || getOverlapRAAreaInBasic(doc, page, frame, line, rect) == 0) {
        getOverlapRAAreaInFrame(doc, page, frame, line, rect, afterWrappingBreak);
    }
    if (s.overlapCount == 0) {
        return makeDefaultBand(rect.left - origin, rect.right - origin);
    }
    if (frame->isVertical()) {
        return s.overlapCount;
    }
    // Bands are kept, like a line's positions, from the frame's left edge.
    for (int i = 0; i < s.overlapCount; ++i) {
        s.overlaps[i].Move(-origin, 0);
    }
    return getAvailArea(s.overlapCount, rect.left - origin, rect.right - origin);
}

void CTextEngine::setBandTypeOfRunAround()
{
    runAroundState = 0;
    if (!isBodyFrame() || doc->docType == 1 || doc->docType == 14 || doc->docType == 17 || !AnyWrappingObject(doc)) {
        return;
    }
    BRect rect;
    setLineRect(rect);
    bool meets = false;
    ForEachWrappingObject(doc, page, frame, line, [&](CFrame*, const BRect& r, bool) {
        meets = r.bottom > rect.top && MeetsVertically(r, rect);
        return !meets;
    });
    runAroundState = meets ? 3 : 0;
}
