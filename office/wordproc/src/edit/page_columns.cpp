// A page's basic text frames made anew from its columns, keeping the frame ids and every
// line of the old frames; a refused frame leaves the page as it was.
#include <algorithm>

#include "wordproc/app_static.h"
#include "wordproc/caret_text_place.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

void CCmdEngine::updateBasicFrameWithCV(CPage* page)
{
    if (document == nullptr || page == nullptr || page->m_pBasicList == nullptr) {
        return;
    }
    CFrameList old;
    old.insertAtTail(page->m_pBasicList);
    if (page->makeBasicFrameWithCV(document) == 0) {
        page->m_pBasicList->insertAtTail(&old);
        return;
    }
    CFrame* made = page->m_pBasicList->getFirst();
    for (CFrame* o = old.getFirst(); o != nullptr && made != nullptr; o = old.getNext(o)) {
        // The new frame stands in the old one's place: its id, and the id's ownership.
        document->releaseFrameId(made->m_nID);
        made->m_nID = o->m_nID;
        made->m_bOwnsId = o->m_bOwnsId;
        o->m_bOwnsId = false;
        made = page->m_pBasicList->getNext(made);
    }
    CFrame* first = page->m_pBasicList->getFirst();
    for (CFrame* o = old.getFirst(); o != nullptr; o = old.getNext(o)) {
        first->merge(o);
        forgetFrame(o, first);
    }
    for (CLine* line = first->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        line->setStatus(CLine::kDirty, 1);
    }
    if (caret.line != nullptr) {
        caret.setFrame(caret.line->getFrame());
    }
}

void CCmdEngine::forgetFrame(const CFrame* gone, CFrame* replacement)
{
    CFrame** held[] = {&caret.frame, &pressFrame,       &pressBaseFrame,  &objFrame,
                       &mouse.frame, &mouse.caretFrame, &mouse.groupFrame};
    for (CFrame** f : held) {
        if (*f == gone) {
            *f = replacement;
        }
    }
}

void CCmdEngine::setPaperColumn(int allPages, int count)
{
    // Column changes are undone once the undo engine records page set-ups.
    setPaperColumnEx(getCurrentPage(0), allPages, count);
}

void CCmdEngine::setPaperColumnEx(CPage* page, int allPages, int count)
{
    if (document == nullptr || (page == nullptr && allPages == 0)) {
        return;
    }
    CPageArray& pages = document->getEditingPageArray();
    const bool wasShown = caret.visible != 0;
    caret.hide();
    int from = 0;
    int last = 0;
    for (int n = 1; n <= static_cast<int>(pages.count()); ++n) {
        CPage* p = pages.getPage(n);
        if (p == nullptr || (allPages == 0 && p != page) || p->m_column.m_cols[0] == count) {
            continue;
        }
        if (p->m_column.resizeColumnByColNum(p, count) == 0) {
            continue;
        }
        updateBasicFrameWithCV(p);
        from = from == 0 ? n : from;
        last = n;
    }
    if (from != 0) {
        CLine* first = allPages != 0 ? pages.getPage(1)->getFirstLine() : pages.getPage(from)->getFirstLine();
        CLine* end = pages.getPage(last)->getLastLine();
        setWorkOrgCoord(pages, allPages != 0 ? 1 : from);
        setDocEndCoord();
        AppStatic().rearrange = 1;
        CTextProc::arrangeMarkingLines(document, first, end);
        AppStatic().rearrange = 0;
        setWorkOrgCoord(pages, 1);
        setDocEndCoord();
        invalidateView();
        document->setModifiedFlag(1);
        document->drawFlags &= static_cast<uint8_t>(~0x4);
    }
    if (wasShown) {
        caret.show();
    }
}

void CCmdEngine::wrapToWindow(int keepWidth)
{
    constexpr int32_t kWebPaperWidth = 11906;
    constexpr int32_t kMarginPixelsX = 10;
    constexpr int32_t kMarginPixelsY = 11;
    if (document == nullptr) {
        return;
    }
    CPage* page = document->getEditingPage(1);
    if (page == nullptr) {
        return;
    }
    const bool wasShown = caret.visible != 0;
    caret.hide();
    const CPage* main = document->bodyPages.getPage(1);
    page->m_paper.m_nWidth =
        keepWidth != 0 ? std::max(page->m_paper.m_nWidth, main != nullptr ? main->m_paper.m_nWidth : kWebPaperWidth)
                       : kWebPaperWidth;
    const int32_t mx = distanceLogical2DocX(kMarginPixelsX);
    const int32_t my = distanceLogical2DocY(kMarginPixelsY);
    page->m_column.initForWebPage(&page->m_paper, mx, my, mx, my);
    CFrame* body = page->getFirstBasic();
    if (keepWidth != 0 && body != nullptr) {
        const int32_t screen = std::min(distanceLogical2DocX(getClientArea().right), kWebPaperWidth);
        BRect rect = body->m_rcFrame;
        rect.left = mx;
        rect.top = my;
        rect.right = std::max(mx + 1, screen - mx);
        body->setFrameRect(rect, false);
    } else {
        updateBasicFrameWithCV(page);
    }
    setWorkOrgCoord(document->getEditingPageArray(), 1);
    setDocEndCoord();
    CLine* first = page->getFirstLine();
    for (CLine* line = first; line != nullptr; line = line->getNext()) {
        line->setStatus(CLine::kDirty, 1);
    }
    CaretTextPlace kept(*document, caret);
    AppStatic().rearrange = 1;
    CTextProc::arrangeMarkingLines(document, first, nullptr);
    AppStatic().rearrange = 0;
    kept.restore();
    if (wasShown) {
        caret.show();
    }
    document->drawFlags &= static_cast<uint8_t>(~0x4);
}
