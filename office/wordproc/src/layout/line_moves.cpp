// Characters between lines, lines between frames, frames onto new pages. Every move makes
// its target first and takes the characters from their source only once they have a place,
// so a short heap leaves the text where it was.
#include <memory>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

void MarkChanged(CLine* line)
{
    line->setStatus(CLine::kDirty, 1);
    line->setStatus(CLine::kPositionsValid, 0);
}

// A new line taking the paragraph of `like`, or null.
CLine* NewLineLike(const CLine* like)
{
    std::unique_ptr<CLine> line(new CLine());
    if (line == nullptr || line->charSets() == nullptr) {
        return nullptr;
    }
    line->m_nParaAttrID = like->m_nParaAttrID;
    line->m_nStyleID = like->m_nStyleID;
    line->m_nNoteNum = like->m_nNoteNum;
    line->m_status[2] = static_cast<uint8_t>((like->m_status[2] & 0xF0) | 0x01);
    return line.release();
}

}  // namespace

CLine* CTextProc::moveToNextLine(CLine* line, int index, CLine* target)
{
    if (line == nullptr || line->m_pCharSets == nullptr || index < 0 || index >= line->getCharNum()) {
        return nullptr;
    }
    // Deleted unless it gets its place, also when a short heap unwinds from here.
    std::unique_ptr<CLine> made;
    if (target == nullptr) {
        made.reset(NewLineLike(line));
        if (made == nullptr) {
            return nullptr;
        }
        target = made.get();
    }
    CCharSetArray* to = target->charSets();
    if (to == nullptr) {
        return nullptr;
    }
    int k = line->getCharNum() - index;
    CCharSetArray moved;
    if (moved.TqCopy(line->m_pCharSets, index, line->getCharNum(), true) != k || moved.Append(*to) == 0) {
        return nullptr;
    }
    // Nothing can fail from here on.
    to->assign(moved);  // `moved` goes out of scope: the record is the target's alone
    line->m_pCharSets->removeCharSets(index, k);
    if (made != nullptr) {
        line->m_pLineList->insertAfter(line, made.release());
    }
    MarkChanged(line);
    MarkChanged(target);
    return target;
}

CLine* CTextProc::moveToPrevLine(CLine* line, int count, CLine* target)
{
    if (line == nullptr || target == nullptr || count < 1 || count > line->getCharNum()) {
        return nullptr;
    }
    CCharSetArray* to = target->charSets();
    if (to == nullptr || to->TqCopy(line->m_pCharSets, 0, count, true) != count) {
        return nullptr;
    }
    line->m_pCharSets->removeCharSets(0, count);
    MarkChanged(line);
    MarkChanged(target);
    return target;
}

int CTextProc::moveTailLinesToNextFrame(CLine* line, CFrame* frame)
{
    CLineList* to = frame != nullptr ? frame->lineList() : nullptr;
    if (line == nullptr || to == nullptr || line->m_pLineList == nullptr) {
        return 0;
    }
    CLineList* from = line->m_pLineList;
    CLine* after = nullptr;
    for (CLine* l = line; l != nullptr;) {
        CLine* next = from->getNextInFrame(l);
        from->unLink(l);
        l->m_nBase = 0;
        MarkChanged(l);
        if (after == nullptr) {
            to->insertAtHead(l);
        } else {
            to->insertAfter(after, l);
        }
        after = l;
        l = next;
    }
    return 1;
}

CPage* CTextProc::insertPage(FennikDoc* doc, CPage* after)
{
    if (doc == nullptr || after == nullptr || after->m_pPageArray == nullptr) {
        return nullptr;
    }
    CPageArray* array = after->m_pPageArray;
    std::unique_ptr<CPage> page(new CPage(array));
    if (page == nullptr || !page->complete()) {
        return nullptr;
    }
    page->m_paper = after->m_paper;
    page->m_column = after->m_column;
    page->m_nMasterIdx = after->m_nMasterIdx;
    page->m_nPageNum = after->m_nPageNum + 1;
    if (page->makeBasicFrameWithCV(doc) == 0 || array->insertNext(after->m_nPageNum, page.get(), true) == 0) {
        return nullptr;
    }
    return page.release();
}

int CTextProc::moveToNextFrame(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line)
{
    if (frame == nullptr || line == nullptr) {
        return 0;
    }
    if (frame->m_nType != CFrame::kBasic) {
        return 1;
    }
    CFrame* next = getNextTextFrame(frame);
    if (next == nullptr) {
        return moveToNextPage(doc, page, frame, line);
    }
    return moveTailLinesToNextFrame(line, next);
}

int CTextProc::moveToNextPage(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line)
{
    if (frame == nullptr || line == nullptr || page == nullptr) {
        return 0;
    }
    if (frame->m_nType != CFrame::kBasic) {
        return 1;
    }
    CPage* target = page->m_pPageArray != nullptr ? page->m_pPageArray->getPage(page->m_nPageNum + 1) : nullptr;
    CFrame* to = target != nullptr ? target->getFirstBasic() : nullptr;
    if (to == nullptr) {
        target = insertPage(doc, page);
        to = target != nullptr ? target->getFirstBasic() : nullptr;
    }
    if (to == nullptr || moveTailLinesToNextFrame(line, to) == 0) {
        postProcOverFrame(doc, frame, line);
        return 0;
    }
    return 1;
}

