// Headers and footers follow their text: they grow while their last line lies over the
// frame, up to half the paper less 720 twips, and shrink back to their text; a page's
// header or footer copied to another page, turned to that page's text direction.
#include <algorithm>
#include <memory>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/page_furniture.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kHalfPageLess = 720;

bool IsHeaderOrFooter(const CFrame* frame)
{
    return frame != nullptr && (frame->m_nType == CFrame::kHeader || frame->m_nType == CFrame::kFooter);
}

// The most a header or footer may take: half the paper less 720 twips.
int32_t GrowthLimit(const CFrame* frame) { return frame->m_pPage->m_paper.m_nHeight / 2 - kHalfPageLess; }

// Heights here are edge to edge (bottom less top), as the text's positions measure them.
int32_t Height(const CFrame* frame) { return frame->m_rcFrame.bottom - frame->m_rcFrame.top; }

CLine* LastLineNotOver(const CFrame* frame)
{
    CLine* found = nullptr;
    for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        if (!l->isOverFrame()) {
            found = l;
        }
    }
    return found;
}

// The frame takes the rectangle; the page's notes stand above a footer, and editing views
// redraw old and new places and keep the caret where it was.
void TakeRect(FennikDoc* doc, CFrame* frame, const BRect& rect)
{
    const BRect old = frame->m_rcFrame;
    if (rect == old) {
        return;
    }
    frame->m_rcFrame = rect;
    if (frame->m_nType == CFrame::kFooter) {
        CTextProc::resetFnotePosFromFooter(frame->m_pPage, rect.top - frame->m_rcDist.top);
    }
    BRect area = rect;
    CTextProc::setUpdateTypesetArea(area, old, frame->m_rcDist);
    doc->InvalidateRect(&area);
    CCmdEngine& engine = doc->cmdEngine;
    engine.checkCaretPosition(engine.caret.line, engine.caret.column, 0, 0);
}

}  // namespace

void CTextProc::stretchHeaderFooterText(CFrame* frame)
{
    if (!IsHeaderOrFooter(frame) || frame->m_pPage == nullptr || frame->getFirstLine() == nullptr) {
        return;
    }
    FennikDoc* doc = frame->getDocument();
    if (doc == nullptr) {
        return;
    }
    const int32_t bottom = frame->m_rcFrame.bottom;
    // The frame measures its room inclusively: this bottom gives it exactly the limit.
    frame->m_rcFrame.bottom = frame->m_rcFrame.top + GrowthLimit(frame) - 1;
    for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        l->setStatus(CLine::kDirty, 1);
    }
    arrangeMarkingLines(doc, frame->getFirstLine(), frame->getLastLine());
    frame->m_rcFrame.bottom = bottom;
}

int32_t CTextProc::findMaxPosInHeaderFooter(CFrame* frame)
{
    const CLine* last = frame != nullptr ? LastLineNotOver(frame) : nullptr;
    if (last == nullptr) {
        return frame != nullptr ? Height(frame) : 0;
    }
    return getArrangedHeightInFrame(frame, last) + frame->m_rcInner.bottom;
}

int32_t CTextProc::getExpandHeaderFooterHeight(CFrame* frame)
{
    if (!IsHeaderOrFooter(frame)) {
        return -1;
    }
    stretchHeaderFooterText(frame);
    const CLine* last = LastLineNotOver(frame);
    return last != nullptr ? getArrangedHeightInFrame(frame, last) + frame->m_rcInner.bottom : -1;
}

int32_t CTextProc::getCompressHeaderFooterHeight(CFrame* frame)
{
    if (!IsHeaderOrFooter(frame)) {
        return 0;
    }
    stretchHeaderFooterText(frame);
    return findMaxPosInHeaderFooter(frame) - Height(frame);
}

void CTextProc::processHeaderFooterTextOver(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || !IsHeaderOrFooter(frame) || frame->m_pPage == nullptr || frame->getLastLine() == nullptr ||
        !frame->getLastLine()->isOverFrame()) {
        return;
    }
    // Text that fills the limit exactly takes it; refusing it would leave the frame at its
    // old height with every line over it.
    const int32_t needed = getExpandHeaderFooterHeight(frame);
    if (needed < 0 || needed > GrowthLimit(frame)) {
        return;
    }
    BRect rect = frame->m_rcFrame;
    if (frame->m_nType == CFrame::kHeader) {
        rect.bottom = rect.top + needed;
    } else {
        rect.top = rect.bottom - needed;
    }
    TakeRect(doc, frame, rect);
}

