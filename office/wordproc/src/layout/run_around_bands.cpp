// Bands of a line around the floating objects text flows around: which objects a line
// meets, the overlap list they make, and the free intervals cut from the line's width.
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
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

// The area a wrapping object keeps free. Once placed (it is anchored in an earlier line) it
// is its entry in the page's list, which the placement keeps current; the object of the line
// being placed, or one whose entry was refused, gives its anchored rectangle.
BRect WrappedArea(const CPage* page, CLine* anchorLine, CFrame* object, bool earlier)
{
    const CRunAroundArray* list = page->m_pRunAroundArray;
    const int i = earlier && list != nullptr ? list->find(object->m_nID) : -1;
    if (i >= 0) {
        return list->at(static_cast<uint32_t>(i))->m_rcArea;
    }
    return anchorLine->getPageRectOfParaAnchor(object, 1);
}

// Every wrapping object anchored in the lines that come before or are `line`: in the page's
// body frames for a body line, else in the line's own frame. `visit` (object, its wrapped
// page area, anchored in an earlier line) returns false to stop. An object anchored further
// on pushes no text above its anchor, so that a line laid out again meets the objects a
// fresh layout met.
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
                    BRect r = WrappedArea(page, l, object, l != line);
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

// The frame of a list entry when it stands on the page by itself, anchored in no line: the
// page's own objects. Entries of objects anchored in lines are read through the walk over
// those lines, which knows which of them reach the line.
const CFrame* PageObjectOfEntry(FennikDoc* doc, const CPage* page, const CRunAround& entry)
{
    const CFrame* f = page->getFrame(entry.m_nFrameID);
    if (f == nullptr) {
        CFrameList* objects = page->getAnchorFrameList(doc);
        f = objects != nullptr ? objects->getFrame(static_cast<uint16_t>(entry.m_nFrameID)) : nullptr;
    }
    return f != nullptr && f->m_pAnchorLine == nullptr && f->m_pPage == page && f->wrapType() != 0 ? f : nullptr;
}

// Each of the page's own wrapping objects with its area; `visit` returns false to stop.
template <typename Visit>
void ForEachPageObject(FennikDoc* doc, const CPage* page, Visit visit)
{
    const CRunAroundArray* list = page->m_pRunAroundArray;
    for (uint32_t i = 0; list != nullptr && i < list->count(); ++i) {
        const CRunAround& entry = *list->at(i);
        if (PageObjectOfEntry(doc, page, entry) != nullptr && !visit(entry)) {
            return;
        }
    }
}

bool Overlaps(const BRect& object, const BRect& line)
{
    return MeetsVertically(object, line) && object.right > line.left && object.left < line.right;
}

// Nothing may stand beside the object at the line's height: the overlap list becomes the
// line's width over the object.
void TakeWholeLine(CAppStatic& s, CLine* line, const BRect& object, const BRect& rect)
{
    s.overlapCount = 0;
    AddOverlap(s, BRect(rect.left, object.top, rect.right, object.bottom));
    line->m_nTopWork = 0;
}

// The remembered rectangle of a merge is the object's own, without its wrap distances.
BRect WithoutDistances(const CFrame* object, BRect r)
{
    r.InflateRect(-object->m_rcDist.left, -object->m_rcDist.top, -object->m_rcDist.right, -object->m_rcDist.bottom);
    return r;
}

}  // namespace

int CTextProc::getOverlapRAAreaInBasic(FennikDoc* doc, CPage* page, CFrame*, CLine* line, const BRect& rect)
{
    CAppStatic& s = AppStatic();
    int whole = 0;
    ForEachPageObject(doc, page, [&](const CRunAround& entry) {
        if (entry.m_nWrapType == kSquareWrap) {
            if (Overlaps(entry.m_rcArea, rect)) {
                AddOverlap(s, entry.m_rcArea);
            }
            return true;
        }
        if (!MeetsVertically(entry.m_rcArea, rect)) {
            return true;
        }
        TakeWholeLine(s, line, entry.m_rcArea, rect);
        whole = 1;
        return false;
    });
    return whole;
}

int CTextProc::getOverlapRAAreaInFrame(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line, const BRect& rect,
                                       int afterWrappingBreak)
{
    CAppStatic& s = AppStatic();
    int whole = 0;
    const bool word = doc->isWordLayout();
    ForEachWrappingObject(doc, page, frame, line, [&](CFrame* object, BRect r, bool earlier) {
        if (word) {
            object->m_rcSaved = BRect();
        }
        if (object->wrapType() == kSquareWrap && afterWrappingBreak == 0) {
            if (Overlaps(r, rect)) {
                // An object that may not overlap the others slides right past them, and is
                // placed where it slid.
                if (word && !object->allowsOverlap() && recalcRunArndRect(r, s.overlapCount) != 0) {
                    object->m_rcSaved = WithoutDistances(object, r);
                }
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
            TakeWholeLine(s, line, r, rect);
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
    // Web pages too: their floating pictures push text aside as any document's objects do.
    if (!isBodyFrame()) {
        return;
    }
    // A page met for the first time lists the objects it holds; later changes keep it.
    if (page->m_pRunAroundArray == nullptr) {
        CTextProc::setRunStatusOfPage(page);
    }
    const CRunAroundArray* list = page->m_pRunAroundArray;
    const bool listed = list != nullptr && list->count() > 0;
    if (!listed && !AnyWrappingObject(doc)) {
        return;
    }
    // Measured now, the line's heights give its spacing, not those of its last layout.
    line->m_nAscent = ascent;
    line->m_nDescent = descent;
    BRect rect;
    setLineRect(rect);
    bool meets = false;
    ForEachPageObject(doc, page, [&](const CRunAround& entry) {
        meets = MeetsVertically(entry.m_rcArea, rect);
        return !meets;
    });
    if (!meets) {
        ForEachWrappingObject(doc, page, frame, line, [&](CFrame*, const BRect& r, bool) {
            meets = MeetsVertically(r, rect);
            return !meets;
        });
    }
    const CFrameList* special = page->m_pSpecialList;
    const int specials = special != nullptr ? special->count() : 0;
    const uint8_t kind = listed && specials >= static_cast<int>(list->count()) ? kRunAroundPageOwn : kRunAroundOthers;
    runAroundState = static_cast<uint8_t>(listed || meets ? kind | (meets ? kRunAroundMeets : 0) : 0);
}
