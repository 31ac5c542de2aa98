// Floating objects placed by the page or its margins switched to their paragraph and back,
// so that they keep their place while the page geometry is not the printed one.
#include "wordproc/bookmark.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

// m_flags2: the reference changeAnchorPageToPara replaced.
constexpr uint32_t kHorzWasPage = 0x1;
constexpr uint32_t kVertWasPage = 0x2;
constexpr uint32_t kHorzWasMargin = 0x4;
constexpr uint32_t kVertWasMargin = 0x8;
constexpr uint8_t kParagraphReference = 2;

bool ByPageOrMargin(uint8_t reference) { return reference == 0 || reference == 1; }

// The line the frame follows: its anchor line, else the text under its corner.
CLine* LineOfFrame(const CFrame* frame)
{
    if (frame->m_pAnchorLine != nullptr) {
        return frame->m_pAnchorLine;
    }
    CLocation at;
    return frame->getLocation(at, 0, 1) != 0 ? at.line : nullptr;
}

// The edges of the page's area inside its margins; 0 without page.
BRect InsideMargins(const CFrame* frame)
{
    BRect area(0, 0, 0, 0);
    if (frame->m_pPage != nullptr) {
        frame->m_pPage->getBasicBoundary(area);
    }
    return area;
}

}  // namespace

void FennikDoc::changeAnchorPageToPara()
{
    for (CFrame* f = frameList.getFirst(); f != nullptr; f = frameList.getNext(f)) {
        if (f->isInline()) {
            continue;
        }
        CLine* line = nullptr;
        if (ByPageOrMargin(f->m_nHorzRel) && (line = LineOfFrame(f)) != nullptr) {
            CLine* start = line->getStartLineOfParaInOneFrame();
            CFrame* holder = start->getFrame();
            f->m_flags2 |= f->m_nHorzRel == 0 ? kHorzWasPage : kHorzWasMargin;
            f->m_nOffsetX = f->m_rcFrame.left - holder->m_rcFrame.left;
            f->m_nHorzRel = kParagraphReference;
        }
        if (!ByPageOrMargin(f->m_nVertRel)) {
            continue;
        }
        line = line != nullptr ? line : LineOfFrame(f);
        if (line == nullptr) {
            continue;
        }
        CLine* start = line->getStartLineOfParaInOneFrame();
        CFrame* holder = start->getFrame();
        const CLine* prev = start->getPrevInFrame();
        if (prev != nullptr) {
            f->m_nOffsetY = f->m_rcFrame.top - holder->m_rcFrame.top - prev->m_nBase -
                            CTextProc::getLineSpace(this, prev, false, true);
        } else {
            f->m_nOffsetY =
                f->m_rcFrame.top + start->m_nAscent + start->m_nDescent - start->m_nBase - holder->m_rcFrame.top;
        }
        f->m_flags2 |= f->m_nVertRel == 0 ? kVertWasPage : kVertWasMargin;
        f->m_nVertRel = kParagraphReference;
    }
}

void FennikDoc::restoreAnchorPage()
{
    for (CFrame* f = frameList.getFirst(); f != nullptr; f = frameList.getNext(f)) {
        if (f->m_nHorzRel == kParagraphReference) {
            if ((f->m_flags2 & kHorzWasPage) != 0) {
                f->m_nOffsetX = f->m_rcFrame.left;
                f->m_nHorzRel = 0;
                f->m_flags2 &= ~kHorzWasPage;
            } else if ((f->m_flags2 & kHorzWasMargin) != 0) {
                f->m_nOffsetX = f->m_rcFrame.left - InsideMargins(f).left;
                f->m_nHorzRel = 1;
                f->m_flags2 &= ~kHorzWasMargin;
            }
        }
        if (f->m_nVertRel == kParagraphReference) {
            if ((f->m_flags2 & kVertWasPage) != 0) {
                f->m_nOffsetY = f->m_rcFrame.top;
                f->m_nVertRel = 0;
                f->m_flags2 &= ~kVertWasPage;
            } else if ((f->m_flags2 & kVertWasMargin) != 0) {
                f->m_nOffsetY = f->m_rcFrame.top - InsideMargins(f).top;
                f->m_nVertRel = 1;
                f->m_flags2 &= ~kVertWasMargin;
            }
        }
    }
}
