// What lies under a point: the hit test of one frame with its tolerances, the object or
// text frame under a page point in the document's stacking order, and the text location
// under a screen point.
#include "laid_lines.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace {

using laid_lines::LaidOut;

// Every frame passes a coarse box this far around it before its own test.
constexpr int32_t kCoarseMargin = 300;
// An anchored frame's narrow sides, and a cell's own margin.
constexpr int32_t kNarrowMargin = 20;

BRect Grown(const BRect& r, int32_t dx, int32_t dy)
{
    return BRect(r.left - dx, r.top - dy, r.right + dx, r.bottom + dy);
}

bool IsAnchoredWithPosition(const CFrame* frame) { return frame->isInline() && frame->m_nAnchorPos != 0; }

bool OnPage(const CFrame* frame, const CPage* page) { return frame->m_pPage == page; }

// The frames of a list forward or from the last to the first, until `visit` finds one;
// a list that links a frame to itself ends the walk.
template <typename Visit>
CFrame* Walk(const CFrameList* list, bool forward, Visit visit)
{
    if (list == nullptr) {
        return nullptr;
    }
    for (CFrame* f = forward ? list->getFirst() : list->getLast(); f != nullptr;) {
        if (CFrame* found = visit(f)) {
            return found;
        }
        CFrame* next = forward ? list->getNext(f) : list->getPrev(f);
        if (next == f) {
            break;
        }
        f = next;
    }
    return nullptr;
}

template <typename Visit>
CFrame* Backward(const CFrameList* list, Visit visit)
{
    return Walk(list, false, visit);
}

int32_t Boundary(const CLine* line, int i)
{
    return i >= 0 && static_cast<uint32_t>(i) < line->m_arPos.count()
               ? static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i)])
               : 0;
}

bool EndsWithBreak(const CLine* line)
{
    const CCharSet* last = line->getLastLink();
    return last != nullptr && last->isCROrSoftEnterLink();
}

bool IsDigit(const CCharSet* c) { return c != nullptr && c->code >= '0' && c->code <= '9'; }
bool IsRtl(const CCharSet* c) { return c != nullptr && FennikDoc::isBidiCharSet(c) != 0; }
bool IsStrong(const CCharSet* c) { return IsRtl(c) && !IsDigit(c); }
bool IsStrongText(const CCharSet* c) { return IsStrong(c) && c->isTextLink(); }

// The line's end: the character count, or before a final paragraph mark or soft break.
int LineEnd(const CLine* line) { return line->getCharNum() - (EndsWithBreak(line) ? 1 : 0); }

int PositionInLtrLine(const CLine* line, int32_t x)
{
    const int n = line->getCharNum();
    int i = 0;
    while (i <= n && x >= Boundary(line, i)) {
        if (i == n - 1 && EndsWithBreak(line)) {
            return n - 1;
        }
        ++i;
    }
    if (i > n) {
        return n;
    }
    if (i == 0) {
        return 0;
    }
    return x - Boundary(line, i - 1) < Boundary(line, i) - x ? i - 1 : i;
}

struct RtlPlace {
    int position;
    int bidi;
};

RtlPlace PlaceInRtlLine(FennikDoc* doc, const CLine* line, int32_t x, int32_t width)
{
    const int n = line->getCharNum();
    int iL = -1;
    int iR = -1;
    for (int i = 0; i <= n; ++i) {
        const int32_t b = Boundary(line, i);
        if (b <= x && (iL < 0 || b > Boundary(line, iL))) {
            iL = i;
        }
        if (b > x && b <= width && (iR < 0 || b < Boundary(line, iR))) {
            iR = i;
        }
    }
    const int32_t left = iL >= 0 ? Boundary(line, iL) : 0;
    if (iR >= 0) {
        const int32_t right = Boundary(line, iR);
        if (x - left < right - x) {
            if (iL >= 0) {
                return {iL, IsStrong(line->getCharSet(iL)) ? iL + 1 : -1};
            }
            return {iR, IsStrongText(line->getCharSet(iR)) ? iR + 1 : -1};
        }
        if (iL >= 0 && IsStrongText(line->getCharSet(iL))) {
            return {iR, iL};
        }
        if (IsRtl(line->getCharSet(iR))) {
            return {iR, iL >= 0 ? iL + 1 : iR + 1};
        }
        return {iR, -1};
    }
    if (!EndsWithBreak(line)) {
        return {n, -1};
    }
    RtlPlace place{n - 1, -1};
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    if (para != nullptr && para->isRtl()) {
        int d = -1;
        for (int i = 0; i <= n; ++i) {
            if (Boundary(line, i) < Boundary(line, n) && (d < 0 || Boundary(line, i) > Boundary(line, d))) {
                d = i;
            }
        }
        const CCharSet* c = d >= 0 && d <= n - 2 ? line->getCharSet(d) : nullptr;
        if (c != nullptr && c->isTextLink()) {
            place.bidi = !IsRtl(c) || IsDigit(c) ? d + 1 : d;
        }
    }
    return place;
}

