// What placing lines and objects reads of the frames anchored in a line: whether text must
// flow around one, the room left-aligned objects take, how far paragraph objects reach.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

// The frame of entry i when it is an anchor of the document's list.
CFrame* AnchoredAt(const FennikDoc* doc, const CLine* line, int i)
{
    const CCharSet* c = line->getCharSet(i);
    return c != nullptr && c->isAnchorLink() && doc != nullptr ? doc->frameList.getFrame(c->code) : nullptr;
}

// A line looked back over for objects reaching below a break: this one and 21 before it.
constexpr int kLinesLookedBack = 22;

}  // namespace

bool CLine::isRunAroundObject(const FennikDoc* doc) const
{
    if (getStatus(kAnchors) == 0) {
        return false;
    }
    for (int i = 0; i < getCharNum(); ++i) {
        const CFrame* f = AnchoredAt(doc, this, i);
        if (f != nullptr && !f->isInline() && f->wrapType() != 0) {
            return true;
        }
    }
    return false;
}

int32_t CLine::getLeftAlignWidth(FennikDoc* doc, int n) const
{
    int32_t width = 0;
    for (int i = 0; i < n && i < getCharNum(); ++i) {
        CFrame* f = AnchoredAt(doc, this, i);
        if (f == nullptr || !f->isInline() || f->alignCode() != 1) {
            continue;
        }
        CLine* first = f->isTextFrame() ? f->getFirstLine() : nullptr;
        if (first != nullptr && first->isDirty()) {
            CTextProc::arrangeOneFrame(doc, f);
        }
        width += f->width() + f->m_rcDist.left + f->m_rcDist.right;
    }
    return width;
}

int32_t CLine::getMaxMinusDy(const FennikDoc* doc) const
{
    int32_t most = 0;
    for (int i = 0; i + 1 < getCharNum(); ++i) {
        const CFrame* f = AnchoredAt(doc, this, i);
        if (f != nullptr && !f->isInline() && f->m_nVertRel == 2 && f->m_nOffsetY < most) {
            most = f->m_nOffsetY;
        }
    }
    return -most;
}

int32_t CLine::getDownParaAnchorHgt(FennikDoc* doc) const
{
    int32_t bottom = 0;
    bool found = false;
    const CLine* l = this;
    for (int k = 0; k < kLinesLookedBack && l != nullptr; ++k, l = l->getPrev()) {
        if (k > 0 && l->isPageOrColBreak()) {
            break;
        }
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CFrame* f = AnchoredAt(doc, l, i);
            if (f != nullptr && !f->isInline() && f->m_nVertRel == 2 && (!found || f->m_rcFrame.bottom > bottom)) {
                bottom = f->m_rcFrame.bottom;
                found = true;
            }
        }
    }
    const CFrame* holder = getFrame();
    if (!found || holder == nullptr) {
        return 0;
    }
    int32_t reach = bottom - (holder->m_rcFrame.top + m_nBase + CTextProc::getLineSpace(doc, this, false, true));
    return reach > 0 ? reach : 0;
}

void CLine::checkPageRunAroundForParaObject(const FennikDoc* doc, BRect& rect) const
{
    for (int i = 0; i < getCharNum(); ++i) {
        const CFrame* f = AnchoredAt(doc, this, i);
        if (f == nullptr || f->isInline() || f->wrapType() != 2 || f->m_nVertRel != 0) {
            continue;
        }
        int32_t top = f->m_nOffsetY;
        int32_t bottom = top + f->height();
        if (top <= rect.bottom && bottom >= rect.top && bottom > rect.top) {
            rect.Move(0, bottom - rect.top);
        }
    }
}