int CTextProc::moveToNewPage(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line)
{
    CPage* target = insertPage(doc, page);
    CFrame* to = target != nullptr ? target->getFirstBasic() : nullptr;
    if (to == nullptr || moveTailLinesToNextFrame(line, to) == 0) {
        postProcOverFrame(doc, frame, line);
        return 0;
    }
    return 1;
}

int CTextProc::pullHeadLineOfNextFrame(CFrame* frame, CFrame* next)
{
    CLineList* to = frame != nullptr ? frame->lineList() : nullptr;
    CLine* head = next != nullptr ? next->getFirstLine() : nullptr;
    if (to == nullptr || head == nullptr) {
        return 0;
    }
    head->m_pLineList->unLink(head);
    MarkChanged(head);
    to->insertAtTail(head);
    return 1;
}

void CTextProc::postProcOverFrame(FennikDoc*, CFrame* frame, CLine* line)
{
    if (frame == nullptr || line == nullptr) {
        return;
    }
    for (CLine* l = line; l != nullptr; l = l->getNextInFrame()) {
        MarkChanged(l);
        l->m_nBase = CLine::kOverFrame;
        CLine* prev = l->getPrevInFrame();
        int position = prev == nullptr || prev->endsWithParagraphMark() ? 1 : 0;
        position |= l->endsWithParagraphMark() ? 2 : 0;
        l->setStatus(CLine::kParaPosition, position);
    }
}

CLine* CTextProc::getOverFrameFirstLine(const CFrame* frame)
{
    for (CLine* l = frame != nullptr ? frame->getFirstLine() : nullptr; l != nullptr; l = l->getNextInFrame()) {
        if (l->isOverFrame()) {
            return l;
        }
    }
    return nullptr;
}

int32_t CTextProc::getArrangedHeightInFrame(const CFrame* frame, const CLine* line)
{
    if (line == nullptr) {
        return 0;
    }
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : nullptr;
    int32_t space = doc == nullptr || doc->isHwpLayout() ? 0 : getLineSpace(doc, line, doc->isSlideDoc(), false);
    return line->m_nBase + line->m_nDescent + space;
}

int32_t CTextProc::getTopPosOfLine(CPage*, const CFrame* frame, const CLine* line)
{
    const CLine* above = line != nullptr ? line->getPrevInFrame() : nullptr;
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : nullptr;
    if (above == nullptr || doc == nullptr) {
        return 0;
    }
    int32_t top = above->m_nBase + getLineSpace(doc, above, false, false);
    if (above->isParaEnd()) {
        top += doc->paraAttArray.getAttr(line->m_nParaAttrID)->spaceBefore;
    }
    return top;
}

CFrame* CTextProc::getNextTextFrame(const CFrame* frame)
{
    if (frame == nullptr || frame->m_nType != CFrame::kBasic || frame->m_pPage == nullptr) {
        return nullptr;
    }
    CPage* page = frame->m_pPage;
    if (CFrame* next = page->m_pBasicList->getNext(frame)) {
        return next;
    }
    CPageArray* array = page->m_pPageArray;
    for (int i = page->m_nPageNum + 1; array != nullptr && i <= static_cast<int>(array->count()); ++i) {
        if (CFrame* first = array->getPage(i)->getFirstBasic()) {
            return first;
        }
    }
    return nullptr;
}

CFrame* CTextProc::getPrevTextFrame(const CFrame* frame)
{
    if (frame == nullptr || frame->m_nType != CFrame::kBasic || frame->m_pPage == nullptr) {
        return nullptr;
    }
    CPage* page = frame->m_pPage;
    if (CFrame* prev = page->m_pBasicList->getPrev(frame)) {
        return prev;
    }
    CPageArray* array = page->m_pPageArray;
    for (int i = page->m_nPageNum - 1; array != nullptr && i >= 1; --i) {
        if (CFrame* last = array->getPage(i)->getLastBasic()) {
            return last;
        }
    }
    return nullptr;
}

CFrame* CTextProc::createDefaultBasicFrame(FennikDoc* doc, CPage* page)
{
    if (doc == nullptr || page == nullptr || page->m_pBasicList == nullptr) {
        return nullptr;
    }
    return page->makeBasicFrameWithCV(doc) != 0 ? page->getLastBasic() : nullptr;
}

CLine* CTextProc::getFirstBasicLineOfDoc(FennikDoc* doc) { return doc != nullptr ? doc->getFirstLine() : nullptr; }

CLine* CTextProc::getLastBasicLineOfDoc(FennikDoc* doc) { return doc != nullptr ? doc->getLastLine() : nullptr; }

CFrame* CTextProc::getLastBasicFrame(FennikDoc* doc)
{
    for (uint32_t i = doc != nullptr ? doc->bodyPages.count() : 0; i > 0; --i) {
        if (CFrame* frame = doc->bodyPages.getPage(static_cast<int>(i))->getLastBasic()) {
            return frame;
        }
    }
    return nullptr;
}

void CTextProc::deleteOneLine(CLine* line)
{
    if (line != nullptr) {
        line->remove();
    }
}
