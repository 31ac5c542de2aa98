// Changed lines and frames turned into padded page rectangles that the views add to the
// document's invalid area, so that a redraw after an edit repaints only what moved.
#include <algorithm>

#include "wordproc/app_static.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace {

// What overhanging glyphs, borders and marks may reach beyond a line's box, twips.
constexpr int32_t kLinePadding = 200;
constexpr int32_t kSlideFirstLinePadding = 400;
constexpr int32_t kAnchorPadding = 60;
constexpr int32_t kFrameChangePadding = 60;
constexpr int32_t kMovedPadding = 120;
constexpr int32_t kFrameEdgeReach = 119;
constexpr int32_t kSetPixels = 25;
constexpr uint8_t kLayoutMoved = 0x2;
constexpr uint8_t kFromFlowStart = 0x8;

bool RedrawsOnEdit(const FennikDoc* doc) { return doc->editMode == 1 || doc->editMode == 3; }

bool PlacedLine(const CLine* line) { return line != nullptr && !line->isOverFrame(); }

BRect Empty() { return BRect(); }

void Send(FennikDoc* doc, CPage* page, BRect rect) { doc->UpdateAllViews(page, rect); }

// The walk's last line: the given one, or the layout's when none, unplaced or elsewhere.
CLine* LastOfUpdate(FennikDoc* doc, CFrame* frame, CLine* first, CLine* last)
{
    if (last == nullptr || last->isOverFrame() || last->getFrame() != frame) {
        return CTextProc::getLastLineOfUpdate(doc, frame, first, last);
    }
    return last;
}

// Lines walked from first to last: per frame, the union of its first visited line's area
// and the current line's; `onLeave` receives it as the walk enters another frame, and the
// last frame's is returned.
struct FrameUnion {
    CFrame* frame = nullptr;
    BRect area;  // the first area united with the last
    BRect firstArea;
    BRect lastArea;
    bool valid = false;
};

template <class OnLeave>
FrameUnion WalkAreas(FennikDoc* doc, CLine* first, CLine* last, OnLeave onLeave)
{
    FrameUnion current;
    for (CLine* line = first; line != nullptr; line = line->getNext()) {
        CFrame* frame = line->getFrame();
        BRect area;
        if (CTextProc::getInvalidateArea(doc, frame, line, area) == 0) {
            break;
        }
        if (current.valid && frame != current.frame) {
            onLeave(current);
            current = FrameUnion{};
        }
        if (!current.valid) {
            current = {frame, area, area, area, true};
        } else {
            current.lastArea = area;
            current.area = current.firstArea.GetUnion(area);
        }
        if (line == last) {
            break;
        }
    }
    return current;
}

CPage* PageOf(const CFrame* frame) { return frame != nullptr ? frame->m_pPage : nullptr; }

}  // namespace

int CTextProc::getInvalidateArea(FennikDoc* doc, CFrame* frame, CLine* line, BRect& rect)
{
    rect = Empty();
    if (doc == nullptr || frame == nullptr || !PlacedLine(line)) {
        return 0;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    if (para == nullptr) {
        return 0;
    }
    int32_t top = line->m_nBase - line->m_nAscent;
    int32_t height = line->m_nAscent + line->m_nDescent + para->getLineSpace(line, true, true);
    if (line->isParaStart() && (frame->verticalAlign() == 0 || line != frame->getFirstLine())) {
        height += para->spaceBefore;
        top -= para->spaceBefore;
    }
    if (line->isParaEnd() && line != frame->getLastLine()) {
        height += para->spaceAfter;
    }
    int32_t left = kLinePadding;
    int32_t right = kLinePadding;
    const int n = line->getCharNum();
    if (line->getStatus(CLine::kPositionsValid) != 0 && line->m_arPos.count() > static_cast<uint32_t>(n)) {
        const auto firstPos = static_cast<int32_t>(line->m_arPos[0u]);
        const auto lastPos = static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(n)]);
        const int32_t overhang = lastPos + frame->m_rcFrame.left - frame->m_rcFrame.right;
        if (overhang > kLinePadding) {
            right = overhang + kLinePadding;
            left = firstPos < 0 ? kLinePadding - firstPos : kLinePadding;
        }
    }
    const tagPARABORDER& border = para->border;
    const uint8_t sides = border.sides();
    // The top and bottom lines stand wholly beyond the text, apart from it by their spacing;
    // the side lines straddle the edge their spacing moves out.
    const int32_t width = border.drawnWidth();
    const int32_t reach = width / 2 + 20;
    if ((sides & tagPARABORDER::kTop) != 0) {
        const int32_t above = std::max(border.spaceTop, 0) + width + 20;
        top -= above;
        height += above;
    }
    if ((sides & tagPARABORDER::kBottom) != 0) {
        height += std::max(border.spaceBottom, 0) + width + 20;
    }
    const int32_t wide = reach > kLinePadding ? width / 2 - 180 : 0;
    left += (sides & tagPARABORDER::kLeft) != 0 ? wide + std::max(border.spaceLeft, 0) : 0;
    right += (sides & tagPARABORDER::kRight) != 0 ? wide + std::max(border.spaceRight, 0) : 0;
    if ((sides & tagPARABORDER::kShadow) != 0 && border.shadowSize != 0) {
        height += border.shadowSize;
        if (border.shadowSize > kLinePadding) {
            right += border.shadowSize;
        }
    }
    if ((sides & tagPARABORDER::kBox) == 0 && (line->m_status[0] & 0x1) != 0) {
        top -= kAnchorPadding;
        height += kAnchorPadding;
    }
    rect = BRect(frame->m_rcFrame.left - kLinePadding - left, frame->m_rcFrame.top + top - kLinePadding,
                 frame->m_rcFrame.right + kLinePadding + right, frame->m_rcFrame.top + top + height + kLinePadding);
    if (doc->isSlideDoc() && line->getPrev() == nullptr) {
        rect.top -= kSlideFirstLinePadding;
    }
    rect.NormalizeRect();
    return 1;
}