RtlPlace EndOfRtlLine(const CLine* line, int32_t width)
{
    const int n = line->getCharNum();
    int largest = -1;
    int inside = -1;
    for (int i = 0; i <= n; ++i) {
        const int32_t b = Boundary(line, i);
        if (largest < 0 || b > Boundary(line, largest)) {
            largest = i;
        }
        if (b > 0 && b < width && (inside < 0 || b > Boundary(line, inside))) {
            inside = i;
        }
    }
    RtlPlace place{largest >= 0 ? largest : n, -1};
    if (inside >= 0) {
        const CCharSet* c = line->getCharSet(inside);
        place.bidi = c == nullptr || !IsRtl(c) || !c->isTextLink() || IsDigit(c) ? inside + 1 : inside;
    }
    return place;
}

}  // namespace

bool CCmdEngine::IsHidden(const CFrame* frame) { return (frame->m_flags[2] & 0x08) != 0; }
bool CCmdEngine::IsBehindText(const CFrame* frame) { return (frame->m_flags[0] & 0x02) != 0; }

int CCmdEngine::hitTestOneFrame(const CPage* page, CFrame* frame, const BPoint& point, int lineFlag, int second,
                                int precise)
{
    if (page == nullptr || frame == nullptr || IsHidden(frame)) {
        return 0;
    }
    const BRect& r = frame->m_rcFrame;
    if (lineFlag != 0 && frame->m_nType == CFrame::kBasic &&
        (point.x < r.left || point.y < r.top || frame->m_pLink == nullptr)) {
        return 1;
    }
    const BRect coarse =
        IsAnchoredWithPosition(frame) ? Grown(r, kNarrowMargin, kCoarseMargin) : Grown(r, kCoarseMargin, kCoarseMargin);
    if (!coarse.ptInRect(point)) {
        return 0;
    }
    const int32_t tolerance = AppStatic().hitToleranceTwips;
    switch (frame->m_nType) {
        case CFrame::kGroup:
            return Backward(frame->getChildList(),
                            [&](CFrame* member) {
                                return hitTestOneFrame(page, member, point, 0, 0, precise) != 0 ? member : nullptr;
                            }) != nullptr
                       ? 1
                       : 0;
        case CFrame::kLine:
            if (frame->getDrawObj() != nullptr) {
                return frame->getDrawObj()->hitTest(point, frame);
            }
            break;
        case CFrame::kCell: return Grown(r, kNarrowMargin, kNarrowMargin).ptInRect(point) ? 1 : 0;
        case CFrame::kTextBox:
            if (precise != 0) {
                const BRect inner(r.left + frame->m_rcInner.left, r.top + frame->m_rcInner.top,
                                  r.right - frame->m_rcInner.right, r.bottom - frame->m_rcInner.bottom);
                return Grown(inner, tolerance, tolerance).ptInRect(point) ? 1 : 0;
            }
            if (frame->getShape() != nullptr) {
                return frame->getShape()->hitTest(BPoint(point.x - r.left, point.y - r.top), 0, frame);
            }
            break;
        default: break;
    }
    (void)second;
    return Grown(r, tolerance, tolerance).ptInRect(point) ? 1 : 0;
}

CFrame* CCmdEngine::detectOneObject(CPage* page, const BPoint& point, int behind)
{
    if (document == nullptr || page == nullptr) {
        return nullptr;
    }
    CFrameList* floating = page->getAnchorFrameList(document);
    auto hit = [&](CFrame* f, bool anchored) -> CFrame* {
        if (IsHidden(f) || !OnPage(f, page) || f->isInline() != anchored) {
            return nullptr;
        }
        if (!anchored && IsBehindText(f) != (behind != 0)) {
            return nullptr;
        }
        return hitTestOneFrame(page, f, point, 0, 0, 0) != 0 ? f : nullptr;
    };
    CFrame* found = Backward(floating, [&](CFrame* f) { return hit(f, false); });
    if (found == nullptr && behind == 0) {
        found = Backward(floating, [&](CFrame* f) { return hit(f, true); });
    }
    if (found == nullptr) {
        found = Backward(page->m_pSpecialList, [&](CFrame* f) {
            return !IsHidden(f) && hitTestOneFrame(page, f, point, 0, 0, 0) != 0 ? f : nullptr;
        });
    }
    if (found != nullptr && found->isTextFrame()) {
        CFrame* inner = detectAnchoredTextFrameInOneFrame(page, found, point);
        return inner != nullptr && inner != found && hitTestOneFrame(page, inner, point, 0, 0, 0) != 0 ? inner : found;
    }
    return found;
}

