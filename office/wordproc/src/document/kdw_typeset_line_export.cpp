// The separator lines of the page furniture in a viewer page: above the notes of a note
// frame (and of endnotes flowing in a body frame), below the page's first header, above its
// first footer. Each is one graph line with the separator's pen.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/typeset_info.h"

namespace {

struct Separator {
    bool shown;
    bool full;
    int32_t length;
    int32_t gap;
    const CSeparatorLine* line;
};

}  // namespace

void CKDWExport::SetTypesetLine(KDWPage* viewerPage, CPage* page, CFrame* frame)
{
    FennikDoc* doc = theDOvizDoc;
    if (viewerPage == nullptr || page == nullptr || frame == nullptr || doc == nullptr) {
        return;
    }
    const bool vertical = page->m_column.m_nTextDir == 1;
    const BRect& r = frame->m_rcFrame;
    const CColumn& c = page->m_column;
    const int32_t textWidth =
        vertical ? page->m_paper.m_nHeight - c.m_nTop - c.m_nBottom : page->m_paper.m_nWidth - c.m_nLeft - c.m_nRight;
    Separator s{};
    // Where the line starts across its direction: above (horizontal) or right of (vertical)
    // the notes; below or left of a header; above or right of a footer.
    int32_t across = 0;
    if (frame->m_nType == CFrame::kNote || frame->m_nType == CFrame::kBasic) {
        const CNote& n = frame->m_nType == CFrame::kNote ? doc->typesetInfo.m_footnote : doc->typesetInfo.m_endnote;
        s = {n.m_bSepShown != 0, n.m_bSepFull != 0, n.m_nSepLength, n.m_nSepGap, &n.m_sepLine};
        s.length = s.full ? (vertical ? r.bottom - r.top : r.right - r.left) : s.length;
        const int32_t half = s.line->m_nWidth / 2;
        across = vertical ? r.right + s.gap + half : r.top - s.gap - half;
    } else if ((frame->m_nType == CFrame::kHeader && frame == page->getFirstHeaderFrame()) ||
               (frame->m_nType == CFrame::kFooter && frame == page->getFirstFooterFrame())) {
        const bool header = frame->m_nType == CFrame::kHeader;
        const CHeaderFooter& h = header ? page->m_header : page->m_footer;
        s = {h.m_bSepShown != 0, h.m_bSepFull != 0, h.m_nSepLength, h.m_nSepOffset, &h.m_sepLine};
        s.length = s.full ? textWidth : s.length;
        const int32_t half = s.line->m_nWidth / 2;
        if (header) {
            across = vertical ? r.left - s.gap - half : r.bottom + s.gap + half;
        } else {
            across = vertical ? r.right + s.gap + half : r.top - s.gap - half;
        }
    } else {
        return;
    }
    if (!s.shown) {
        return;
    }
    const CSeparatorLine& pen = *s.line;
    if (vertical) {
        SetDrawLine(viewerPage, across, r.top, across, r.top + s.length, pen.m_nColor,
                    static_cast<uint16_t>(pen.m_nWidth), static_cast<int8_t>(pen.m_nLineStyle),
                    static_cast<int8_t>(pen.m_nPenType));
    } else {
        SetDrawLine(viewerPage, r.left, across, r.left + s.length, across, pen.m_nColor,
                    static_cast<uint16_t>(pen.m_nWidth), static_cast<int8_t>(pen.m_nLineStyle),
                    static_cast<int8_t>(pen.m_nPenType));
    }
}