void CTextProc::invalidateTextArea(FennikDoc* doc, CLine* first, CLine* last)
{
    if (doc == nullptr || !RedrawsOnEdit(doc) || !PlacedLine(first) || PageOf(first->getFrame()) == nullptr) {
        return;
    }
    CFrame* frame = first->getFrame();
    last = LastOfUpdate(doc, frame, first, last);
    if (last == nullptr) {
        return;
    }
    if (last->getFrame() == frame) {
        BRect area;
        BRect end;
        if (getInvalidateArea(doc, frame, first, area) == 0) {
            return;
        }
        if (last != first && getInvalidateArea(doc, frame, last, end) != 0) {
            area.Union(end);
        }
        Send(doc, frame->m_pPage, area);
        return;
    }
    const FrameUnion tail = WalkAreas(doc, first, last, [&](const FrameUnion& left) {
        BRect grown = left.area;
        grown.InflateRect(kFrameChangePadding, kFrameChangePadding);
        Send(doc, PageOf(left.frame), grown);
    });
    if (tail.valid) {
        Send(doc, PageOf(tail.frame), tail.area);
    }
}

void CTextProc::drawUpdatedLines(FennikDoc* doc, CLine* first, CLine* last, int flags)
{
    if (doc == nullptr || !RedrawsOnEdit(doc) || !PlacedLine(first) || PageOf(first->getFrame()) == nullptr) {
        return;
    }
    CFrame* frame = first->getFrame();
    last = LastOfUpdate(doc, frame, first, last);
    if (last == nullptr || last->isOverFrame()) {
        return;
    }
    bool full = (flags & kLayoutMoved) != 0;
    if ((frame->m_pShape != nullptr && frame->heightFollowsText()) || full) {
        const bool aligned = frame->verticalAlign() == 1 || frame->verticalAlign() == 2;
        if (frame->m_nType != CFrame::kBasic && (frame->m_pShape != nullptr || aligned)) {
            BRect strip = frame->m_rcFrame;
            BRect firstArea;
            if (getInvalidateArea(doc, frame, first, firstArea) != 0) {
                if (frame->isVertical()) {
                    strip.left = strip.right - 1;
                    firstArea.left = firstArea.right - 1;
                } else {
                    strip.bottom = strip.top + 1;
                    firstArea.bottom = firstArea.top + 1;
                }
                strip.Union(firstArea);
                Send(doc, frame->m_pPage, strip);
            }
        }
        full = true;
    }
    const auto nearEdge = [](const FrameUnion& u) {
        const BRect& f = u.frame->m_rcFrame;
        return u.frame->isVertical() ? u.lastArea.left - f.left <= kFrameEdgeReach
                                     : f.bottom - u.lastArea.bottom <= kFrameEdgeReach;
    };
    const FrameUnion tail = WalkAreas(doc, first, last, [&](const FrameUnion& left) {
        Send(doc, PageOf(left.frame), left.area);
        if (full && nearEdge(left)) {
            BRect grown = left.area;
            grown.InflateRect(kMovedPadding, kMovedPadding);
            Send(doc, PageOf(left.frame), grown);
        }
    });
    if (!tail.valid) {
        return;
    }
    Send(doc, PageOf(tail.frame), tail.area);
    CFrame* lastFrame = last->getFrame();
    if (full && lastFrame != nullptr && last == lastFrame->getLastLine() && last->m_bMoved != 0) {
        const bool atEdge = lastFrame->isVertical() ? tail.lastArea.left == lastFrame->m_rcFrame.left
                                                    : tail.lastArea.bottom == lastFrame->m_rcFrame.bottom;
        if (!atEdge) {
            BRect grown = tail.area;
            grown.InflateRect(kMovedPadding, kMovedPadding);
            Send(doc, PageOf(tail.frame), grown);
        }
        last->m_bMoved = 0;
    }
}