CFrame* CCmdEngine::detectTextFrameInPage(CPage* page, const BPoint& point, int lineFlag)
{
    if (document == nullptr || page == nullptr) {
        return nullptr;
    }
    CFrameList* floating = page->getAnchorFrameList(document);
    if (CFrame* f = detectSpecialTextFrameInFrameList(page, floating, point, 0, 0)) {
        return f;
    }
    if (CFrame* f = detectSpecialTextFrameInFrameList(page, floating, point, 1, 0)) {
        return f;
    }
    if (CFrame* f = detectSpecialTextFrameInFrameList(page, floating, point, 0, 1)) {
        return f;
    }
    if (CFrame* f = detectTextFrameInFrameList(page, page->m_pSpecialList, point, 0, 0)) {
        return f;
    }
    return detectTextFrameInFrameList(page, page->m_pBasicList, point, 1, lineFlag);
}

CFrame* CCmdEngine::detectSpecialTextFrameInFrameList(CPage* page, CFrameList* list, const BPoint& point, int anchored,
                                                      int behind)
{
    return Backward(list, [&](CFrame* f) -> CFrame* {
        if (!OnPage(f, page)) {
            return nullptr;
        }
        const bool wanted = anchored != 0 ? f->isInline() : !f->isInline() && IsBehindText(f) == (behind != 0);
        return wanted ? detectTextFrameInOneFrame(page, f, point, 0, 0) : nullptr;
    });
}

CFrame* CCmdEngine::detectTextFrameInFrameList(CPage* page, CFrameList* list, const BPoint& point, int forward,
                                               int lineFlag)
{
    auto accept = [&](CFrame* f) -> CFrame* {
        return OnPage(f, page) ? detectTextFrameInOneFrame(page, f, point, lineFlag, 0) : nullptr;
    };
    return Walk(list, forward != 0, accept);
}

CFrame* CCmdEngine::detectTextFrameInOneFrame(CPage* page, CFrame* frame, const BPoint& point, int lineFlag, int second)
{
    // Tables find the cell under the point once the table model exists; until then a
    // table holds no text to find.
    if (frame == nullptr || !frame->isTextFrame() || !LaidOut(frame->getFirstLine())) {
        return nullptr;
    }
    if (hitTestOneFrame(page, frame, point, lineFlag, second, 1) == 0) {
        return nullptr;
    }
    return detectAnchoredTextFrameInOneFrame(page, frame, point);
}

CFrame* CCmdEngine::detectAnchoredTextFrameInOneFrame(CPage* page, CFrame* frame, const BPoint& point)
{
    if (document == nullptr || frame == nullptr) {
        return frame;
    }
    for (CLine* line = frame->getFirstLine(); LaidOut(line); line = line->getNextInFrame()) {
        if (line->getStatus(CLine::kAnchors) == 0) {
            continue;
        }
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (!c->isAnchorLink()) {
                continue;
            }
            CFrame* anchored = document->frameList.getFrame(c->code);
            if (anchored != nullptr && anchored != frame) {
                if (CFrame* found = detectTextFrameInOneFrame(page, anchored, point, 0, 0)) {
                    return found;
                }
            }
        }
    }
    return frame;
}

CFrame* CCmdEngine::getExistTextFrame(const BPoint& screenPoint, int lineFlag)
{
    CPage* page = getPageOfCurScrPos(screenPoint, 1);
    if (page == nullptr) {
        return nullptr;
    }
    BPoint at = screenPoint;
    logical2Page(page, at);
    return detectTextFrameInPage(page, at, lineFlag);
}

CFrame* CCmdEngine::getTextFrameOfCurPosExceptOne(CPage* page, const CFrame* excluded, const BPoint& point,
                                                  int skipTables, int skipTextBoxes)
{
    if (page == nullptr) {
        return nullptr;
    }
    CFrame* found = nullptr;
    if (skipTables == 0) {
        found = getTextFrameOfCurPosInList(page->m_pSpecialList, excluded, point, skipTables, skipTextBoxes);
    }
    if (found == nullptr) {
        found = getTextFrameOfCurPosInList(page->m_pBasicList, excluded, point, skipTables, skipTextBoxes);
    }
    return found != nullptr ? found : page->getFirstBasic();
}

