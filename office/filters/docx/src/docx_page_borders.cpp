// Page borders: each side of a section's w:pgBorders a line 500 twips inside the page's edge,
// drawn from the master page the section's pages follow.
#include <algorithm>
#include <memory>

#include "docx/docx_conv.h"
#include "docx/docx_section.h"
#include "docx/docx_util.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace {

constexpr int32_t kPageBorderInset = 500;

struct BorderLine {
    BPoint from;
    BPoint to;
};

// The line of a side (top, left, bottom, right, as the section holds them) of a border w
// twips wide on a page of that size: each runs w past the corners, so that they meet.
BorderLine LineOfSide(int side, int32_t width, int32_t height, int32_t w)
{
    const int32_t near = kPageBorderInset;
    const int32_t right = width - kPageBorderInset;
    const int32_t bottom = height - kPageBorderInset;
    switch (side) {
        case 0: return {BPoint(near - w, near), BPoint(right + w, near)};
        case 1: return {BPoint(near, near - w), BPoint(near, bottom + w)};
        case 2: return {BPoint(near - w, bottom), BPoint(right + w, bottom)};
        default: return {BPoint(right, near - w), BPoint(right, bottom + w)};
    }
}

// The pen's dash index of a context line style `getLineStyle` gives (1 solid, 2 dotted, 4
// dashed, 5 dash-dot, 9 dash-dot-dot); solid for any other.
uint8_t PenDash(int style)
{
    static constexpr int kStyles[] = {1, 2, 4, 5, 9};
    for (uint8_t i = 0; i < 5; ++i) {
        if (kStyles[i] == style) {
            return static_cast<uint8_t>(i + 1);
        }
    }
    return 1;
}

}  // namespace

bool CDocxConv::hasPageBorders(const CDocxSection& section)
{
    return std::any_of(std::begin(section.pageBorders), std::end(section.pageBorders),
                       [](const CDocxBorder* b) { return b != nullptr && b->isVisible(); });
}

bool CDocxConv::createPageBorders(CPage* master, const CDocxSection& section)
{
    const int32_t width = master->m_paper.m_nWidth;
    const int32_t height = master->m_paper.m_nHeight;
    for (int side = 0; side < 4; ++side) {
        const CDocxBorder* b = section.pageBorders[side];
        if (b == nullptr || !b->isVisible()) {
            continue;
        }
        const int32_t w = borderWidth(*b);
        const BorderLine line = LineOfSide(side, width, height, w);
        std::unique_ptr<CFrame> frame(new CFrame());
        auto* drawn = new CDrawLine();
        if (frame == nullptr || drawn == nullptr) {
            delete drawn;
            return false;
        }
        frame->m_nType = CFrame::kLine;
        frame->setDrawObj(drawn);
        frame->m_rcFrame.left = std::min(line.from.x, line.to.x);
        frame->m_rcFrame.top = std::min(line.from.y, line.to.y);
        frame->m_rcFrame.right = std::max(line.from.x, line.to.x) + 1;
        frame->m_rcFrame.bottom = std::max(line.from.y, line.to.y) + 1;
        drawn->setCoordinate(BPoint(0, 0), BPoint(frame->m_rcFrame.right - frame->m_rcFrame.left - 1,
                                                  frame->m_rcFrame.bottom - frame->m_rcFrame.top - 1));
        int style = 1;
        int second = 1;
        getLineStyle(b->value, style, second);
        drawn->m_Pen.m_nWidth = w;
        drawn->m_Pen.m_nColor = CDocxUtil::getColor(b->color);
        drawn->m_Pen.m_nLineKind = static_cast<uint8_t>(second);
        drawn->m_Pen.m_nLineStyle = PenDash(style);
        if (doc->assignFrameId(frame.get()) == 0) {
            return false;
        }
        frame->m_nOrgID = frame->m_nID;
        frame->m_nPageNum = master->m_nPageNum;
        frame->m_pPage = master;
        doc->masterFrameList.insertAtTail(frame.release());
    }
    return true;
}

int32_t CDocxConv::masterPageFor(const CDocxSection& section)
{
    // A section without borders after one with them needs a master page of its own as well.
    if (!hasPageBorders(section) && !bordersSeen) {
        return 1;
    }
    bordersSeen = true;
    auto page = std::make_unique<CPage>(&doc->masterPages);
    if (page == nullptr || !page->complete()) {
        return -1;
    }
    page->m_paper.m_nWidth = pagedSize(section.pageWidth);
    page->m_paper.m_nHeight = pagedSize(section.pageHeight);
    if (doc->masterPages.Add(page.get()) == 0) {
        return -1;
    }
    CPage* master = page.release();
    return createPageBorders(master, section) ? master->m_nPageNum : -1;
}