void CTextProc::updateDrawLines(FennikDoc* doc, CLine* first, CLine* last, int flags, char arrange)
{
    if (doc == nullptr || first == nullptr) {
        return;
    }
    const int32_t oldBase = first->m_nBase;
    CLine* r = first->getCharNum() > 0 ? first : getNextValidLine(first);
    if ((flags & kFromFlowStart) != 0) {
        invalidateTextArea(doc, first->getFirstLine(), nullptr);
    } else if ((flags & kLayoutMoved) != 0) {
        invalidateTextArea(doc, first, last);
        CFrame* lastFrame = last != nullptr ? last->getFrame() : nullptr;
        if (PlacedLine(last) && lastFrame != nullptr && last == lastFrame->getLastLine()) {
            invalidateTextArea(doc, last, nullptr);
        }
    }
    if (first->m_nDescent != 0) {
        const int32_t reach = first->m_nBase + first->m_nDescent;
        for (CLine* line = first; line != nullptr; line = line->getNextInFrame()) {
            if (line->m_nBase - line->m_nAscent < reach) {
                line->setStatus(CLine::kDirty, 1);
                flags |= kLayoutMoved;
            }
        }
    }
    if (arrange != 0) {
        last = first == last ? arrangeDirtyLine(doc, last) : arrangeMarkingLines(doc, first, last, 0, 0, 0);
    }
    if (r != nullptr && r->m_nBase < oldBase) {
        flags |= kLayoutMoved;
    }
    drawUpdatedLines(doc, r != nullptr ? r : first, last, flags);
}

void CTextProc::invalidateFrame(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr || !RedrawsOnEdit(doc) || frame->m_pPage == nullptr ||
        AppStatic().noUpdate != 0) {
        return;
    }
    BRect rect;
    frame->getBoundary(rect, 1, 0);
    rect.InflateRect(kMovedPadding, kMovedPadding);
    Send(doc, frame->m_pPage, rect);
}

void CTextProc::invalidateFrameSet(FennikDoc* doc, CFrameSet* set)
{
    CFrame* head = set != nullptr ? set->getFirstFrame() : nullptr;
    if (doc == nullptr || head == nullptr || !RedrawsOnEdit(doc) || head->m_pPage == nullptr ||
        AppStatic().noUpdate != 0) {
        return;
    }
    BRect rect = head->m_rcFrame;
    for (CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
        BRect part;
        e->frame->getBoundary(part, 1, 1);
        rect.Union(part);
    }
    const int32_t d = doc->cmdEngine.distanceLogical2DocX(kSetPixels);
    rect.InflateRect(head->m_nType == CFrame::kLine ? 3 * d : d, head->m_nType == CFrame::kLine ? 3 * d : d);
    Send(doc, head->m_pPage, rect);
}

void CTextProc::reformDrawRectPos(CFrame* frame, BRect& rect)
{
    CPage* page = frame != nullptr ? frame->m_pPage : nullptr;
    CFrameList* list = page != nullptr ? page->m_pSpecialList : nullptr;
    if (list == nullptr) {
        return;
    }
    for (CFrame* f = list->getFirst(); f != nullptr; f = list->getNext(f)) {
        if (f->m_nType != CFrame::kNote && f->m_nType != CFrame::kHeader && f->m_nType != CFrame::kFooter) {
            continue;
        }
        BRect reach = f->m_rcFrame;
        reach.InflateRect(f->m_rcDist.left, f->m_rcDist.top, f->m_rcDist.right, f->m_rcDist.bottom);
        BRect overlap;
        if (!overlap.IntersectRect(reach, rect)) {
            continue;
        }
        const bool vertical = frame->isVertical();
        if (f->m_nType == CFrame::kHeader) {
            if (!vertical && rect.top < overlap.bottom) {
                rect.top = overlap.bottom + 1;
            } else if (vertical && overlap.left < rect.right) {
                rect.right = overlap.left - 1;
            }
        } else if (!vertical && overlap.top < rect.bottom) {
            rect.bottom = overlap.top - 1;
        } else if (vertical && rect.left < overlap.right) {
            rect.left = overlap.right + 1;
        }
    }
}
