// Where a floating frame stands: the offsets kept from its horizontal and vertical
// references (page, page margin, paragraph, line, column), derived from its rectangle and
// turned back into a page rectangle from its anchor line.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

enum Reference : uint8_t { kPage = 0, kMargin = 1, kParagraph = 2, kLine = 3, kColumn = 4 };
constexpr int kTopAndBottom = 2;

FennikDoc* CurrentDoc(const CFrame* frame) { return theDOvizDoc != nullptr ? theDOvizDoc : frame->getDocument(); }

const CParaAtt* ParaOf(const FennikDoc* doc, const CLine* line)
{
    return doc != nullptr ? doc->paraAttArray.getAttr(line->m_nParaAttrID) : nullptr;
}

// The paragraph's indent at the line's start: its left indent, on the first line plus the
// first-line indent.
int32_t IndentAt(const CParaAtt* para, const CLine* line)
{
    if (para == nullptr) {
        return 0;
    }
    return para->leftIndent + (line->isParaStart() ? para->firstIndent : 0);
}

bool PositionsValid(const CLine* line) { return line->getStatus(CLine::kPositionsValid) != 0; }

int32_t FirstPosition(const CLine* line)
{
    return line->m_arPos.count() > 0 ? static_cast<int32_t>(line->m_arPos[0]) : 0;
}

bool AlignedRightOrCentre(const CParaAtt* para)
{
    return para != nullptr && (para->alignment() == 1 || para->alignment() == 2);
}

// The lines of a holder with vertical text alignment start lower: by the first line's gap.
int32_t VerticalAlignShift(const CFrame* holder)
{
    const CLine* first = holder->verticalAlign() != 0 ? holder->getFirstLine() : nullptr;
    return first != nullptr ? first->m_nAscent + first->m_nDescent - first->m_nBase : 0;
}

// A rectangle moved, size kept, to lie within [lo, hi] along one axis: the low edge first.
void KeepWithin(int32_t& low, int32_t& high, int32_t lo, int32_t hi)
{
    if (low < lo) {
        high += lo - low;
        low = lo;
    } else if (high > hi) {
        low -= high - hi;
        high = hi;
    }
}

}  // namespace

void CFrame::recalcOrgDistOfFrame()
{
    if (isInline()) {
        return;
    }
    FennikDoc* doc = CurrentDoc(this);
    const BRect& r = m_rcFrame;
    const CColumn* margins = m_pPage != nullptr ? &m_pPage->m_column : nullptr;
    CLine* paraLine = m_pAnchorLine != nullptr ? m_pAnchorLine->getStartLineOfParaInOneFrame() : nullptr;
    CFrame* holder = paraLine != nullptr ? paraLine->getFrame() : nullptr;

    CLine* outerLine = nullptr;
    int outerIndex = 0;
    CFrame* column =
        m_pAnchorLine != nullptr ? CTextProc::getParentBasicFrameOfFrame(this, &outerLine, &outerIndex) : nullptr;
    bool byColumn = column != nullptr && column->m_nType == kBasic;

    int horz = m_nHorzRel;
    if (horz == kColumn && byColumn) {
        m_nOffsetX = r.left - column->m_rcFrame.left;
    } else if (horz == kPage) {
        m_nOffsetX = r.left;
    } else if (horz == kMargin || horz == kColumn) {
        m_nOffsetX = r.left - (margins != nullptr ? margins->m_nLeft : 0);
    } else if (holder != nullptr) {
        const CParaAtt* para = ParaOf(doc, paraLine);
        bool wordCase = doc != nullptr && doc->isWordLayout() && horz == kParagraph && wrapType() == 0 &&
                        PositionsValid(paraLine) && paraLine->m_arPos.count() > 0 && !AlignedRightOrCentre(para);
        if (wordCase) {
            if (IndentAt(para, paraLine) == FirstPosition(paraLine)) {
                m_nOffsetX = r.left - holder->m_rcFrame.left;
            } else {
                m_nHorzRel = kPage;
                m_nOffsetX = r.left;
            }
        } else if (horz == kLine && PositionsValid(paraLine) && m_nAnchorPos < paraLine->m_arPos.count()) {
            m_nOffsetX = r.left - static_cast<int32_t>(paraLine->m_arPos[m_nAnchorPos]);
        } else {
            m_nOffsetX = r.left - holder->m_rcFrame.left;
        }
    }

    int vert = m_nVertRel;
    if (vert == kColumn && byColumn) {
        m_nOffsetY = r.top - column->m_rcFrame.top;
    } else if (vert == kPage) {
        m_nOffsetY = r.top;
    } else if (vert == kMargin || vert == kColumn) {
        m_nOffsetY = r.top - (margins != nullptr ? margins->m_nTop : 0);
    } else if (holder != nullptr) {
        const CLine* prev = paraLine->getPrevInFrame();
        int32_t y = r.top - holder->m_rcFrame.top;
        if (prev != nullptr) {
            y -= prev->m_nBase + CTextProc::getLineSpace(doc, prev, false, true);
        }
        y += holder->verticalAlign() != 0 && holder->getFirstLine() != nullptr ? -VerticalAlignShift(holder) : 0;
        FennikDoc* own = getDocument();
        if (own != nullptr && own->isWebLayout() && prev != nullptr && prev->isPageOrColBreak()) {
            y -= prev->getDownParaAnchorHgt(own) + paraLine->getMaxMinusDy(own);
        }
        m_nOffsetY = y;
    }
}

