// Arrangement checks: a progressively loaded document is laid out just as far as the page
// asked for needs, frame by frame, and a frame whose height changed sends the line
// arrangement back to its page.
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint8_t kChecked = 0x40;  // m_flags byte 1: the frame's lines were checked after loading

bool NeedsArrangement(const CLine* line)
{
    return line->isDirty() || (line->m_nBase != CLine::kOverFrame && line->getStatus(CLine::kPositionsValid) == 0);
}

bool IsCheckedTextType(int type)
{
    return type == CFrame::kTextBox || type == CFrame::kCell || type == CFrame::kNote || type == CFrame::kHeader ||
           type == CFrame::kFooter;
}

// Arranges from the line up to the page limit: true when the pass stopped there with the
// flow going on, false when it reached the flow's end (the pass then marks the document
// all arranged).
bool StoppedAtLimit(FennikDoc* doc, CLine* line, int limit)
{
    doc->setLoadFlag(FennikDoc::kAllArranged, false);
    CTextProc::arrangeMarkingLines(doc, line, nullptr, 0, limit, 0);
    return !doc->isAllArranged();
}

int FramePageNumber(const CFrame* frame)
{
    return frame->m_pPage != nullptr ? frame->m_pPage->m_nPageNum : frame->m_nPageNum;
}

}  // namespace

void FennikDoc::ChkArrangeForAFrame(CPage* page, CFrame* frame)
{
    if (frame == nullptr || (frame->m_flags[1] & kChecked) != 0) {
        return;
    }
    if (CFrameList* children = frame->getChildList(); children != nullptr) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            ChkArrangeForAFrame(page, child);
        }
    } else if (IsCheckedTextType(frame->m_nType)) {
        ChkArrangeForTextFrame(page, frame);
    }
    frame->m_flags[1] |= kChecked;
}

void FennikDoc::ChkArrangeForTextFrame(CPage*, CFrame* frame)
{
    if (frame->getLineList() == nullptr || frame->getFirstLine() == nullptr) {
        return;
    }
    ChkArrangeLines(frame->getFirstLine(), frame->getLastLine(), 0);
}

void FennikDoc::ChkArrangeLines(CLine* first, CLine* last, int)
{
    CLine* line = first;
    while (line != nullptr && !NeedsArrangement(line)) {
        if (line == last) {
            return;
        }
        line = line->getNext();
    }
    if (line == nullptr) {
        return;
    }
    CFrame* frame = line->getFrame();
    const int page = frame != nullptr ? FramePageNumber(frame) : 0;
    FennikAtomicOperation atomic(Tqcontext);
    CTextProc::arrangeMarkingLines(this, line, last, 0, page + 1, 1);
}

void FennikDoc::ChkArrangeForTFrameList(CPage* page)
{
    if (page == nullptr || page->m_pSpecialList == nullptr) {
        return;
    }
    for (CFrame* frame = page->m_pSpecialList->getFirst(); frame != nullptr;
         frame = page->m_pSpecialList->getNext(frame)) {
        const int32_t height = frame->m_rcFrame.bottom - frame->m_rcFrame.top;
        ChkArrangeForAFrame(page, frame);
        if (frame->m_rcFrame.bottom - frame->m_rcFrame.top != height) {
            arrangeFromPage = page->m_nPageNum;
        }
    }
}

void FennikDoc::ChkArrangeForSpecialFrameList(CPage* page)
{
    if (page == nullptr) {
        return;
    }
    for (CFrame* frame = frameList.getFirst(); frame != nullptr; frame = frameList.getNext(frame)) {
        if (frame->m_pPage != page) {
            continue;
        }
        const int32_t height = frame->m_rcFrame.bottom - frame->m_rcFrame.top;
        ChkArrangeForAFrame(page, frame);
        if (frame->wrapType() != 0 && frame->m_rcFrame.bottom - frame->m_rcFrame.top != height) {
            arrangeFromPage = page->m_nPageNum;
        }
    }
}

void FennikDoc::ChkArrangeForSpecialFrameList()
{
    specialFrameCheck = 1;
    for (CFrame* frame = frameList.getFirst(); frame != nullptr; frame = frameList.getNext(frame)) {
        const bool placedByText = frame->isInline() || frame->wrapType() != 0;
        if ((frame->m_flags[1] & kChecked) == 0 && frame->m_nType != CFrame::kTable && placedByText) {
            ChkArrangeForAFrame(frame->m_pPage, frame);
        }
    }
    specialFrameCheck = 0;
}

