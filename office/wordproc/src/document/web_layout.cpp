// Page 1 of the editing pages as one endless web page: its height and margins, widened for
// inline objects wider than its body, and the document's text reflowed to the viewer's width.
#include <algorithm>
#include <cstdint>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

int32_t ReflowRight(int32_t width)
{
    return width > FennikDoc::kReflowAllowance ? width - FennikDoc::kReflowAllowance : width;
}

}  // namespace

void FennikDoc::increasePageHgtWidForHTML(int full)
{
    CPage* page = getEditingPage(1);
    if (page == nullptr) {
        return;
    }
    // Grown by text that reached the foot of a shorter page, it keeps that height: cut back,
    // the text below would fall off the page.
    page->m_paper.m_nHeight = std::max(kWebPageHeight, page->m_paper.m_nHeight);
    CFrame* body = page->getFirstBasic();
    if (body == nullptr) {
        return;
    }
    const int32_t width = page->m_paper.m_nWidth;
    const int32_t height = page->m_paper.m_nHeight;
    if (full != 0) {
        page->m_column.initForWebPage(&page->m_paper, kWebMargin, kWebMargin, kWebMargin, kWebMargin);
        body->setFrameRect(BRect(kWebMargin, kWebMargin, width - kWebMargin, height - kWebMargin), false);
    } else {
        page->m_column.initForWebPage(&page->m_paper, kWebMargin, body->m_rcFrame.top, kWebMargin, kWebMargin);
        body->setFrameRect(
            BRect(body->m_rcFrame.left, body->m_rcFrame.top, body->m_rcFrame.right, height - 2 * kWebMargin), false);
    }
}

bool FennikDoc::growWebPageFor(const CFrame* frame)
{
    CPage* page = isWebLayout() ? getEditingPage(1) : nullptr;
    CFrame* body = page != nullptr ? page->getFirstBasic() : nullptr;
    if (body == nullptr || body != frame || page->m_paper.m_nHeight > INT32_MAX / 2 - kWebPageHeight) {
        return false;
    }
    page->m_paper.m_nHeight += kWebPageHeight;
    page->m_column.initForWebPage(&page->m_paper, page->m_column.m_nLeft, page->m_column.m_nTop,
                                  page->m_column.m_nRight, page->m_column.m_nBottom);
    BRect rect = body->m_rcFrame;
    rect.bottom += kWebPageHeight;
    body->setFrameRect(rect, false);
    cmdEngine.setDocEndCoord();
    return true;
}

void FennikDoc::checkPageWidthForHTML(int full)
{
    CPage* page = getEditingPage(1);
    CFrame* body = page != nullptr ? page->getFirstBasic() : nullptr;
    if (body == nullptr) {
        return;
    }
    int32_t widest = 0;
    for (CFrame* f = frameList.getFirst(); f != nullptr; f = frameList.getNext(f)) {
        if (f->isInline()) {
            widest = std::max(widest, f->width());
        }
    }
    const int32_t bodyWidth = body->width();
    if (widest > bodyWidth && htmlPageWidth == 0) {
        page->m_paper.m_nWidth += widest - bodyWidth;
    }
    const int32_t top = full != 0 ? kWebMargin : body->m_rcFrame.top;
    page->m_column.initForWebPage(&page->m_paper, kWebMargin, top, kWebMargin, kWebMargin);
    body->setFrameRect(BRect(body->m_rcFrame.left, body->m_rcFrame.top, body->m_rcFrame.right,
                             page->m_paper.m_nHeight - kWebMargin - top),
                       false);
}

void FennikDoc::moveAllLinesToWebPage()
{
    CPage* web = webPages.getPage(1);
    CFrame* frame = web != nullptr ? web->getFirstBasic() : nullptr;
    CLineList* list = frame != nullptr ? frame->lineList() : nullptr;
    if (list == nullptr) {
        return;
    }
    for (CLine* line = getFirstLineOfNormalPage(); line != nullptr;) {
        CLine* next = line->getNext();
        if (line->m_pLineList != list) {
            line->m_pLineList->unLink(line);
            list->insertAtTail(line);
        }
        line = next;
    }
}

int FennikDoc::changePageWidth()
{
    // The reflowed text is one endless page: a document laid out in pages first gathers its
    // text onto the web page, or what lies beyond page 1 would keep the old width.
    if (!isWebLayout()) {
        moveAllLinesToWebPage();
        stateFlags |= kWebLayout;
    }
    increasePageHgtWidForHTML(1);
    CLine* first = getFirstLine();
    CFrame* frame = first != nullptr ? first->getFrame() : nullptr;
    if (frame == nullptr) {
        return 0;
    }
    if (htmlPageWidth != 0) {
        BRect rect = frame->m_rcFrame;
        rect.right = ReflowRight(htmlPageWidth);
        frame->setFrameRect(rect, false);
    }
    adjustWidthOfAnchoredFrameInText(frame);
    // Every line is broken again at the new width: a pass over clean lines would stop at the
    // first paragraph that ends as it ended before.
    for (CLine* line = first; line != nullptr; line = line->getNext()) {
        line->setStatus(CLine::kDirty, 1);
    }
    CTextProc::arrangeMarkingLines(this, first, nullptr, 0, 0, 0);
    checkPageWidthForHTML(1);
    return 1;
}
