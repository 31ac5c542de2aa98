// What a page's set-up adds to its viewer page: the page number in its margin, and the
// separator lines between column regions and between columns.
#include <algorithm>
#include <cstdlib>

#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kExportedNumberBytes = 261;  // a text line holds at most 260 characters

}  // namespace

void CKDWExport::SetPageNum(KDWPage* viewerPage, CPage* page)
{
    FennikDoc* doc = theDOvizDoc;
    if (viewerPage == nullptr || page == nullptr || doc == nullptr || doc->getDrawPageNum(page->m_nPageNum) < 1) {
        return;
    }
    const CPageNumItem* item = doc->pagination.getItemOfCurPage(page->m_nPageNum);
    if (item == nullptr || (item->m_nFlags & 1) == 0) {
        return;
    }
    char text[kExportedNumberBytes] = {};
    const int dashes = item->m_chDash == CPageNumItem::kDash ? 1 : 0;
    if (item->makeItemString(text, kExportedNumberBytes, doc->getDrawPageNum(page->m_nPageNum), dashes, dashes) < 1) {
        return;
    }
    // The face field has no terminator of its own when it is full.
    char16_t face[CPageNumItem::kFaceUnits + 1] = {};
    std::copy_n(item->m_szFont, item->faceLength(), face);
    CTextAtt att;
    att.init();
    const auto font = static_cast<uint16_t>(std::abs(doc->fontArray.getFontID(face)));
    const auto size = static_cast<uint16_t>(item->m_nSize > 0 ? item->m_nSize : 200);
    att.hanFontId = att.engFontId = font;
    att.hanSize = att.engSize = size;
    att.styleBits = item->m_nAttr;
    att.textColor = static_cast<uint32_t>(item->m_nColor);
    const int32_t width =
        CTextProc::getStringWidth(doc, text, font, size, CTextProc::getStringWidthStyle(item->m_nAttr), 100, 0);
    const CColumn& c = page->m_column;
    const int32_t paperWidth = page->m_paper.m_nWidth;
    const int32_t y = item->m_nVPos == 2 || item->m_nVPos == 6
                          ? page->m_paper.m_nHeight + size + item->m_nDistance - c.m_nBottom
                          : c.m_nTop - size - item->m_nDistance;
    int32_t x = c.m_nLeft;
    if (item->m_nAlign == 1) {
        x = (paperWidth - width) / 2;
    } else if (item->m_nAlign == 2) {
        x = paperWidth - c.m_nRight - width;
    } else if (item->m_nAlign == 3 || item->m_nAlign == 4) {
        x = doc->pagination.numberOnLeft(page->m_nPageNum, item->m_nAlign) ? c.m_nLeft
                                                                           : paperWidth - c.m_nRight - width;
    }
    auto* line = static_cast<KDWTextLine*>(AddRecord(viewerPage, kKDWTextLine));
    if (line == nullptr) {
        return;
    }
    line->x = x;
    line->y = y;
    line->width = width;
    line->height = size;
    KDWText* run = AddRun(line);
    if (run == nullptr) {
        return;
    }
    run->fontId = GetFontIndex(&att, 0);
    run->linkId = -1;
    for (const char* p = text; *p != '\0' && AddChar(run, static_cast<uint8_t>(*p)); ++p) {
    }
}

void CKDWExport::SetColumnLine(KDWPage* viewerPage, CPage* page)
{
    if (viewerPage == nullptr || page == nullptr) {
        return;
    }
    const CColumn& c = page->m_column;
    const int regions = c.getRegionCount();
    if (regions == 0 || c.columnCount(0) == 0) {
        return;
    }
    BRect body;
    page->getBasicBoundary(body);
    // Both separators take the layout's one line width.
    const auto width = static_cast<uint16_t>(c.m_nColLineWidth);
    BPoint a;
    BPoint b;
    if (regions > 1 && c.m_nRgnLineColor != -1 && width != 0) {
        for (int i = 0; i + 1 < regions; ++i) {
            if (c.getLinePositionRgn(i, page->m_paper, a, b) != 0 && a.y > body.top && a.y < body.bottom) {
                SetDrawLine(viewerPage, std::max(a.x, body.left), a.y, std::min(b.x, body.right), b.y,
                            c.m_nRgnLineColor, width, static_cast<int8_t>(c.m_rgnLineStyle), 1);
            }
        }
    }
    if (c.m_nColLineColor == -1 || width == 0) {
        return;
    }
    for (int i = 0; i < regions; ++i) {
        for (int j = 0; j + 1 < c.columnCount(i); ++j) {
            if (c.getLinePositionCol(i, j, page->m_paper, a, b) != 0 && a.x > body.left && a.x < body.right) {
                SetDrawLine(viewerPage, a.x, std::max(a.y, body.top), b.x, std::min(b.y, body.bottom),
                            c.m_nColLineColor, width, 1, static_cast<int8_t>(c.m_colLineStyle));
            }
        }
    }
}