void FennikDoc::ChkArrangeForCurPage(int n)
{
    if (isFullyLoaded() && isAllArranged()) {
        return;
    }
    if (arrangeFromPage != 0 && arrangeFromPage < n) {
        ChkArrangeForCurPage(arrangeFromPage, n);
        return;
    }
    CPage* page = getEditingPage(n);
    if (page == nullptr) {
        return;
    }
    ChkArrangeForSpecialFrameList(page);
    ChkArrangeForTFrameList(page);
    if (arrangeFromPage != 0 && arrangeFromPage <= n) {
        CLine* first = page->getFirstLine();
        if (first != nullptr && StoppedAtLimit(this, first, n)) {
            arrangeFromPage = n + 1;
            ResetPageOfAnchorObject(page);
            return;
        }
        arrangeFromPage = 0;
        setLoadFlag(kAllArranged, true);
    } else if (n >= static_cast<int>(bodyPages.count())) {
        arrangeFromPage = 0;
        setLoadFlag(kAllArranged, true);
    }
}

void FennikDoc::ChkArrangeForCurPage(int first, int last)
{
    if (isFullyLoaded() && isAllArranged()) {
        return;
    }
    for (CFrame* frame = frameList.getFirst(); frame != nullptr; frame = frameList.getNext(frame)) {
        const int number = FramePageNumber(frame);
        if (number >= first && number <= last) {
            ChkArrangeForAFrame(frame->m_pPage, frame);
        }
    }
    for (int n = first; n <= last; ++n) {
        CPage* page = getEditingPage(n);
        if (page == nullptr || page->m_pSpecialList == nullptr) {
            continue;
        }
        for (CFrame* frame = page->m_pSpecialList->getFirst(); frame != nullptr;
             frame = page->m_pSpecialList->getNext(frame)) {
            ChkArrangeForAFrame(page, frame);
        }
    }
    if (arrangeFromPage != 0 && arrangeFromPage <= last) {
        CPage* page = getEditingPage(first);
        CLine* line = page != nullptr ? page->getFirstLine() : nullptr;
        // Past the document's pages nothing is left to arrange: a start page beyond them
        // would otherwise be asked for again at every background step.
        if (line != nullptr && StoppedAtLimit(this, line, last)) {
            arrangeFromPage = last + 1;
            ResetPageOfAnchorObject(page);
            return;
        }
        arrangeFromPage = 0;
        setLoadFlag(kAllArranged, true);
    } else if (last >= static_cast<int>(bodyPages.count())) {
        arrangeFromPage = 0;
        setLoadFlag(kAllArranged, true);
    }
}

void FennikDoc::ChkArrangeForAllPage()
{
    for (CFrame* frame = frameList.getFirst(); frame != nullptr; frame = frameList.getNext(frame)) {
        ChkArrangeForAFrame(frame->m_pPage, frame);
    }
    for (int n = 1; n <= static_cast<int>(bodyPages.count()); ++n) {
        ChkArrangeForTFrameList(bodyPages.getPage(n));
    }
}

void FennikDoc::ResetPageOfAnchorObject(CPage* page)
{
    constexpr int kFollowAnchor = 7;
    for (CFrame* frame = frameList.getFirst(); page != nullptr && frame != nullptr; frame = frameList.getNext(frame)) {
        CPage* linePage =
            frame->m_pPage == page && frame->m_pAnchorLine != nullptr ? frame->m_pAnchorLine->getPage() : nullptr;
        if (linePage != nullptr && linePage != page) {
            frame->setPage(linePage, kFollowAnchor);
        }
    }
}

void FennikDoc::backgroundRearrange()
{
    if ((loadFlags & kBackgroundDone) != 0) {
        return;
    }
    CLine* first = getFirstLine();
    CLine* clean = first != nullptr ? first->getLastNoDirtyLine() : nullptr;
    if (clean != nullptr && clean->getNext() != nullptr) {
        CTextProc::arrangeMarkingLines(this, clean->getNext(), nullptr, 0, 0, 0);
    }
    setLoadFlag(kBackgroundDone, true);
}

int FennikDoc::isBidiCharSet(const CCharSet* entry)
{
    const CTextAtt* att = entry != nullptr ? entry->attr() : nullptr;
    return att != nullptr && (att->scriptBits & CTextAtt::kScriptRtl) != 0 ? 1 : 0;
}