namespace {

// What both axes of a floating frame's place read of its anchor line.
struct AnchorPlace {
    FennikDoc* doc;
    CLine* line;
    CFrame* own;  // the anchor line's holder
    CPage* page;
    bool word;  // Word-compatible layout
};

// Left edge by a paragraph or line reference; false when the line it needs is missing.
bool LeftByText(const AnchorPlace& at, const CFrame* frame, int32_t& x)
{
    CLine* l = frame->m_nHorzRel == kParagraph ? at.line->getStartLineOfParaInOneFrame() : at.line;
    CFrame* holder = l != nullptr ? l->getFrame() : nullptr;
    if (holder == nullptr) {
        return false;
    }
    const int32_t w = frame->width();
    const CParaAtt* para = holder->getDocument() != nullptr ? ParaOf(at.doc, l) : nullptr;
    const int32_t indent = IndentAt(para, l);
    const int32_t left = holder->m_rcFrame.left;
    const int32_t inset = holder->m_rcInner.left;
    if (at.word && frame->m_nHorzRel == kParagraph) {
        int32_t b = left + l->m_nTopWork;
        if (frame->wrapType() == 0 && PositionsValid(l) && l->m_arPos.count() > 0 && !AlignedRightOrCentre(para)) {
            int32_t p0 = FirstPosition(l);
            b = indent == p0 ? left : left + p0;
        }
        x = b + frame->m_nOffsetX + inset;
    } else if (frame->m_nHorzRel == kLine && PositionsValid(l)) {
        bool past =
            l->m_arPos.count() > frame->m_nAnchorPos && static_cast<int32_t>(l->m_arPos[frame->m_nAnchorPos]) > indent;
        x = past ? left + static_cast<int32_t>(l->m_arPos[frame->m_nAnchorPos]) + frame->m_nOffsetX
                 : left + frame->m_nOffsetX + inset;
    } else if (frame->m_nHorzRel == kLine && frame->m_nOffsetX == CFrame::kCentreOnHolderOffset &&
               w > holder->width()) {
        x = left - (w - holder->width()) / 2;
    } else {
        x = left + frame->m_nOffsetX + inset;
    }
    if (at.word && frame->m_nHorzRel == kParagraph && at.page != nullptr) {
        // Kept on the paper by its edge to edge extent: a frame whose right edge is the
        // paper's edge stands on the paper.
        const int32_t paper = at.page->m_paper.m_nWidth;
        const int32_t extent = frame->m_rcFrame.right - frame->m_rcFrame.left;
        x = x < 0 ? 0 : x;
        x = x + extent > paper ? paper - extent : x;
    }
    // Shapes are not built here: the holder has no outline to keep clear of.
    const int32_t halfOutline = 0;
    if (frame->alignCode() == 1) {
        x = left + halfOutline + at.line->getLeftAlignWidth(at.doc, frame->m_nAnchorPos);
    } else if (frame->alignCode() == 2) {
        x = holder->m_rcFrame.right - halfOutline - w;
    }
    return true;
}

bool AnchorLeft(const AnchorPlace& at, const CFrame* frame, int32_t& x)
{
    switch (frame->m_nHorzRel) {
        case kPage: x = frame->m_nOffsetX; return true;
        case kMargin: x = (at.page != nullptr ? at.page->m_column.m_nLeft : 0) + frame->m_nOffsetX; return true;
        case kColumn: x = (at.own != nullptr ? at.own->m_rcFrame.left : 0) + frame->m_nOffsetX; return true;
        default: return LeftByText(at, frame, x);
    }
}

// Top edge by a paragraph or line reference: below the line before the paragraph, or at
// the holder's first line; false when the line it needs is missing.
bool TopByText(const AnchorPlace& at, const CFrame* frame, int32_t& y)
{
    CLine* l = frame->m_nVertRel == kParagraph ? at.line->getStartLineOfParaInOneFrame() : at.line;
    CFrame* holder = l != nullptr ? l->getFrame() : nullptr;
    if (holder == nullptr) {
        return false;
    }
    const CLine* prev = l->getPrevInFrame();
    if (prev == nullptr) {
        y = holder->m_rcFrame.top;
        if ((holder->m_nType == CFrame::kBasic || holder->verticalAlign() != 0) && !l->isDirty() &&
            !l->isRunAroundObject(at.doc)) {
            y = holder->m_rcFrame.top + l->m_nBase - l->m_nDescent - l->m_nAscent;
        }
        y += frame->m_nOffsetY;
        return true;
    }
    y = holder->m_rcFrame.top + prev->m_nBase + CTextProc::getLineSpace(at.doc, prev, false, true);
    y += VerticalAlignShift(holder);
    FennikDoc* pageDoc =
        at.page != nullptr && at.page->m_pPageArray != nullptr ? at.page->m_pPageArray->m_pDoc : nullptr;
    if (pageDoc != nullptr && pageDoc->isWebLayout() && prev->isPageOrColBreak()) {
        y += prev->getDownParaAnchorHgt(pageDoc) + l->getMaxMinusDy(pageDoc);
    }
    if (!(frame->m_nOffsetY < 0 && frame->wrapType() == kTopAndBottom)) {
        y += frame->m_nOffsetY;
    }
    return true;
}

bool AnchorTop(const AnchorPlace& at, const CFrame* frame, int32_t& y)
{
    const bool basicHolder = at.own != nullptr && at.own->m_nType == CFrame::kBasic;
    const int32_t header =
        basicHolder && at.page != nullptr ? CTextProc::getOverlapHeightWithHeader(at.page, at.own) : 0;
    switch (frame->m_nVertRel) {
        case kPage: y = frame->m_nOffsetY; return true;
        case kMargin:
            y = header > 0 ? at.own->m_rcFrame.top + header + frame->m_nOffsetY
                           : (at.page != nullptr ? at.page->m_column.m_nTop : 0) + frame->m_nOffsetY;
            return true;
        case kColumn:
            y = header > 0 ? at.own->m_rcFrame.top + header + frame->m_nOffsetY
                           : (at.own != nullptr ? at.own->m_rcFrame.top : 0) + frame->m_nOffsetY;
            return true;
        default: return TopByText(at, frame, y);
    }
}

// In Word-compatible layout a wrapping picture stays inside its cell, or on the paper; one
// pulled up onto the paper is listed where it is drawn, so that the text keeps clear of it
// there rather than where its anchor put it.
void KeepPictureInside(const AnchorPlace& at, CFrame* frame, BRect& rect)
{
    if (!at.word || !frame->isPictureFrame() || frame->wrapType() == 0 || at.own == nullptr) {
        return;
    }
    const BRect& cell = at.own->m_rcFrame;
    if (at.own->m_nType == CFrame::kCell) {
        KeepWithin(rect.left, rect.right, cell.left, cell.right);
        KeepWithin(rect.top, rect.bottom, cell.top, cell.bottom);
        return;
    }
    if (at.own->m_nType != CFrame::kBasic || at.page == nullptr) {
        return;
    }
    KeepWithin(rect.left, rect.right, 0, at.page->m_paper.m_nWidth);
    const int32_t asked = rect.bottom;
    KeepWithin(rect.top, rect.bottom, 0, at.page->m_paper.m_nHeight);
    if (rect.bottom < asked) {
        const BRect before = frame->m_rcFrame;
        frame->setFrameRect(rect, false);
        CTextProc::addOneRunAround(at.page, frame);
        frame->setFrameRect(before, false);
    }
}

// A frame kept inside its anchor frame moves down to its top, then right to its left.
void KeepInsideAnchorFrame(const CFrame* own, BRect& rect)
{
    if (rect.top < own->m_rcFrame.top) {
        rect.Move(0, own->m_rcFrame.top - rect.top);
    }
    if (rect.left < own->m_rcFrame.left) {
        rect.Move(own->m_rcFrame.left - rect.left, 0);
    }
}

}  // namespace

