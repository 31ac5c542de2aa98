// A page's number drawn in its top or bottom margin as its numbering item says: centred,
// right, or by the page's face, in the item's font.
#include <algorithm>

#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"
#include "wordproc/page_setup.h"

namespace {

constexpr int kDrawnNumberBytes = 20;
constexpr int32_t kBoxExtra = 40;
constexpr int32_t kLeast = 4;

int32_t Size(const CPageNumItem& item) { return item.m_nSize < 1 ? 200 : item.m_nSize; }

void SetUpFont(BFont& font, const CPageNumItem& item, int32_t height)
{
    if (item.faceLength() > 0) {
        font.setFontName(item.m_szFont, item.faceLength());
    }
    font.setFontSize(height, 1000);
    font.setBold((item.m_nAttr & 0x8000) != 0 ? 1 : 0);
    font.setItalic((item.m_nAttr & 0x4000) != 0 ? 1 : 0);
    font.setFontOutline((item.m_nAttr & 0x0080) != 0 ? 1 : 0);
    font.setFontEmboss((item.m_nAttr & 0x0008) != 0 ? 1 : 0);
    font.setFontEngrave((item.m_nAttr & 0x0004) != 0 ? 1 : 0);
    font.setFontColor(static_cast<uint32_t>(item.m_nColor));
    font.setFontWidthRatio(100);
}

}  // namespace

bool CPagination::numberOnLeft(int page, uint8_t align) const
{
    const bool even = m_bFaces != 0 ? getCurrentFace(page) != 1 : page % 2 == 0;
    return align == 3 ? even : !even;
}

void CPage::drawPageNum(TqDC* dc, CDrawUnit& unit, const BRect& pageRect)
{
    FennikDoc* doc = m_pPageArray != nullptr ? m_pPageArray->m_pDoc : nullptr;
    if (dc == nullptr || doc == nullptr || doc->isWebLayout() || doc->getDrawPageNum(m_nPageNum) < 1) {
        return;
    }
    const CPageNumItem* item = doc->pagination.getItemOfCurPage(m_nPageNum);
    if (item == nullptr || (item->m_nFlags & 1) == 0) {
        return;
    }
    char text[kDrawnNumberBytes] = {};
    if (doc->getDrawPageNumString(m_nPageNum, text, kDrawnNumberBytes, item->m_chDash == CPageNumItem::kDash ? 1 : 0) <
        1) {
        return;
    }
    const int32_t top = unit.doc2LogicalDY(m_column.m_nTop, 0);
    const int32_t bottom = unit.doc2LogicalDY(m_column.m_nBottom, 0);
    const int32_t left = unit.doc2LogicalDX(m_column.m_nLeft, 0);
    const int32_t right = unit.doc2LogicalDX(m_column.m_nRight, 0);
    const int32_t s = Size(*item);
    const int32_t boxHeight = std::max(kLeast, unit.doc2LogicalDY(s + kBoxExtra, 0));
    const int32_t charHeight = std::max(kLeast, unit.doc2LogicalDY(s, 0));
    const int32_t distance = unit.doc2LogicalDY(item->m_nDistance, 0);
    BFont font;
    SetUpFont(font, *item, charHeight);
    const BString number(text);
    const int32_t w = std::max(0, font.getStringWidthExactEx(&number));
    const int32_t y = item->m_nVPos == 2 || item->m_nVPos == 6 ? pageRect.bottom - bottom + distance
                                                               : pageRect.top + top - distance - boxHeight;
    int32_t x = pageRect.left + left;
    if (item->m_nAlign == 1) {
        x = pageRect.left + left + (pageRect.GetWidth() - left - right) / 2 - w / 2;
    } else if (item->m_nAlign == 2) {
        x = pageRect.right - right - w;
    } else if (item->m_nAlign == 3 || item->m_nAlign == 4) {
        x = doc->pagination.numberOnLeft(m_nPageNum, item->m_nAlign) ? pageRect.left + left
                                                                     : pageRect.right - right - w;
    }
    BRect box(x, y, x + w, y + boxHeight);
    if (box.GetWidth() <= 0) {
        box.right = box.left + w;
    }
    if (box.GetHeight() <= 0) {
        box.bottom = box.top + charHeight;
    }
    BFont* previous = dc->setFont(&font);
    dc->drawChars(number, box.left + (box.GetWidth() - w) / 2, box.top + (box.GetHeight() - charHeight) / 2, nullptr);
    dc->setFont(previous);
}
