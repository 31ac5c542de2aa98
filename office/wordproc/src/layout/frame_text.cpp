// A frame's text as a whole: where its lines stand vertically (top, centre, bottom), how
// tall it is, and text boxes stretched to the page foot and shortened back to their text.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

uint8_t g_bZadStretchFlag = 0;

namespace {

// A slide text box grows by this much at a time.
constexpr int32_t kSlideStretchStep = 4000;
// The strip redrawn after a box changed its size reaches this far beyond the edge.
constexpr int32_t kRedrawMargin = 120;

// The first and last lines of a frame, when both are placed.
bool PlacedEnds(const CFrame* frame, CLine*& first, CLine*& last)
{
    first = frame != nullptr ? frame->getFirstLine() : nullptr;
    last = frame != nullptr ? frame->getLastLine() : nullptr;
    return first != nullptr && !first->isOverFrame() && !last->isOverFrame();
}

CLine* LastPlacedLine(const CFrame* frame)
{
    CLine* line = frame->getLastLine();
    while (line != nullptr && line->isOverFrame()) {
        line = line->getPrevInFrame();
    }
    return line;
}

int32_t TopOf(const CLine* line) { return line->m_nBase - line->m_nAscent; }

void ShiftLines(CFrame* frame, int32_t by)
{
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        line->m_nBase += by;
        line->m_bMoved = 1;
    }
}

void Invalidate(FennikDoc* doc, const BRect& strip)
{
    const BRect none(0, 0, 0, 0);
    if (doc->invalidArea == none || doc->invalidArea.IsEmpty()) {
        doc->invalidArea = strip;
    } else {
        doc->invalidArea.Union(strip);
    }
}

FennikDoc* DocumentOf(const CPage* page)
{
    return page != nullptr && page->m_pPageArray != nullptr ? page->m_pPageArray->m_pDoc : nullptr;
}

}  // namespace

int CTextProc::arrangeLineTopPos(FennikDoc* doc, CFrame* frame, int)
{
    CLine* first = nullptr;
    CLine* last = nullptr;
    if (doc == nullptr || !PlacedEnds(frame, first, last)) {
        return 0;
    }
    int32_t by = frame->textTopInset() - TopOf(first);
    if (by == 0) {
        return 0;
    }
    ShiftLines(frame, by);
    return 1;
}

void CTextProc::chkSumLineHgtForHWP(FennikDoc* doc, const CFrame* frame, const CLine* first, const CLine* last,
                                    int32_t top, int32_t& height)
{
    if (doc == nullptr || frame == nullptr || frame->isVertical() || first == nullptr) {
        return;
    }
    for (const CLine* line = first; line != nullptr; line = line->getNextInFrame()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            const CFrame* object = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
            // Floating objects placed from their paragraph reach below the text.
            if (object == nullptr || object->isInline() || object->m_nVertRel != 2) {
                continue;
            }
            int32_t reach = line->m_nBase + object->m_nOffsetY + object->height() - line->m_nAscent - top;
            height = reach > height ? reach : height;
        }
        if (line == last) {
            break;
        }
    }
}

int CTextProc::arrangeLinePos(FennikDoc* doc, CFrame* frame, int)
{
    CLine* first = nullptr;
    CLine* last = nullptr;
    if (doc == nullptr || !PlacedEnds(frame, first, last) || frame->verticalAlign() == 0) {
        return 0;
    }
    int32_t top = TopOf(first);
    int32_t height = getArrangedHeightInFrame(frame, last) - top;
    if (doc->isWordLayout() || doc->isHwpLayout()) {
        chkSumLineHgtForHWP(doc, frame, first, last, top, height);
    }
    int32_t room = frame->textExtent() - frame->textTopInset() - frame->textBottomInset();
    // A text box's text taller than the box keeps its lines; a cell's is aligned all the same.
    if (frame->m_nType != CFrame::kCell && height >= room && !doc->isSlideDoc()) {
        return 0;
    }
    int align = frame->verticalAlign();
    int32_t offset = align == 1 ? (room - height) / 2 : align == 2 ? room - height : 0;
    int32_t by = offset + frame->textTopInset() - top;
    if (by == 0) {
        return 0;
    }
    ShiftLines(frame, by);
    return 1;
}