void CTextProc::processHeaderFooterDeleteChar(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || !IsHeaderOrFooter(frame) || frame->m_pPage == nullptr || frame->getLastLine() == nullptr ||
        frame->getLastLine()->isOverFrame()) {
        return;
    }
    const int32_t d = getCompressHeaderFooterHeight(frame);
    if (d >= 0) {
        return;
    }
    BRect rect = frame->m_rcFrame;
    if (frame->m_nType == CFrame::kHeader) {
        rect.bottom += d;
    } else {
        rect.top -= d;
    }
    TakeRect(doc, frame, rect);
}

void CTextProc::updateTypesetFrame(FennikDoc* doc, CFrame* frame)
{
    if (frame != nullptr && frame->m_nType == CFrame::kNote) {
        const CLine* over = getOverFrameFirstLine(frame);
        const CLine* last = frame->getLastLine();
        if (over != nullptr) {
            processFootnoteTextOver(doc, frame, over->m_nNoteNum);
        } else if (last != nullptr) {
            processFootnoteDeleteChar(doc, frame, last->m_nNoteNum);
        }
        return;
    }
    CLine* last = IsHeaderOrFooter(frame) ? frame->getLastLine() : nullptr;
    if (last == nullptr) {
        return;
    }
    if (last->isOverFrame()) {
        processHeaderFooterTextOver(doc, frame);
    } else {
        processHeaderFooterDeleteChar(doc, frame);
    }
}

namespace {

// A header or footer turned onto a page of the other text direction: its wrap distances
// rotate and it stands along the page's edge between the margins.
void TurnOntoPage(CFrame* frame, const CPage* page, const CHeaderFooter& record)
{
    const bool header = frame->m_nType == CFrame::kHeader;
    BRect& dist = frame->m_rcDist;
    BRect& rect = frame->m_rcFrame;
    const int32_t oldWidth = rect.right - rect.left;
    const int32_t oldHeight = Height(frame);
    const CColumn& c = page->m_column;
    const CPaperSize& paper = page->m_paper;
    if (page->m_column.m_nTextDir == 0) {
        dist = BRect(0, dist.right, 0, dist.left);
        rect.left = c.m_nLeft;
        rect.right = paper.m_nWidth - c.m_nRight;
        if (header) {
            rect.top = record.m_nDistance;
            rect.bottom = rect.top + oldWidth;
        } else {
            rect.bottom = paper.m_nHeight - record.m_nDistance;
            rect.top = rect.bottom - oldWidth;
        }
    } else {
        dist = BRect(dist.bottom, 0, dist.top, 0);
        rect.top = c.m_nTop;
        rect.bottom = paper.m_nHeight - c.m_nBottom;
        if (header) {
            rect.right = paper.m_nWidth - record.m_nDistance;
            rect.left = rect.right - oldHeight;
        } else {
            rect.left = record.m_nDistance;
            rect.right = rect.left + oldHeight;
        }
    }
    frame->m_nTextDir = page->m_column.m_nTextDir;
}

// The copy on the page, its lines to be laid out there; the page's notes stand above a
// footer.
void PlaceOnPage(CFrame* copy, CPage* page)
{
    const bool header = copy->m_nType == CFrame::kHeader;
    copy->setPage(page, 0);
    copy->m_nPageNum = page->m_nPageNum;
    page->m_pSpecialList->insertAtTail(copy);
    if (copy->m_nTextDir != page->m_column.m_nTextDir) {
        TurnOntoPage(copy, page, header ? page->m_header : page->m_footer);
    }
    for (CLine* l = copy->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        l->setStatus(CLine::kDirty, 1);
    }
    if (!header) {
        const BRect& r = copy->m_rcFrame;
        CTextProc::resetFnotePosFromFooter(
            page, copy->isVertical() ? r.right + copy->m_rcDist.right : r.top - copy->m_rcDist.top);
    }
}

// A set's header or footer, made for whatever page, between this page's margins at its
// distance from the edge, as high as it was.
void FitBetweenMargins(CFrame* frame, const CPage* page, const CHeaderFooter& record)
{
    if (frame->m_nTextDir != 0) {
        return;
    }
    BRect& rect = frame->m_rcFrame;
    const int32_t height = Height(frame);
    rect.left = page->m_column.m_nLeft;
    rect.right = std::max(rect.left + 1, page->m_paper.m_nWidth - page->m_column.m_nRight);
    if (frame->m_nType == CFrame::kHeader) {
        rect.top = record.m_nDistance;
        rect.bottom = rect.top + height;
    } else {
        rect.bottom = page->m_paper.m_nHeight - record.m_nDistance;
        rect.top = rect.bottom - height;
    }
}

}  // namespace