CFrame* CCmdEngine::getTextFrameOfCurPosInList(CFrameList* list, const CFrame* excluded, const BPoint& point,
                                               int skipTables, int skipTextBoxes)
{
    return Backward(list, [&](CFrame* f) -> CFrame* {
        if (f == excluded) {
            return nullptr;
        }
        if (f->m_nType == CFrame::kTable) {
            return skipTables == 0 && f->m_rcFrame.ptInRect(point)
                       ? getTextFrameOfCurPosInOneTable(f, excluded, point, skipTextBoxes)
                       : nullptr;
        }
        if (!f->isTextFrame() || f->getFirstLine() == nullptr || !f->m_rcFrame.ptInRect(point)) {
            return nullptr;
        }
        if (f->m_nType == CFrame::kTextBox && skipTextBoxes != 0) {
            return nullptr;
        }
        CFrame* inner = getTextFrameOfCurPosInOneFrame(f, excluded, point, skipTextBoxes);
        return inner != nullptr ? inner : f;
    });
}

CFrame* CCmdEngine::getTextFrameOfCurPosInOneFrame(CFrame* frame, const CFrame* excluded, const BPoint& point,
                                                   int skipTextBoxes)
{
    if (document == nullptr || frame == nullptr) {
        return nullptr;
    }
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        if (!LaidOut(line)) {
            return nullptr;
        }
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (!c->isAnchorLink()) {
                continue;
            }
            CFrame* anchored = document->frameList.getFrame(c->code);
            if (anchored == nullptr || anchored == excluded || !anchored->m_rcFrame.ptInRect(point)) {
                continue;
            }
            if (anchored->m_nType == CFrame::kTable) {
                CFrame* cell = getTextFrameOfCurPosInOneTable(anchored, excluded, point, skipTextBoxes);
                if (cell != nullptr) {
                    return cell;
                }
            } else if (anchored->isTextFrame() && (anchored->m_nType != CFrame::kTextBox || skipTextBoxes == 0)) {
                CFrame* inner = getTextFrameOfCurPosInOneFrame(anchored, excluded, point, skipTextBoxes);
                return inner != nullptr ? inner : anchored;
            }
        }
    }
    return nullptr;
}

CFrame* CCmdEngine::getTextFrameOfCurPosInOneTable(CFrame*, const CFrame*, const BPoint&, int)
{
    // A table's cells are walked once the table model holds them.
    return nullptr;
}

int CCmdEngine::getLocation(CFrame* frame, const BPoint& screenPoint, CLocation& place, int tableAdjust)
{
    (void)tableAdjust;
    if (document == nullptr || frame == nullptr || !LaidOut(frame->getFirstLine())) {
        return 0;
    }
    CLine* line = LineAt(frame, screenPoint);
    if (line == nullptr) {
        return 0;
    }
    place.setLocation(line, 0, -1);
    if (line->getCharNum() == 0) {
        return 0;
    }
    BPoint at = screenPoint;
    logical2Frame(frame, at);
    const int32_t width = frame->width();
    int position = 0;
    int bidi = -1;
    if (at.x < width) {
        if (line->isRtl()) {
            const RtlPlace p = PlaceInRtlLine(document, line, at.x, width);
            position = p.position;
            bidi = p.bidi;
        } else {
            position = PositionInLtrLine(line, at.x);
        }
        const CCharSet* before = position > 0 ? line->getCharSet(position - 1) : nullptr;
        if (before != nullptr && Boundary(line, position - 1) == Boundary(line, position) && before->isTextLink()) {
            --position;
        }
    } else if (line->isRtl()) {
        const RtlPlace p = EndOfRtlLine(line, width);
        position = p.position;
        bidi = p.bidi;
    } else {
        position = LineEnd(line);
    }
    place.setLocation(line, position, bidi);
    return 1;
}

CLine* CCmdEngine::LineAt(CFrame* frame, const BPoint& screenPoint)
{
    BPoint at = screenPoint;
    logical2Frame(frame, at);
    for (int restarts = 0; restarts < 2; ++restarts) {
        CLine* last = nullptr;
        bool relaid = false;
        for (CLine* line = frame->getFirstLine(); LaidOut(line); line = line->getNextInFrame()) {
            if (line->isDirty()) {
                CTextProc::arrangeDirtyLine(document, line);
                relaid = true;
                break;
            }
            last = line;
            if (BottomOf(line) >= at.y) {
                return line;
            }
        }
        if (!relaid) {
            return last;
        }
    }
    return nullptr;
}

int32_t CCmdEngine::BottomOf(const CLine* line) const
{
    const CLine* next = line->getNextInFrame();
    if (LaidOut(next)) {
        const CParaAtt* para = document->paraAttArray.getAttr(next->m_nParaAttrID);
        const int32_t above = next->isParaStart() && para != nullptr ? para->spaceBefore : 0;
        return next->m_nBase - next->m_nAscent - above;
    }
    return line->m_nBase + CTextProc::getLineSpace(document, line, false, false);
}
