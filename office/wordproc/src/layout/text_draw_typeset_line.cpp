// The separator lines of notes, headers and footers drawn on screen: above the notes, below
// the page's first header, above its first footer, each only when its settings show one.
#include <algorithm>

#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kScreenSeparatorLength = 1000;

void DrawAt(TqDC* dc, CDrawUnit& unit, int32_t x, int32_t y, int32_t length, const CSeparatorLine& pen)
{
    const int32_t width = std::max(1, unit.doc2LogicalDX(pen.m_nWidth, 0));
    CDrawObj::drawLine(dc, unit.doc2LogicalX(x, 1), unit.doc2LogicalY(y, 1), unit.doc2LogicalX(x + length, 1),
                       unit.doc2LogicalY(y, 1), pen.m_nLineStyle, width, static_cast<uint32_t>(pen.m_nColor));
}

}  // namespace

void CTextProc::drawTypesetLine(Painter*, TqDC* dc, CDrawUnit& unit, CFrame* frame, int, int32_t y)
{
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : nullptr;
    CPage* page = frame != nullptr ? frame->m_pPage : nullptr;
    if (doc == nullptr || page == nullptr || dc == nullptr || frame->isVertical()) {
        return;
    }
    const BRect& r = frame->m_rcFrame;
    if (frame->m_nType == CFrame::kNote || frame->m_nType == CFrame::kBasic) {
        const CNote& option =
            frame->m_nType == CFrame::kNote ? doc->typesetInfo.m_footnote : doc->typesetInfo.m_endnote;
        // A body frame carries the endnotes' separator only where they start.
        const CLine* first = frame->getFirstLine();
        if (option.m_bSepShown == 0 || option.m_sepLine.m_nColor == -1 ||
            (frame->m_nType == CFrame::kBasic && (first == nullptr || first->m_nNoteNum == 0))) {
            return;
        }
        const int32_t at = y > 0 ? y : r.top - option.m_nSepGap - option.m_sepLine.m_nWidth / 2;
        DrawAt(dc, unit, r.left, at, option.m_nSepLength, option.m_sepLine);
        return;
    }
    const bool header = frame->m_nType == CFrame::kHeader;
    if ((header && frame != page->getFirstHeaderFrame()) ||
        (frame->m_nType == CFrame::kFooter && frame != page->getFirstFooterFrame()) ||
        (!header && frame->m_nType != CFrame::kFooter)) {
        return;
    }
    const CHeaderFooter& record = header ? page->m_header : page->m_footer;
    if (record.m_bSepShown == 0 || record.m_sepLine.m_nColor == -1) {
        return;
    }
    const int32_t half = record.m_sepLine.m_nWidth / 2;
    const int32_t at = header ? r.bottom + record.m_nBodyGap + half : r.top - record.m_nBodyGap - half;
    DrawAt(dc, unit, r.left, at, kScreenSeparatorLength, record.m_sepLine);
}