int32_t CTextProc::getTextHeight(FennikDoc* doc, const CFrame* frame, int overFrame)
{
    CLine* first = frame != nullptr ? frame->getFirstLine() : nullptr;
    if (doc == nullptr || first == nullptr || (first->isOverFrame() && overFrame == 0)) {
        return 0;
    }
    int32_t height = 0;
    if (CLine* last = LastPlacedLine(frame)) {
        int32_t top = TopOf(first);
        if (first->isParaStart() && frame->verticalAlign() == 0) {
            top -= doc->paraAttArray.getAttr(first->m_nParaAttrID)->spaceBefore;
            top = top < 0 ? 0 : top;
        }
        height = getArrangedHeightInFrame(frame, last) - top;
    }
    if (overFrame == 0) {
        return height;
    }
    // Lines over frame count by the height they last measured, or their first character's.
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        if (!line->isOverFrame() || line->getCharNum() == 0) {
            continue;
        }
        int32_t extent = line->m_nAscent + line->m_nDescent;
        int32_t size = getCharSize(doc, line, 0);
        height += (extent > size ? extent : size) + getLineSpace(doc, line, false, false);
    }
    return height;
}

int CTextProc::stretchTextFrame(CPage* page, CFrame* frame)
{
    FennikDoc* doc = DocumentOf(page);
    if (doc == nullptr || frame == nullptr) {
        return 0;
    }
    CLine* last = frame->getLastLine();
    if (frame->verticalAlign() != 0 && last != nullptr && last->isOverFrame()) {
        // Lines shifted down for the alignment may leave room above for the overflow.
        arrangeOverFrame(doc, frame);
        if (frame->getLastLine() != last || !last->isOverFrame()) {
            return 0;
        }
    }
    BRect& rect = frame->m_rcFrame;
    bool slide = doc->isSlideDoc();
    if (!frame->isVertical()) {
        int32_t foot = page->m_paper.m_nHeight - 1;
        if (slide && !frame->stretchesToPageEdge()) {
            foot = rect.bottom + kSlideStretchStep;
        }
        if (rect.bottom >= foot) {
            return 0;
        }
        rect.bottom = foot;
    } else {
        int32_t edge = slide ? rect.left - kSlideStretchStep : 0;
        if (rect.left <= edge) {
            return 0;
        }
        rect.left = edge;
    }
    g_bZadStretchFlag = 1;
    frame->setStretched(true);
    return 1;
}

int CTextProc::shortenTextFrame(CPage* page, CFrame* frame)
{
    FennikDoc* doc = DocumentOf(page);
    if (doc == nullptr || frame == nullptr || !frame->isStretched()) {
        return 0;
    }
    bool stretching = g_bZadStretchFlag != 0;
    g_bZadStretchFlag = 0;
    frame->setStretched(false);
    CLine* last = LastPlacedLine(frame);
    int32_t height = last != nullptr ? getArrangedHeightInFrame(frame, last) : frame->textTopInset();
    BRect& rect = frame->m_rcFrame;
    BRect strip = rect;
    if (!frame->isVertical()) {
        int32_t bottom = rect.top + frame->m_rcInner.bottom + height;
        if (bottom == rect.bottom) {
            return 0;
        }
        strip.top = stretching ? bottom - frame->m_rcInner.bottom : (bottom < rect.bottom ? bottom : rect.bottom);
        strip.bottom = stretching ? bottom : (bottom < rect.bottom ? rect.bottom : bottom);
        rect.bottom = bottom;
    } else {
        int32_t left = rect.right - frame->m_rcInner.left - height;
        if (left == rect.left) {
            return 0;
        }
        strip.left = stretching ? left : (left < rect.left ? left : rect.left);
        strip.right = stretching ? left + frame->m_rcInner.left : (left < rect.left ? rect.left : left);
        rect.left = left;
    }
    strip.InflateRect(kRedrawMargin, kRedrawMargin);
    Invalidate(doc, strip);
    return 1;
}
