// A page's run-around list: the areas its wrapping objects keep free of body text, kept as
// the objects are placed, changed and deleted, and read by the bands of every body line.
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc/text_proc.h"

namespace {

FennikDoc* RunAroundDocumentOf(const CPage* page)
{
    return page != nullptr && page->m_pPageArray != nullptr ? page->m_pPageArray->m_pDoc : nullptr;
}

// The page's list, made on first use; null when the heap refuses it.
CRunAroundArray* ListOf(CPage* page)
{
    if (page->m_pRunAroundArray == nullptr) {
        page->m_pRunAroundArray = new CRunAroundArray();
    }
    return page->m_pRunAroundArray;
}

bool PushesText(const CFrame* frame) { return !frame->isInline() && frame->wrapType() != 0; }

// Every frame of the list that has a wrap type, into the page's list.
int AddWrappingFrames(CPage* page, CFrameList* frames, bool onThisPageOnly)
{
    int whole = 1;
    for (CFrame* f = frames != nullptr ? frames->getFirst() : nullptr; f != nullptr; f = frames->getNext(f)) {
        if (PushesText(f) && (!onThisPageOnly || f->m_pPage == page) && CTextProc::addOneRunAround(page, f) == 0) {
            whole = 0;
        }
    }
    return whole;
}

}  // namespace

int CTextProc::addOneRunAround(CPage* page, CFrame* frame)
{
    if (page == nullptr || frame == nullptr) {
        return 0;
    }
    if (ListOf(page) == nullptr) {
        return 0;
    }
    if (page->m_pRunAroundArray->addRunAround(frame) >= 0) {
        return 1;
    }
    // A refused entry must not leave an older area standing for the frame: without one the
    // bands are cut from the object itself.
    page->m_pRunAroundArray->remove(frame->m_nID);
    return 0;
}

int CTextProc::addGroupRunAround(CPage* page, CFrameList* frames)
{
    int whole = 1;
    for (CFrame* f = frames != nullptr ? frames->getFirst() : nullptr; f != nullptr; f = frames->getNext(f)) {
        if (f->m_nType == CFrame::kGroup) {
            whole &= addGroupRunAround(page, f->getChildList());
        } else if (f->wrapType() != 0) {
            whole &= addOneRunAround(page, f);
        }
    }
    return whole;
}

bool CTextProc::isRunAroundFrame(const CFrame* frame)
{
    if (frame == nullptr) {
        return false;
    }
    if (frame->wrapType() != 0) {
        return true;
    }
    CFrameList* children = frame->getChildList();
    for (CFrame* f = children != nullptr ? children->getFirst() : nullptr; f != nullptr; f = children->getNext(f)) {
        if (isRunAroundFrame(f)) {
            return true;
        }
    }
    return false;
}

int CTextProc::setRunStatusOfPage(CPage* page)
{
    if (page == nullptr) {
        return 0;
    }
    if (ListOf(page) == nullptr) {
        return 0;
    }
    page->m_pRunAroundArray->RemoveAll();
    int whole = AddWrappingFrames(page, page->m_pSpecialList, false);
    FennikDoc* doc = RunAroundDocumentOf(page);
    if (doc != nullptr) {
        whole &= AddWrappingFrames(page, page->getAnchorFrameList(doc), true);
    }
    return whole;
}

void CTextProc::updateRunAroundArea(FennikDoc* doc, CPage* page, int redraw)
{
    if (doc == nullptr || page == nullptr) {
        return;
    }
    setRunStatusOfPage(page);
    CLine* first = page->getFirstLine();
    if (first == nullptr) {
        // A page with no body line yet takes the first line of a later page.
        CFrame* later = nullptr;
        for (int n = page->m_nPageNum + 1; later == nullptr && doc->getEditingPage(n) != nullptr; ++n) {
            CLine* head = doc->getEditingPage(n)->getFirstLine();
            later = head != nullptr ? head->getFrame() : nullptr;
        }
        CFrame* body = page->getFirstBasic();
        if (later == nullptr || body == nullptr || pullHeadLineOfNextFrame(body, later) == 0) {
            return;
        }
        first = page->getFirstLine();
    }
    CLine* last = page->getLastLine();
    for (CLine* l = first; l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
        if (l == last) {
            break;
        }
    }
    if (redraw != 0) {
        updateDrawLines(doc, first, last, 2, 1);
    } else {
        arrangeMarkingLines(doc, first, last);
    }
}

void CTextProc::updateRunAroundOfFrame(FennikDoc* doc, CFrame* frame, CPage* before)
{
    if (doc == nullptr || frame == nullptr) {
        return;
    }
    CPage* now = frame->m_pAnchorLine != nullptr ? frame->m_pAnchorLine->getPage() : frame->m_pPage;
    if (before != nullptr && before != now) {
        updateRunAroundArea(doc, before, 0);
    }
    updateRunAroundArea(doc, now, 0);
}

int CTextProc::recalcRunArndRect(BRect& rect, int n)
{
    const CAppStatic& s = AppStatic();
    int moved = 0;
    for (int i = 0; i < n && i < CAppStatic::kMaxOverlaps; ++i) {
        const BRect& other = s.overlaps[i];
        const bool meets = other.bottom > rect.top && other.top < rect.bottom;
        if (meets && rect.left < other.right && other.right < rect.right) {
            rect.Move(other.right - rect.left, 0);
            moved = 1;
        }
    }
    return moved;
}