BRect CLine::getPageRectOfParaAnchor(CFrame* frame, char withDistances)
{
    if (frame == nullptr) {
        return BRect();
    }
    FennikDoc* doc = CurrentDoc(frame);
    const AnchorPlace at{doc, this, getFrame(), getPage(), doc != nullptr && doc->isWordLayout()};
    int32_t x = 0;
    int32_t y = 0;
    if (!AnchorLeft(at, frame, x) || !AnchorTop(at, frame, y)) {
        return BRect();
    }
    // The frame's own extent: inclusive edges, so a rectangle given back is the same size.
    BRect rect(x, y, x + frame->m_rcFrame.right - frame->m_rcFrame.left,
               y + frame->m_rcFrame.bottom - frame->m_rcFrame.top);
    KeepPictureInside(at, frame, rect);
    if (withDistances != 0) {
        rect.left -= frame->m_rcDist.left;
        rect.top -= frame->m_rcDist.top;
        rect.right += frame->m_rcDist.right;
        rect.bottom += frame->m_rcDist.bottom;
    }
    if (doc != nullptr && doc->isHwpLayout() && frame->m_nVertRel == kParagraph) {
        checkPageRunAroundForParaObject(doc, rect);
    }
    if (frame->keepsInsideAnchorFrame() && at.own != nullptr) {
        KeepInsideAnchorFrame(at.own, rect);
    }
    return rect;
}

int CFrame::getPageRectOfParaAnchor(FennikDoc*, BRect& rect)
{
    // Tables hold no cells here, so there is no first cell line to look into; a table of
    // 200 twips or more is refused before its cells would be read.
    (void)rect;
    return 0;
}