int CTextProc::insertHeaderFooterFrame(FennikDoc* doc, int target, CPage* source, int which)
{
    if (doc == nullptr || source == nullptr || source->m_pPageArray == nullptr) {
        return 0;
    }
    CPage* page = source->m_pPageArray->getPage(target);
    if (page == nullptr || page->m_pSpecialList == nullptr) {
        return 0;
    }
    // Both copies are made before the page takes either: a refused request leaves it as it was.
    CFrame* originals[2] = {(which & 1) != 0 ? source->getFirstHeaderFrame() : nullptr,
                            (which & 2) != 0 ? source->getFirstFooterFrame() : nullptr};
    std::unique_ptr<CFrame> copies[2];
    for (int k = 0; k < 2; ++k) {
        if (originals[k] != nullptr && !(copies[k] = std::unique_ptr<CFrame>(copyFrame(originals[k])))) {
            return 0;
        }
    }
    for (int k = 0; k < 2; ++k) {
        const bool header = k == 0;
        if ((which & (header ? 1 : 2)) == 0) {
            continue;
        }
        CHeaderFooter& record = header ? page->m_header : page->m_footer;
        record = header ? source->m_header : source->m_footer;
        if (copies[k] != nullptr) {
            PlaceOnPage(copies[k].release(), page);
        }
    }
    return 1;
}

int CTextProc::furnishPage(FennikDoc* doc, CPage* page, bool firstOfSection)
{
    if (doc == nullptr || page == nullptr || page->m_pSpecialList == nullptr) {
        return 0;
    }
    const CPageFurniture& furniture = doc->pageFurniture;
    const CPageFurniture::Set* set = furniture.set(page->m_nFurniture);
    if (set == nullptr) {
        return 1;
    }
    // Even and odd go by the number the page shows (a section may start its numbers again,
    // at 0 too).
    const int shown = doc->pagination.getDrawPageNum(page->m_nPageNum, page->m_nPageNum);
    const CPageNumItem* item = doc->pagination.getItemOfCurPage(page->m_nPageNum);
    const bool zero = shown == 0 && item != nullptr && item->m_nStartNum == 0 && page->m_nPageNum == item->m_nFirstPage;
    const int number = shown >= 1 || zero ? shown : page->m_nPageNum;
    const CPageFurniture::Place place = firstOfSection && set->titlePage ? CPageFurniture::kFirstPage
                                        : number % 2 == 0                ? CPageFurniture::kEvenPage
                                                                         : CPageFurniture::kOddPage;
    const int32_t showing = page->m_nFurniture * CPageFurniture::kPlaces + place;
    if (page->m_nFurnished == showing) {
        return 1;
    }
    // The copies are made before the page's frames go: a refused request leaves them.
    std::unique_ptr<CFrame> copies[2];
    for (int k = 0; k < 2; ++k) {
        const CFrame* chosen = furniture.frameAt(page->m_nFurniture, k == 0, place);
        if (chosen != nullptr && !(copies[k] = std::unique_ptr<CFrame>(copyFrame(const_cast<CFrame*>(chosen))))) {
            return 0;
        }
    }
    for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr;) {
        CFrame* next = page->m_pSpecialList->getNext(f);
        if (page->m_nFurnished >= 0 && IsHeaderOrFooter(f)) {
            doc->cmdEngine.forgetFrame(f, nullptr);
            page->m_pSpecialList->remove(f);
        }
        f = next;
    }
    page->m_header.m_nDistance = set->headerDistance;
    page->m_footer.m_nDistance = set->footerDistance;
    for (int k = 0; k < 2; ++k) {
        if (copies[k] != nullptr) {
            CFrame* copy = copies[k].release();
            FitBetweenMargins(copy, page, k == 0 ? page->m_header : page->m_footer);
            PlaceOnPage(copy, page);
        }
    }
    page->m_nFurnished = showing;
    return 1;
}

void CTextProc::resizeHeaderFooterFromColumn(CCmdEngine*, CPage*, int) {}
